#pragma once
// The sixteen colours of the classic VGA palette, and quantisation to them.

#include <QColor>
#include <QImage>

#include <array>

namespace palette16 {

inline constexpr std::array<QRgb, 16> kColours = {
    0xFF000000, // black
    0xFF800000, // maroon
    0xFF008000, // green
    0xFF808000, // olive
    0xFF000080, // navy
    0xFF800080, // purple
    0xFF008080, // teal
    0xFFC0C0C0, // silver
    0xFF808080, // gray
    0xFFFF0000, // red
    0xFF00FF00, // lime
    0xFFFFFF00, // yellow
    0xFF0000FF, // blue
    0xFFFF00FF, // fuchsia
    0xFF00FFFF, // aqua
    0xFFFFFFFF, // white
};

// The palette colour nearest to `c` (weighted RGB distance).
QRgb Nearest(QRgb c);

// Every pixel replaced by its nearest palette colour, without dithering, so
// the edges stay crisp; the result is an 8-bit indexed image of 16 entries.
QImage Quantise(const QImage& img);

} // namespace palette16
