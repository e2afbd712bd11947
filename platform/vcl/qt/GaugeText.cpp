#include "platform/vcl/qt/GaugeText.h"

#include <QPainter>
#include <QString>

namespace vcl {

namespace {

// More texts than a sound's percentages and a few out-of-range values ever
// need; past it the kept ones are dropped.
constexpr qsizetype kMaxTexts = 256;

} // namespace

void GaugeText::Use(const QFont& font, const QRect& area, qreal ratio) {
    if (font == font_ && area == area_ && ratio == ratio_ && !mask_.isNull())
        return;
    texts_.clear();
    font_ = font;
    crisp_ = font;
    crisp_.setStyleStrategy(QFont::NoAntialias);
    area_ = area;
    ratio_ = ratio;
    // The mask reaches from the picture's corner, so the text lies where it
    // lies in the picture; it has the screen's density, so the text is laid
    // out as it would be drawn there.
    mask_ = QImage(qRound((area.right() + 1) * ratio), qRound((area.bottom() + 1) * ratio),
                   QImage::Format_ARGB32_Premultiplied);
    mask_.setDevicePixelRatio(ratio);
    pixels_ = QRect(QPoint(qRound(area.left() * ratio), qRound(area.top() * ratio)),
                    QPoint(mask_.width() - 1, mask_.height() - 1));
}

const GaugeText::Glyphs& GaugeText::Of(std::int64_t percent, const QFont& font, const QRect& area,
                                       qreal ratio) {
    Use(font, area, ratio);
    const auto found = texts_.constFind(percent);
    if (found != texts_.constEnd())
        return *found;
    if (texts_.size() >= kMaxTexts)
        texts_.clear();
    QPainter painter(&mask_);
    return LayOut(painter, percent);
}

void GaugeText::LayOutPercentages(const QFont& font, const QRect& area, qreal ratio) {
    Use(font, area, ratio);
    QPainter painter(&mask_);
    for (int percent = 0; percent <= 100; ++percent)
        if (!texts_.contains(percent))
            LayOut(painter, percent);
}

const GaugeText::Glyphs& GaugeText::LayOut(QPainter& painter, std::int64_t percent) {
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    painter.fillRect(QRect(QPoint(0, 0), mask_.deviceIndependentSize().toSize()), Qt::transparent);
    painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
    painter.setFont(crisp_);
    painter.setPen(Qt::white);
    painter.drawText(area_, Qt::AlignCenter, QString::number(percent) + '%');
    Glyphs glyphs;
    for (int y = pixels_.top(); y <= pixels_.bottom(); ++y) {
        const auto* m = reinterpret_cast<const QRgb*>(mask_.constScanLine(y));
        for (int x = pixels_.left(); x <= pixels_.right(); ++x) {
            if (qAlpha(m[x]) < 128)
                continue;
            int right = x;
            while (right < pixels_.right() && qAlpha(m[right + 1]) >= 128)
                ++right;
            glyphs.runs.push_back({y, x, right});
            glyphs.bounds |= QRect(x, y, right - x + 1, 1);
            x = right;
        }
    }
    return *texts_.insert(percent, std::move(glyphs));
}

} // namespace vcl
