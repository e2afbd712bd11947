#pragma once
// A picture under construction. It is drawn in the artwork's own units, one
// unit being one pixel of the 1x file, on an image several times larger than
// the file; scaling it down at the end averages every edge, which gives
// smoother anti-aliasing than QPainter's own and lets thin details (strings,
// poles, ribs) land between pixels.

#include <QImage>
#include <QPainter>
#include <QSize>
#include <QTransform>

#include <memory>

class Canvas {
public:
    // `scale` is the file's scale (1 or 2), `oversample` the extra factor.
    Canvas(QSize units, int scale, int oversample = 4, QColor fill = Qt::transparent);

    QSize Units() const { return units_; }
    // Working pixels per unit.
    double Ppu() const { return ppu_; }
    QImage& Image() { return image_; }

    // A painter on the picture, scaled to units, anti-aliased.
    std::unique_ptr<QPainter> Painter() { return PainterOn(image_); }
    // A transparent image of the same working size, for glows and blurred
    // layers that are painted apart and then composited.
    QImage Layer() const;
    std::unique_ptr<QPainter> PainterOn(QImage& img) const;
    // Draws `layer` over the picture with `mode`.
    void Composite(const QImage& layer, QPainter::CompositionMode mode, double opacity = 1.0);
    // An extra transform in units, applied by every painter from now on:
    // lets a scene be drawn at one size and then placed smaller.
    void SetView(const QTransform& view) { view_ = view; }
    // Blurs `img` by a radius given in units.
    void Blur(QImage& img, double radiusUnits) const;

    // The finished file: scaled down to units × scale.
    QImage Finish() const;

private:
    QSize units_;
    int scale_;
    double ppu_;
    QImage image_;
    QTransform view_;
};
