#pragma once
// A flat button: drawn raised, sunken while pressed, and clicked when the
// mouse is released over it. A click never gives it the keyboard focus, but
// Tab does, so that it can be pressed without a mouse (Space or Enter). A
// "Wingdings" caption "1" is the symbol font's open folder, drawn as our own
// folder glyph.

#include "platform/vcl/components/TControl.h"

#include <memory>

namespace vcl {

class TSpeedButton;
// Made by the back end (qt/SpeedButtonPeer.cpp): the widget that paints a
// speed button, and hands its clicks and key presses to Press.
std::unique_ptr<ControlPeer> MakeSpeedButtonPeer(TSpeedButton& button);

class TSpeedButton : public TControl {
public:
    explicit TSpeedButton(TComponent* owner);
    // A click on the button, by its widget, a key, the desktop's
    // accessibility action or a test: through the dispatch point, so it does
    // nothing while the window is disabled and the handler's errors go to the
    // error box. False when the window refused it.
    bool Press();
    bool CanFocus() const override { return Visible() && Enabled(); }
    // Whether the caption is the symbol font's open folder, shown as the
    // folder glyph.
    bool ShowsFolder() const { return Font().Name == "Wingdings" && Caption() == "1"; }
    TNotifyEvent OnClick;

private:
    // Runs OnClick; only inside the dispatch point.
    void Click();
};

} // namespace vcl
