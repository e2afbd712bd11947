#pragma once
// The first clock's photograph, 239 × 239: a carousel at night, its canopy
// and centre drum ablaze with bulbs, horses on brass poles, warm light on the
// ground, and every edge fading to the black of the window around it.

#include <QImage>

QImage PaintCarousel(int scale);
