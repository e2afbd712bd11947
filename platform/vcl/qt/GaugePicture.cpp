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
    if (!sameLook) {
        if (image_.size() != PixelSize(look))
            image_ = QImage(PixelSize(look), QImage::Format_RGB32);
        image_.setDevicePixelRatio(look.ratio);
        Draw(image_.rect());
        return QRect(QPoint(0, 0), look.size);
    }
    // With the same look only the bar's length and the text differ; the bar
    // changed between its old end and its new one. Only those pixels are
    // drawn again.
    const QRect inner = InnerArea(look_);
    const int newFill = inner.isValid() ? FillOf(inner) : 0;
    const int from = std::min(oldFill, newFill), to = std::max(oldFill, newFill);
    QRect barChange;
    if (look_.kind == TGaugeKind::gkHorizontalBar)
        barChange = QRect(inner.left() + from, inner.top(), to - from, inner.height());
    else if (look_.kind == TGaugeKind::gkVerticalBar)
        barChange = QRect(inner.left(), inner.bottom() + 1 - to, inner.width(), to - from);
    const QRect newText = TextOf(inner).bounds;
    const QRect changed = (barChange | oldText | newText) & image_.rect();
    Draw(changed);
    return LayoutPixels(changed, look_.ratio);
}

void GaugePicture::LayOutPercentages(const GaugeLook& look) {
    if (look.text && InnerArea(look).isValid())
        texts_.LayOutPercentages(look.font, TextArea(look), look.ratio);
}

int GaugePicture::FillOf(const QRect& inner) const {
    if (look_.kind == TGaugeKind::gkHorizontalBar)
        return FillSize(inner.width(), percent_);
    if (look_.kind == TGaugeKind::gkVerticalBar)
        return FillSize(inner.height(), percent_);
    return 0;
}

const GaugeText::Glyphs& GaugePicture::TextOf(const QRect& inner) {
    static const GaugeText::Glyphs kNone;
    if (!look_.text || !inner.isValid())
        return kNone;
    return texts_.Of(percent_, look_.font, TextArea(look_), look_.ratio);
}

void GaugePicture::Draw(const QRect& area) {
    const QRect inner = InnerArea(look_);
    fill_ = 0;
    text_ = QRect();
    if (!inner.isValid()) {
        image_.fill(qRgb(0, 0, 0));
        return;
    }
    fill_ = FillOf(inner);
    QRect bar;
    if (look_.kind == TGaugeKind::gkHorizontalBar)
        bar = QRect(inner.left(), inner.top(), fill_, inner.height());
    else if (look_.kind == TGaugeKind::gkVerticalBar)
        bar = QRect(inner.left(), inner.bottom() + 1 - fill_, inner.width(), fill_);
    // Each pixel of the area is written once: the border, the background
    // before the bar, the bar, the background after it, the border.
    const auto fill = [&area](QRgb* row, int left, int right, QRgb colour) {
        left = std::max(left, area.left());
        right = std::min(right, area.right());
        if (left <= right)
            std::fill(row + left, row + right + 1, colour);
    };
    for (int y = area.top(); y <= area.bottom(); ++y) {
        auto* row = reinterpret_cast<QRgb*>(image_.scanLine(y));
        if (y < inner.top() || y > inner.bottom()) {
            fill(row, area.left(), area.right(), qRgb(0, 0, 0));
            continue;
        }
        const bool barRow = !bar.isEmpty() && y >= bar.top() && y <= bar.bottom();
        const int barLeft = barRow ? bar.left() : inner.right() + 1;
        const int barRight = barRow ? bar.right() : inner.right();
        fill(row, area.left(), inner.left() - 1, qRgb(0, 0, 0));
        fill(row, inner.left(), barLeft - 1, look_.back);
        fill(row, barLeft, barRight, look_.fore);
        fill(row, barRight + 1, inner.right(), look_.back);
        fill(row, inner.right() + 1, area.right(), qRgb(0, 0, 0));
    }
    const GaugeText::Glyphs& glyphs = TextOf(inner);
    for (const GaugeText::Run& run : glyphs.runs) {
        if (run.y < area.top() || run.y > area.bottom())
            continue;
        auto* row = reinterpret_cast<QRgb*>(image_.scanLine(run.y));
        for (int x = std::max(run.left, area.left()); x <= std::min(run.right, area.right()); ++x)
            row[x] = ~row[x] | 0xff000000u;
    }
    text_ = glyphs.bounds;
}

} // namespace vcl
