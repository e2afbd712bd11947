#pragma once
// Where the glyph pixels of the gauge's percentage texts ("42%") lie. A
// text is laid out centred in the gauge's inner area without antialiasing,
// so each pixel either belongs to a glyph or not; its pixels are kept as runs
// along the rows, for the font and area, so that showing the percentage
// again costs a few pixel inversions instead of a new layout. Laying a text
// out is most of what painting the gauge costs, so a new sound's
// percentages can be laid out in one go beforehand.

#include <QFont>
#include <QHash>
#include <QImage>
#include <QRect>

#include <cstdint>
#include <vector>

class QPainter;

namespace vcl {

class GaugeText {
public:
    // A run of glyph pixels in row y, columns left..right.
    struct Run {
        int y, left, right;
    };
    struct Glyphs {
        std::vector<Run> runs;
        // The smallest rectangle holding them (empty when there are none).
        QRect bounds;
    };

    // The glyph pixels of the text of `percent` drawn with `font` centred in
    // `area` (in the layout's pixels) on a screen with `ratio` device pixels
    // to each of them: drawn as Qt draws text on such a screen, the runs
    // and bounds in device pixels.
    const Glyphs& Of(std::int64_t percent, const QFont& font, const QRect& area, qreal ratio);
    // Lays out the texts of every whole percentage, "0%" to "100%", that are
    // not laid out yet, with one painter.
    void LayOutPercentages(const QFont& font, const QRect& area, qreal ratio);

private:
    // Starts over when the font, the area or the density is not the one
    // laid out for.
    void Use(const QFont& font, const QRect& area, qreal ratio);
    const Glyphs& LayOut(QPainter& painter, std::int64_t percent);

    QFont font_, crisp_;
    QRect area_;
    qreal ratio_ = 1;
    // The area in the mask's device pixels.
    QRect pixels_;
    // What each percentage's text was found to be, and the mask the glyphs
    // are drawn in.
    QHash<std::int64_t, Glyphs> texts_;
    QImage mask_;
};

} // namespace vcl
