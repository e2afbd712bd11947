#pragma once
// Modal windows on the desktop, for the component implementations only.
//
// A window shown modally, the error boxes and the file dialog belong to the
// window that was active when they opened: each is a dialog and a transient
// window of that owner, so the window manager keeps it above the owner and
// out of the task list. The modal wait itself stays ours (a nested loop with
// the program's windows disabled one by one); Qt's window modality is never
// used, so a window first shown during the wait stays usable.
//
// The open modal windows form a stack, innermost last. A click on a window
// that one of them disables brings the innermost one forward.

#include <QPointer>
#include <QWidget>

#include <vector>

class QDialog;

namespace vcl {

class TForm;

// The window a modal window opened now belongs to: the program's active
// window, else the innermost modal window, else the first visible, enabled
// window of the program; null when the program shows no window.
QWidget* ModalOwner();

// Makes the hidden top-level `window` a dialog of `owner`: its transient
// parent, and on X11 out of the task list. With no owner it is a dialog of
// no window, and keeps its task-list entry, the only way to find it then.
void MakeDialogOf(QWidget* window, QWidget* owner);
// Undoes MakeDialogOf on the hidden window, before it is shown as a window
// of its own again.
void ReleaseDialog(QWidget* window);

// Asks for the window to become the active one. Qt's own activateWindow()
// does nothing for a dialog while the window it belongs to is active, since
// it counts the dialog active with it; the keyboard would stay with the owner.
void ActivateWindow(QWidget* window);

void PushModal(QWidget* window);
void PopModal(QWidget* window);
// The innermost modal window, or null.
QWidget* InnermostModal();
// Raises and activates the innermost modal window, if there is one.
void BringModalForward();

// While a box or a dialog of the component layer is open: the mouse capture
// and any open menu are cancelled and the program's visible, enabled windows
// are disabled; afterwards they are enabled again and the window that was
// active before becomes active again.
class ModalBox {
public:
    ModalBox();
    ~ModalBox();
    ModalBox(const ModalBox&) = delete;
    ModalBox& operator=(const ModalBox&) = delete;

    QWidget* Owner() const { return owner_; }
    // Shows `dialog` as a dialog of Owner() and delivers the program's
    // messages until it is closed or the end of the program is requested;
    // returns its result.
    int Run(QDialog& dialog);

private:
    QPointer<QWidget> owner_;
    QPointer<QWidget> active_;
    std::vector<TForm*> disabled_;
};

} // namespace vcl
