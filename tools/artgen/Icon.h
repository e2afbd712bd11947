#pragma once
// The program icon: a yellow ring-shaped clock face with red hands and a
// white centre dot on a dark blue square.
//
// Three forms of one design: the classic 16-colour icon, pixel for pixel
// (32 × 32, and 64 × 64 for HiDPI), the smooth full-colour icon for the
// desktop's icon theme at any size, and the same drawing as SVG.

#include <QByteArray>
#include <QImage>

// 16 colours, crisp; `size` is 32 or a multiple of it.
QImage PaintIconClassic(int size);
// Full colour, anti-aliased, with light and depth.
QImage PaintIcon(int size);
// The smooth icon as a hand-written SVG document.
QByteArray IconSvg();
