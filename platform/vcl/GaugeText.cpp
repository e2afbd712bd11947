#include "platform/vcl/GaugeText.h"

#include <QPainter>

namespace vcl {

namespace {

// More texts than a sound's percentages and a few out-of-range values ever
// need; past it the kept ones are dropped.
constexpr qsizetype kMaxTexts = 256;

} // namespace

void GaugeText::Use(const QFont& font, const QRect& area) {
    if (font == font_ && area == area_ && !mask_.isNull())
        return;
    texts_.clear();
    font_ = font;
    crisp_ = font;
    crisp_.setStyleStrategy(QFont::NoAntialias);
    area_ = area;
    // The mask reaches from the picture's corner, so the text lies where it
    // lies in the picture.
    mask_ = QImage(area.right() + 1, area.bottom() + 1, QImage::Format_ARGB32_Premultiplied);
}

const GaugeText::Glyphs& GaugeText::Of(const QString& text, const QFont& font, const QRect& area) {
    Use(font, area);
    const auto found = texts_.constFind(text);
    if (found != texts_.constEnd())
        return *found;
    if (texts_.size() >= kMaxTexts)
        texts_.clear();
    QPainter painter(&mask_);
    return LayOut(painter, text);
}

void GaugeText::LayOutPercentages(const QFont& font, const QRect& area) {
    Use(font, area);
    QPainter painter(&mask_);
    for (int percent = 0; percent <= 100; ++percent) {
        const QString text = QString::number(percent) + '%';
        if (!texts_.contains(text))
            LayOut(painter, text);
    }
}

const GaugeText::Glyphs& GaugeText::LayOut(QPainter& painter, const QString& text) {
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    painter.fillRect(mask_.rect(), Qt::transparent);
    painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
    painter.setFont(crisp_);
    painter.setPen(Qt::white);
    painter.drawText(area_, Qt::AlignCenter, text);
    Glyphs glyphs;
    for (int y = area_.top(); y <= area_.bottom(); ++y) {
        const auto* m = reinterpret_cast<const QRgb*>(mask_.constScanLine(y));
        for (int x = area_.left(); x <= area_.right(); ++x) {
            if (qAlpha(m[x]) < 128)
                continue;
            int right = x;
            while (right < area_.right() && qAlpha(m[right + 1]) >= 128)
                ++right;
            glyphs.runs.push_back({y, x, right});
            glyphs.bounds |= QRect(x, y, right - x + 1, 1);
            x = right;
        }
    }
    return *texts_.insert(text, std::move(glyphs));
}

} // namespace vcl
