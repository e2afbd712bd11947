#pragma once
// What the file-open dialog asks of the widget set: to show the live dialog,
// set up from the dialog's settings, as a dialog of the window that was
// active, with the program's other windows disabled while it is open, and to
// wait for it. The open dialog keeps its settings and the file chosen; its
// peer, made by the back end the program is linked with, keeps the live
// dialog from one showing to the next.
//
// Lifetime: the open dialog owns its peer from its constructor on.

#include <functional>

namespace vcl {

class OpenDialogPeer {
public:
    virtual ~OpenDialogPeer() = default;
    // Shows the live dialog and waits for it; on a confirmed file it sets the
    // dialog's FileName to the file's full path and returns true, on cancel
    // it leaves FileName as it was and returns false. `instead`, when set,
    // runs in place of the live dialog, with the windows disabled as for it,
    // and its answer is the result.
    virtual bool Execute(const std::function<bool()>& instead) = 0;
};

} // namespace vcl
