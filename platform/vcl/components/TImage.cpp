#include "platform/vcl/components/TImage.h"

#include "platform/vcl/components/TApplication.h"
#include "platform/vcl/layout/Exceptions.h"

namespace vcl {

TImage::TImage(TComponent* owner) : TControl(owner) {
    parentColor_ = true;
    AttachPeer(MakeImagePeer(*this));
    SetBounds(0, 0, 105, 105);
    RegisterString("Picture", [this](const std::string& v) { SetPicture(v); });
    RegisterBool("Center", [this](bool v) { center_ = v; });
    RegisterBool("Stretch", [this](bool v) { stretch_ = v; });
    RegisterBool("AutoSize", [this](bool v) {
        autoSize_ = v;
        Fit();
    });
}

void TImage::SetPicture(const std::string& name) {
    const std::optional<PictureSize> size = ArtworkPictureSize(name);
    if (!size)
        throw EReadError("no picture named " + name);
    // Only the first window is being created while there is no main window;
    // it is shown as soon as the windows exist, so its pictures are read
    // ahead while the other windows are created.
    if (Application && !Application->MainForm() && Application->Forms().size() <= 1)
        ReadPictureAhead(name);
    picture_ = name;
    size_ = *size;
    Fit();
    Repaint();
}

void TImage::Fit() {
    // A stretched picture keeps the box's size.
    if (autoSize_ && !stretch_ && size_.width > 0 && size_.height > 0)
        SetBounds(Left(), Top(), size_.width, size_.height);
}

} // namespace vcl
