#pragma once
// Image effects shared by the pictures: blur, film grain, smooth noise for
// ridgelines and textures, and the embossed grey form of a button glyph.

#include <QColor>
#include <QImage>

namespace fx {

// Gaussian-like blur (three box passes) of a premultiplied image, in pixels.
void Blur(QImage& img, double radius);

// Adds deterministic grain of up to ±amplitude per channel. Dark pixels get
// less of it, so black stays black where a picture must fade to black.
void Grain(QImage& img, int amplitude, quint32 seed);

// Smooth 1D value noise in [-1, 1], several octaves; the same seed always
// gives the same curve, so the generated files are reproducible.
double Fbm(double x, quint32 seed, int octaves = 4);

// A hash in [0, 1) of two integers and a seed.
double Hash01(int x, int y, quint32 seed);

// Colour arithmetic.
QColor Mix(const QColor& a, const QColor& b, double t);
QColor Scaled(const QColor& c, double f);

// The classic greyed glyph: the shape once in white, one pixel down and to
// the right, and once in mid grey on top, so it looks pressed into the face.
QImage EmbossDisabled(const QImage& glyph, int scale);

} // namespace fx
