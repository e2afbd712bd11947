#pragma once
// A picture from the program's artwork, drawn at its own size from the
// top-left corner, centred, or stretched; it may size itself to the picture.

#include "platform/vcl/components/TControl.h"

#include <memory>

namespace vcl {

class TImage : public TControl {
public:
    explicit TImage(TComponent* owner);
    ~TImage() override;
    // Names a picture of the artwork ("carousel"); throws EReadError when
    // there is none of that name.
    void SetPicture(const std::string& name);
    const std::string& Picture() const { return picture_; }
    int PictureWidth() const;
    int PictureHeight() const;

private:
    void Fit();
    struct Art;
    std::unique_ptr<Art> art_;
    std::string picture_;
    bool center_ = false;
    bool stretch_ = false;
    bool autoSize_ = false;
};

} // namespace vcl
