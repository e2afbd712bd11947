#pragma once
// What a progress gauge asks of the widget set beyond what every control
// asks (ControlPeer.h): to paint its picture now, whole or only where the
// value shown changes it, to lay out the texts of its percentages ahead, and
// to show its tooltip. The gauge keeps its values, its look and the rules of
// a click, a drag and the arrow keys; its peer, made by the back end the
// program is linked with, paints the picture from the gauge's getters and
// hands the user's presses, drags and keys to the gauge's input members
// (Press, DragTo, Release, Step ...). ControlPeer is a virtual base, so that
// the back end's peer of a gauge can build on its peer of any control.

#include "platform/vcl/components/ControlPeer.h"

namespace vcl {

class GaugePeer : public virtual ControlPeer {
public:
    // Paints the whole gauge now rather than at the next paint event.
    virtual void RepaintNow() = 0;
    // Paints now what the picture changes for the percentage shown, if
    // anything; a gauge off the screen is composed when it comes on.
    virtual void RepaintChange() = 0;
    // Lays out the texts of every percentage at once, for the gauge's font
    // and size.
    virtual void LayOutPercentages() = 0;
    // The percentage done has changed; assistive technology is told.
    virtual void PercentChanged() = 0;
    // The hint's text may have changed: a tooltip on screen follows at once.
    virtual void HintChanged() = 0;
    // Whether the gauge's tooltip is on the screen.
    virtual bool HintShown() const = 0;
    // Whether the gauge is on the screen (its window shown).
    virtual bool Showing() const = 0;
};

} // namespace vcl
