/*
 * Keeps one oversampled picture that painters draw on in artwork units, with blurred layers
 * composited pixel for pixel, until Finish shrinks it to file size.
 */
#include "Canvas.h"

#include "Effects.h"

#include <cmath>

// 239 units at scale 2 and oversample 4 give a working image 1912 pixels square.
Canvas::Canvas(QSize units, int scale, int oversample, QColor fill)
    : units_(units), scale_(scale), ppu_(scale * oversample),
      image_(units * (scale * oversample), QImage::Format_ARGB32_Premultiplied) {
    image_.fill(fill);
}

QImage Canvas::Layer() const {
    // A new QImage holds uninitialised memory, hence the fill.
    QImage img(image_.size(), QImage::Format_ARGB32_Premultiplied);
    img.fill(Qt::transparent);
    return img;
}

std::unique_ptr<QPainter> Canvas::PainterOn(QImage& img) const {
    auto p = std::make_unique<QPainter>(&img);
    p->setRenderHint(QPainter::Antialiasing);
    p->setRenderHint(QPainter::SmoothPixmapTransform);
    p->scale(ppu_, ppu_);
    // Combining puts the view before the scaling, so its offsets are in units; a painter keeps the
    // view it was created with.
    p->setTransform(view_, true);
    return p;
}

void Canvas::Composite(const QImage& layer, QPainter::CompositionMode mode, double opacity) {
    // Qt allows one painter per image, so any other on the picture must be gone by now.
    QPainter p(&image_);
    p.setCompositionMode(mode);
    p.setOpacity(opacity);
    p.drawImage(0, 0, layer);
}

void Canvas::Blur(QImage& img, double radiusUnits) const {
    fx::Blur(img, radiusUnits * ppu_);
}

QImage Canvas::Finish() const {
    // Qt's smooth scaling averages the whole area behind each target pixel
    // when it shrinks, which is exactly the box filter oversampling wants.
    return image_.scaled(units_ * scale_, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
}
