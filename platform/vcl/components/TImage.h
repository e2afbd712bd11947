#pragma once
// A picture from the program's artwork, drawn at its own size from the
// top-left corner, centred, or stretched; it may size itself to the picture.

#include "platform/vcl/components/TControl.h"

#include <memory>
#include <optional>
#include <string>

namespace vcl {

class TImage;
// Made by the back end (qt/ImagePeer.cpp): the widget that paints an image's
// picture, as its getters say, decoding it at its first paint.
std::unique_ptr<ControlPeer> MakeImagePeer(TImage& image);

struct PictureSize {
    int width = 0;
    int height = 0;
};
// The size of the picture `name` of the program's artwork, read from its
// file alone; nothing when the artwork has no picture of that name. Where the
// back end keeps its artwork (qt/ImagePeer.cpp).
std::optional<PictureSize> ArtworkPictureSize(const std::string& name);
// Starts reading the pixels of the picture `name` on another thread, for a
// picture shown as soon as the windows exist (qt/ImagePeer.cpp).
void ReadPictureAhead(const std::string& name);

class TImage : public TControl {
public:
    explicit TImage(TComponent* owner);
    // Names a picture of the artwork ("carousel"); throws EReadError when
    // there is none of that name.
    void SetPicture(const std::string& name);
    const std::string& Picture() const { return picture_; }
    int PictureWidth() const { return size_.width; }
    int PictureHeight() const { return size_.height; }
    bool Center() const { return center_; }
    bool Stretch() const { return stretch_; }

private:
    void Fit();
    std::string picture_;
    PictureSize size_;
    bool center_ = false;
    bool stretch_ = false;
    bool autoSize_ = false;
};

} // namespace vcl
