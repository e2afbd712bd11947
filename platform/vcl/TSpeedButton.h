#pragma once
// A flat button that takes no focus: drawn raised, sunken while pressed, and
// clicked when the mouse is released over it. A "Wingdings" caption "1" is
// the symbol font's open folder, drawn as our own folder glyph.

#include "platform/vcl/TControl.h"

namespace vcl {

class TSpeedButton : public TControl {
public:
    explicit TSpeedButton(TComponent* owner);
    void Click();
    TNotifyEvent OnClick;

protected:
    void CaptionChanged() override;

private:
    bool down_ = false;
};

} // namespace vcl
