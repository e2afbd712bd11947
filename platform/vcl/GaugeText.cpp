/*
 * Draws a percentage into a private mask, scans the mask for opaque pixels and keeps what it finds
 * as runs in a hash keyed by the percentage. Both public methods first pass through Use, which
 * drops the kept runs when the font or area changes, and turn to LayOut for a text not kept yet.
 * One mask serves all texts, so LayOut wipes it before each drawing.
 */
#include "platform/vcl/GaugeText.h"

#include <QPainter>
#include <QString>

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

// The result refers to an entry of texts_, so it is good only until a later call inserts or clears
// entries.
const GaugeText::Glyphs& GaugeText::Of(std::int64_t percent, const QFont& font, const QRect& area) {
    Use(font, area);
    const auto found = texts_.constFind(percent);
    if (found != texts_.constEnd())
        return *found;
    if (texts_.size() >= kMaxTexts)
        texts_.clear();
    QPainter painter(&mask_);
    return LayOut(painter, percent);
}

void GaugeText::LayOutPercentages(const QFont& font, const QRect& area) {
    Use(font, area);
    // The painter has to be opened after Use, which may put a new image in mask_.
    QPainter painter(&mask_);
    for (int percent = 0; percent <= 100; ++percent)
        if (!texts_.contains(percent))
            LayOut(painter, percent);
}

const GaugeText::Glyphs& GaugeText::LayOut(QPainter& painter, std::int64_t percent) {
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    painter.fillRect(mask_.rect(), Qt::transparent);
    painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
    painter.setFont(crisp_);
    painter.setPen(Qt::white);
    painter.drawText(area_, Qt::AlignCenter, QString::number(percent) + '%');
    Glyphs glyphs;
    for (int y = area_.top(); y <= area_.bottom(); ++y) {
        const auto* m = reinterpret_cast<const QRgb*>(mask_.constScanLine(y));
        for (int x = area_.left(); x <= area_.right(); ++x) {
            if (qAlpha(m[x]) < 128)
                continue;
            // Opaque columns 3, 4, 5 and 8 give the runs 3..5 and 8..8; x then jumps to the run's
            // end, so no pixel is counted twice.
            int right = x;
            while (right < area_.right() && qAlpha(m[right + 1]) >= 128)
                ++right;
            glyphs.runs.push_back({y, x, right});
            glyphs.bounds |= QRect(x, y, right - x + 1, 1);
            x = right;
        }
    }
    return *texts_.insert(percent, std::move(glyphs));
}

} // namespace vcl
