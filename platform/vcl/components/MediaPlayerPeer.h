#pragma once
// What a media-button strip asks of the widget set beyond what every control
// asks (ControlPeer.h): which button the mouse holds down, and to tell
// assistive technology that buttons became enabled or disabled. The strip
// keeps its buttons, where each lies, the one that carries the keyboard's
// focus mark and the rules of a press; its peer, made by the back end the
// program is linked with, paints the buttons from the strip's getters, holds
// the mouse while a button is pressed, and hands a click completed over an
// enabled button, and Space or Enter on the marked one, to the strip's
// PressButton, and the arrow keys to its MoveFocus. The back end also brings
// the sound layer's answers (the end of a play, a failure) to the UI thread,
// from the first strip's peer on. ControlPeer is a virtual base, so that the
// back end's peer of a strip can build on its peer of any control.

#include "platform/vcl/components/ControlPeer.h"

namespace vcl {

class MediaPlayerPeer : public virtual ControlPeer {
public:
    // The button the mouse holds drawn down (pressed, and the pointer over
    // it), or -1.
    virtual int DownButton() const = 0;
    // Some of the strip's buttons became enabled or disabled; assistive
    // technology is told.
    virtual void ButtonsEnabledChanged() = 0;
};

} // namespace vcl
