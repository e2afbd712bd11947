#pragma once
// The gauge's picture: a one-pixel black border (or none), the background,
// the bar, and the percentage, whose glyph pixels invert the colour beneath
// them.
//
// The picture is kept between paints and composed again only when what it
// shows changes; composing tells where it changed, so that a new percentage
// repaints only the bar's edge and the text rather than the whole gauge.

#include "platform/vcl/components/TGauge.h"
#include "platform/vcl/qt/GaugeText.h"

#include <QColor>
#include <QFont>
#include <QImage>
#include <QRect>
#include <QSize>

#include <cstdint>

namespace vcl {

// Everything the picture shows but the percentage. The size is the gauge's
// in the layout's pixels; the picture has `ratio` device pixels to each, so
// that on a screen of twice the density its border, bar and glyphs are
// drawn at twice the size, as crisp as the rest of the window.
struct GaugeLook {
    QSize size;
    qreal ratio = 1;
    bool border = true;
    TGaugeKind kind = TGaugeKind::gkHorizontalBar;
    QRgb fore = 0, back = 0;
    bool text = true;
    QFont font;
    bool operator==(const GaugeLook&) const = default;
};

class GaugePicture {
public:
    // Makes the picture of `look` at `percent` the one held, and returns the
    // rectangle holding every pixel that differs from the picture held
    // before, in the layout's pixels: all of it the first time or after a
    // change of look, empty when nothing changed.
    QRect Compose(const GaugeLook& look, std::int64_t percent);
    // The picture, in device pixels (its device pixel ratio the look's).
    const QImage& Image() const { return image_; }
    // Lays out the text of every whole percentage for `look` beforehand, so
    // that showing them lays out none.
    void LayOutPercentages(const GaugeLook& look);

private:
    // Draws the pixels of `area` (device pixels) of the picture held.
    void Draw(const QRect& area);
    // The bar's length and the percentage's glyphs of the picture held,
    // for its area inside the border.
    int FillOf(const QRect& inner) const;
    const GaugeText::Glyphs& TextOf(const QRect& inner);

    QImage image_;
    bool composed_ = false;
    GaugeLook look_;
    std::int64_t percent_ = 0;
    // The bar's length and where the text lies, in device pixels of the
    // picture held.
    int fill_ = 0;
    QRect text_;
    GaugeText texts_;
};

} // namespace vcl
