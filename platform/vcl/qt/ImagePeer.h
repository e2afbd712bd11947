#pragma once
// The peer of an image: a widget that paints the image's picture at its own
// size from the top-left corner, centred or stretched, as the image's getters
// say. The picture's pixels are decoded at its first paint, in the 1x or the
// 2x version the screen wants, so a window that is not shown decodes nothing;
// a window hidden lets its pictures go (the chooser's, once a clock is shown)
// and decodes them again when it is next painted.

#include "platform/vcl/qt/WidgetPeer.h"

#include <QPixmap>

#include <string>

namespace vcl {

class TImage;

class ImagePeer : public WidgetPeer {
public:
    explicit ImagePeer(TImage& image);

private:
    // The picture decoded for `ratio` device pixels per pixel.
    const QPixmap& PixmapFor(qreal ratio);

    TImage& image_;
    std::string decoded_;
    QPixmap pixmap_;
    qreal pixmapRatio_ = 0;
};

} // namespace vcl
