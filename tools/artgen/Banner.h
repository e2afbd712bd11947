#pragma once
// The chooser's banner, 425 × 81: the program's name in large blue italic
// letters over a summer landscape at the end of the afternoon.

#include <QImage>

QImage PaintBanner(int scale);
