#pragma once
// What a multi-line text box asks of the widget set beyond what every
// control asks (ControlPeer.h): to show its text, and its options (read-only,
// scroll bars, word wrap) once they have changed. The box keeps its text and
// options; its peer, made by the back end the program is linked with, shows
// them and hands the text the user edits back through TMemo::TextEdited.
// ControlPeer is a virtual base, so that the back end's peer of a memo can
// build on its peer of any control.

#include "platform/vcl/components/ControlPeer.h"

#include <string>

namespace vcl {

class MemoPeer : public virtual ControlPeer {
public:
    // Shows `lines` (lines separated by '\n') in place of the text shown.
    virtual void ShowText(const std::string& lines) = 0;
    // The box's ReadOnly, ScrollBars or WordWrap has changed; the peer reads
    // them.
    virtual void OptionsChanged() = 0;
};

} // namespace vcl
