#include "platform/vcl/qt/GaugePicture.h"

#include <QRectF>

#include <algorithm>

namespace vcl {

namespace {

// How many of `extent` pixels the bar fills at `percent`: (extent + 1) pixels
// at 100% so that a full gauge leaves no gap, never more than the area.
int FillSize(int extent, std::int64_t percent) {
    const std::int64_t fill = (std::int64_t(extent) + 1) * percent / 100;
    return int(std::clamp<std::int64_t>(fill, 0, extent));
}

// The picture's size in device pixels.
QSize PixelSize(const GaugeLook& look) {
    return QSize(qRound(look.size.width() * look.ratio), qRound(look.size.height() * look.ratio));
}

// The area inside the border of a picture of `look`, in the layout's pixels.
QRect TextArea(const GaugeLook& look) {
    QRect inner(QPoint(0, 0), look.size);
    if (look.border)
        inner.adjust(1, 1, -1, -1);
    return inner;
}

// The same in device pixels.
QRect InnerArea(const GaugeLook& look) {
    const QRect r = TextArea(look);
    const int left = qRound(r.left() * look.ratio), top = qRound(r.top() * look.ratio);
    return QRect(QPoint(left, top), QPoint(qRound((r.right() + 1) * look.ratio) - 1,
                                           qRound((r.bottom() + 1) * look.ratio) - 1));
}

// A rectangle of device pixels as the layout pixels that cover it.
QRect LayoutPixels(const QRect& r, qreal ratio) {
    if (r.isEmpty() || ratio == 1)
        return r;
    return QRectF(r.x() / ratio, r.y() / ratio, r.width() / ratio, r.height() / ratio)
        .toAlignedRect();
}

} // namespace

QRect GaugePicture::Compose(const GaugeLook& look, std::int64_t percent) {
    const bool sameLook = composed_ && look == look_;
    if (sameLook && percent == percent_)
        return {};
    const int oldFill = fill_;
    const QRect oldText = text_;
    composed_ = true;
    look_ = look;
    percent_ = percent;
    if (image_.size() != PixelSize(look))
        image_ = QImage(PixelSize(look), QImage::Format_RGB32);
    image_.setDevicePixelRatio(look.ratio);
    Draw();
    if (!sameLook)
        return QRect(QPoint(0, 0), look.size);
    // With the same look only the bar's length and the text differ; the bar
    // changed between its old end and its new one.
    const QRect inner = InnerArea(look_);
    const int from = std::min(oldFill, fill_), to = std::max(oldFill, fill_);
    QRect barChange;
    if (look_.kind == TGaugeKind::gkHorizontalBar)
        barChange = QRect(inner.left() + from, inner.top(), to - from, inner.height());
    else if (look_.kind == TGaugeKind::gkVerticalBar)
        barChange = QRect(inner.left(), inner.bottom() + 1 - to, inner.width(), to - from);
    return LayoutPixels(barChange | oldText | text_, look_.ratio);
}

void GaugePicture::LayOutPercentages(const GaugeLook& look) {
    if (look.text && InnerArea(look).isValid())
        texts_.LayOutPercentages(look.font, TextArea(look), look.ratio);
}

void GaugePicture::Draw() {
    const QRect inner = InnerArea(look_);
    fill_ = 0;
    text_ = QRect();
    if (!inner.isValid()) {
        image_.fill(qRgb(0, 0, 0));
        return;
    }
    QRect bar;
    if (look_.kind == TGaugeKind::gkHorizontalBar) {
        fill_ = FillSize(inner.width(), percent_);
        bar = QRect(inner.left(), inner.top(), fill_, inner.height());
    } else if (look_.kind == TGaugeKind::gkVerticalBar) {
        fill_ = FillSize(inner.height(), percent_);
        bar = QRect(inner.left(), inner.bottom() + 1 - fill_, inner.width(), fill_);
    }
    const int width = image_.width();
    for (int y = 0; y < image_.height(); ++y) {
        auto* row = reinterpret_cast<QRgb*>(image_.scanLine(y));
        std::fill(row, row + width, qRgb(0, 0, 0));
        if (y < inner.top() || y > inner.bottom())
            continue;
        std::fill(row + inner.left(), row + inner.right() + 1, look_.back);
        if (y >= bar.top() && y <= bar.bottom())
            std::fill(row + bar.left(), row + bar.right() + 1, look_.fore);
    }
    if (!look_.text)
        return;
    const GaugeText::Glyphs& glyphs = texts_.Of(percent_, look_.font, TextArea(look_), look_.ratio);
    for (const GaugeText::Run& run : glyphs.runs) {
        auto* row = reinterpret_cast<QRgb*>(image_.scanLine(run.y));
        for (int x = run.left; x <= run.right; ++x)
            row[x] = ~row[x] | 0xff000000u;
    }
    text_ = glyphs.bounds;
}

} // namespace vcl
