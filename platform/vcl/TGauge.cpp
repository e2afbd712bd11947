#include "platform/vcl/TGauge.h"

#include "platform/vcl/PaintBox.h"
#include "platform/vcl/QtGlue.h"

#include <QImage>
#include <QPainter>

#include <algorithm>

namespace vcl {

namespace {

// How many of `extent` pixels the bar fills at `percent`: (extent + 1) pixels
// at 100% so that a full gauge leaves no gap, never more than the area.
int FillSize(int extent, std::int64_t percent) {
    const std::int64_t fill = (std::int64_t(extent) + 1) * percent / 100;
    return int(std::clamp<std::int64_t>(fill, 0, extent));
}

// Inverts the image's pixels under the glyphs of `text`. The glyphs are drawn
// without antialiasing into a mask first, so each pixel either belongs to a
// glyph and is inverted, or is left as it is.
void InvertText(QImage& image, const QRect& area, const QFont& font, const QString& text) {
    QImage mask(image.size(), QImage::Format_ARGB32_Premultiplied);
    mask.fill(Qt::transparent);
    QFont crisp = font;
    crisp.setStyleStrategy(QFont::NoAntialias);
    {
        QPainter p(&mask);
        p.setFont(crisp);
        p.setPen(Qt::white);
        p.drawText(area, Qt::AlignCenter, text);
    }
    for (int y = area.top(); y <= area.bottom(); ++y) {
        const auto* m = reinterpret_cast<const QRgb*>(mask.constScanLine(y));
        auto* px = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = area.left(); x <= area.right(); ++x)
            if (qAlpha(m[x]) >= 128)
                px[x] = ~px[x] | 0xff000000u;
    }
}

} // namespace

TGauge::TGauge(TComponent* owner) : TControl(owner) {
    auto* box = new PaintBox;
    box->paint = [this, box](QPainter& painter) {
        ++paintCount_;
        painted_ = true;
        paintedPercent_ = PercentDone();
        paintedWidth_ = box->width();
        paintedHeight_ = box->height();
        QImage image(box->size(), QImage::Format_RGB32);
        image.fill(ToQColor(clBlack));
        QRect inner = image.rect();
        if (border_ == TBorderStyle::bsSingle)
            inner.adjust(1, 1, -1, -1);
        const std::int64_t percent = PercentDone();
        if (inner.isValid()) {
            QPainter p(&image);
            p.fillRect(inner, ToQColor(back_));
            if (kind_ == TGaugeKind::gkHorizontalBar) {
                const int w = FillSize(inner.width(), percent);
                p.fillRect(QRect(inner.left(), inner.top(), w, inner.height()), ToQColor(fore_));
            } else if (kind_ == TGaugeKind::gkVerticalBar) {
                const int h = FillSize(inner.height(), percent);
                p.fillRect(QRect(inner.left(), inner.bottom() + 1 - h, inner.width(), h),
                           ToQColor(fore_));
            }
        }
        if (showText_ && inner.isValid())
            InvertText(image, inner, box->font(), QString::number(percent) + '%');
        painter.drawImage(0, 0, image);
    };
    // It fills its whole rectangle.
    box->setAttribute(Qt::WA_OpaquePaintEvent, true);
    AttachWidget(box);
    SetBounds(0, 0, 100, 100);
    RegisterProperty("ForeColor", [this](const LayoutValue& v, const LoadContext&) {
        SetForeColor(ColorFromIdent(v));
    });
    RegisterProperty("BackColor", [this](const LayoutValue& v, const LoadContext&) {
        SetBackColor(ColorFromIdent(v));
    });
    RegisterProperty("BorderStyle", [this](const LayoutValue& v, const LoadContext&) {
        SetBorderStyle(LookupIdent<TBorderStyle>(
            {{"bsNone", TBorderStyle::bsNone}, {"bsSingle", TBorderStyle::bsSingle}}, v));
    });
    RegisterProperty("Kind", [this](const LayoutValue& v, const LoadContext&) {
        SetKind(LookupIdent<TGaugeKind>({{"gkText", TGaugeKind::gkText},
                                         {"gkHorizontalBar", TGaugeKind::gkHorizontalBar},
                                         {"gkVerticalBar", TGaugeKind::gkVerticalBar}},
                                        v));
    });
    RegisterBool("ShowText", [this](bool v) { SetShowText(v); });
    RegisterInt("MinValue", [this](int v) { SetMinValue(v); });
    RegisterInt("MaxValue", [this](int v) { SetMaxValue(v); });
    RegisterInt("Progress", [this](int v) { SetProgress(v); });
}

void TGauge::Refresh() {
    // Drawn now rather than at the next paint event, so the gauge shows the
    // value it holds even while the handler that wrote it is still running.
    if (Widget())
        Widget()->repaint();
}

void TGauge::RefreshIfShownDiffers() {
    // Everything the picture holds follows from the percentage and the
    // size (the bar's length is a function of the percentage); a write that
    // leaves both as last painted would paint the same pixels again. A
    // playing sound writes its position ten times a second, and most of
    // those writes change the value but not the whole percent shown.
    if (painted_ && Widget() && PercentDone() == paintedPercent_ &&
        Widget()->width() == paintedWidth_ && Widget()->height() == paintedHeight_)
        return;
    Refresh();
}

void TGauge::SetMinValue(int v) {
    if (v == min_)
        return;
    min_ = v;
    RefreshIfShownDiffers();
}

void TGauge::SetMaxValue(int v) {
    if (v == max_)
        return;
    max_ = v;
    RefreshIfShownDiffers();
}

void TGauge::SetProgress(int v) {
    if (v == progress_ || v < min_ || v > max_)
        return;
    progress_ = v;
    RefreshIfShownDiffers();
}

std::int64_t TGauge::PercentDone() const {
    const std::int64_t range = std::int64_t(max_) - min_;
    if (range == 0)
        return 0;
    // C++ division truncates toward zero, as the percentage must.
    return (std::int64_t(progress_) - min_) * 100 / range;
}

void TGauge::SetForeColor(TColor c) {
    if (c == fore_)
        return;
    fore_ = c;
    Refresh();
}

void TGauge::SetBackColor(TColor c) {
    if (c == back_)
        return;
    back_ = c;
    Refresh();
}

void TGauge::SetBorderStyle(TBorderStyle s) {
    if (s == border_)
        return;
    border_ = s;
    Refresh();
}

void TGauge::SetKind(TGaugeKind k) {
    if (k == kind_)
        return;
    kind_ = k;
    Refresh();
}

void TGauge::SetShowText(bool v) {
    if (v == showText_)
        return;
    showText_ = v;
    Refresh();
}

} // namespace vcl
