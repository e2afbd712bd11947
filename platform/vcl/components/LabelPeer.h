#pragma once
// What a label asks of the widget set beyond what every control asks
// (ControlPeer.h): to show it opaque or transparent once that has changed,
// and which of its columns are seen inside its parent. The label keeps its
// alignment, wrapping, transparency and sizing to its text; its peer, made
// by the back end the program is linked with, paints the caption from the
// label's getters and draws again only what a new caption changes.
// ControlPeer is a virtual base, so that the back end's peer of a label can
// build on its peer of any control.

#include "platform/vcl/components/ControlPeer.h"

namespace vcl {

// The columns of a label that are seen: its width, and, once it is on a
// parent, whether any of it lies inside the parent and which columns (from
// `from` up to `to`, counted from the label's left edge) do.
struct SeenColumns {
    int width = 0;
    bool onParent = false;
    bool seen = false;
    int from = 0;
    int to = 0;
};

class LabelPeer : public virtual ControlPeer {
public:
    // The label's Transparent has changed; the peer reads it.
    virtual void TransparencyChanged() = 0;
    virtual SeenColumns Seen() const = 0;
};

} // namespace vcl
