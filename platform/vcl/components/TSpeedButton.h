#pragma once
// A flat button: drawn raised, sunken while pressed, and clicked when the
// mouse is released over it. A click never gives it the keyboard focus, but
// Tab does, so that it can be pressed without a mouse (Space or Enter). A
// "Wingdings" caption "1" is the symbol font's open folder, drawn as our own
// folder glyph.

#include "platform/vcl/components/TControl.h"

namespace vcl {

class TSpeedButton : public TControl {
public:
    explicit TSpeedButton(TComponent* owner);
    void Click();
    bool CanFocus() const override { return Visible() && Enabled(); }
    TNotifyEvent OnClick;

protected:
    void CaptionChanged() override;

private:
    bool down_ = false;
};

} // namespace vcl
