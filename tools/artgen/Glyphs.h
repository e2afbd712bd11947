#pragma once
// The button glyphs, 18 × 18 with a transparent background, each in a
// normal and a greyed (disabled) form, and the open-folder glyph of the
// players' open button, 16 × 16, drawn in black like the symbol-font
// character it stands for.

#include <QImage>

enum class Glyph {
    Ok,    // a green check mark
    Close, // an open door under a green exit sign
    Help,  // a blue question mark
};

QImage PaintGlyph(Glyph g, int scale);
// The classic embossed grey form of the same glyph.
QImage PaintGlyphDisabled(Glyph g, int scale);
QImage PaintFolder(int scale);
