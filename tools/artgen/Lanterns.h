#pragma once
// The second clock's photograph, 299 × 108: strings of glowing paper
// lanterns at dusk over dark rooftops, the farther strings softly out of
// focus.

#include <QImage>

QImage PaintLanterns(int scale);
