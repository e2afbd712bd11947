/*
 * Runs the program's modal windows: it finds the window a dialog belongs to, ties the two together
 * for the window manager and keeps the open ones on a stack. A ModalBox notes the owner and the
 * active window, then disables the program's windows; Run shows the dialog and handles messages
 * until it closes; the destructor undoes the disabling.
 */
#include "platform/vcl/qt/ModalWindows.h"

#include "platform/vcl/components/TApplication.h"
#include "platform/vcl/components/TForm.h"
#include "platform/vcl/qt/FixedSizeWindow.h"
#include "platform/vcl/qt/FormWindow.h"
#include "platform/vcl/qt/WidgetPeer.h"
#include "platform/vcl/qt/X11Atoms.h"

#include <QApplication>
#include <QDialog>
#include <QWindow>

#include <algorithm>

#ifdef DC_HAVE_XCB
#include <QGuiApplication>
#include <xcb/xcb.h>

#include <cstdlib>
#include <cstring>
#endif

namespace vcl {

namespace {

// The entries are QPointers, which turn null when their widget is destroyed, so code that walks
// the stack must expect null entries.
std::vector<QPointer<QWidget>>& Stack() {
    static std::vector<QPointer<QWidget>> stack;
    return stack;
}

bool IsProgramWindow(QWidget* w) {
    if (!w)
        return false;
    if (dynamic_cast<FormWindow*>(w))
        return true;
    const auto& stack = Stack();
    return std::find(stack.begin(), stack.end(), w) != stack.end();
}

#ifdef DC_HAVE_XCB
// The task list is the window manager's: a window asks to be left out of it
// through its _NET_WM_STATE, which the window manager reads when it maps the
// window. Qt keeps the states it finds there and adds its own.
void SetSkipTaskbar(QWidget* window, bool skip) {
    xcb_connection_t* c = X11Connection();
    if (!c || !window->windowHandle())
        return;
    const xcb_window_t id = static_cast<xcb_window_t>(window->winId());
    const xcb_atom_t state = Atom(c, "_NET_WM_STATE");
    const xcb_atom_t skipTaskbar = Atom(c, "_NET_WM_STATE_SKIP_TASKBAR");
    if (state == XCB_ATOM_NONE || skipTaskbar == XCB_ATOM_NONE)
        return;
    // The property is replaced as a whole below, so the states already there are read first and
    // written back with the change.
    std::vector<xcb_atom_t> atoms;
    auto* reply = xcb_get_property_reply(
        c, xcb_get_property(c, 0, id, state, XCB_ATOM_ATOM, 0, 1024), nullptr);
    if (reply && reply->format == 32 && reply->type == XCB_ATOM_ATOM) {
        const auto* data = static_cast<const xcb_atom_t*>(xcb_get_property_value(reply));
        // The length is in bytes and an atom takes 4: 12 bytes are 3 atoms.
        atoms.assign(data, data + xcb_get_property_value_length(reply) / 4);
    }
    std::free(reply);
    // Removed in both cases, so that adding it again cannot leave it in the list twice.
    atoms.erase(std::remove(atoms.begin(), atoms.end(), skipTaskbar), atoms.end());
    if (skip)
        atoms.push_back(skipTaskbar);
    xcb_change_property(c, XCB_PROP_MODE_REPLACE, id, state, XCB_ATOM_ATOM, 32,
                        static_cast<uint32_t>(atoms.size()), atoms.data());
    // xcb queues its requests; the flush sends the change to the server now.
    xcb_flush(c);
}
#else
void SetSkipTaskbar(QWidget*, bool) {}
#endif

} // namespace

QWidget* ModalOwner() {
    QWidget* active = QApplication::activeWindow();
    if (IsProgramWindow(active) && active->isVisible())
        return active;
    if (QWidget* modal = InnermostModal())
        return modal;
    if (Application)
        for (TForm* f : Application->Forms())
            if (f->Visible() && f->Enabled())
                return WidgetOf(f);
    return nullptr;
}

// Asking for winId() makes Qt create the native window, without which a window not yet shown has
// no handle to set a parent on. The owner may be a child widget, so its top-level window is used.
void MakeDialogOf(QWidget* window, QWidget* owner) {
    (void)window->winId();
    if (QWindow* handle = window->windowHandle())
        handle->setTransientParent(owner ? owner->window()->windowHandle() : nullptr);
    SetSkipTaskbar(window, owner != nullptr);
}

void ReleaseDialog(QWidget* window) {
    if (QWindow* handle = window->windowHandle()) {
        handle->setTransientParent(nullptr);
        SetSkipTaskbar(window, false);
    }
}

void ActivateWindow(QWidget* window) {
    if (QWindow* handle = window->windowHandle())
        handle->requestActivate();
    else
        window->activateWindow();
}

void PushModal(QWidget* window) {
    Stack().emplace_back(window);
}

// Takes the window out wherever it stands in the stack, and clears entries whose widget is gone.
void PopModal(QWidget* window) {
    auto& stack = Stack();
    stack.erase(std::remove_if(stack.begin(), stack.end(),
                               [window](const QPointer<QWidget>& w) { return !w || w == window; }),
                stack.end());
}

QWidget* InnermostModal() {
    auto& stack = Stack();
    // Searches from the newest entry back, passing over windows that are destroyed or hidden.
    for (auto it = stack.rbegin(); it != stack.rend(); ++it)
        if (*it && (*it)->isVisible())
            return *it;
    return nullptr;
}

void BringModalForward() {
    if (QWidget* modal = InnermostModal()) {
        modal->raise();
        ActivateWindow(modal);
    }
}

// Both windows are noted before anything is cancelled or disabled: closing a popup can change the
// active window, and ModalOwner looks for forms that are still enabled.
ModalBox::ModalBox() : owner_(ModalOwner()), active_(QApplication::activeWindow()) {
    if (QWidget* grabber = QWidget::mouseGrabber())
        grabber->releaseMouse();
    if (QWidget* popup = QApplication::activePopupWidget())
        popup->close();
    if (Application)
        disabled_ = Application->DisableVisibleWindows(nullptr);
}

ModalBox::~ModalBox() {
    // The windows are enabled before the earlier one is activated, since a
    // disabled window cannot become active.
    if (Application)
        Application->EnableWindows(disabled_);
    // Null if that window was destroyed in the meantime, or if none was active.
    if (active_)
        active_->activateWindow();
}

int ModalBox::Run(QDialog& dialog) {
    MakeDialogOf(&dialog, owner_);
    PushModal(&dialog);
    // A dialog used before would still hold its earlier result.
    dialog.setResult(0);
    // The wait is ours; Qt's modality (a message box asks for it) stays off.
    dialog.setWindowModality(Qt::NonModal);
    dialog.show();
    FixedSizeWindow::HoldAsQtSized(&dialog);
    dialog.raise();
    ActivateWindow(&dialog);
    while (dialog.isVisible() && !Application->Terminated())
        Application->HandleMessage();
    // Still visible here means that the end of the program ended the wait; rejecting hides the
    // dialog and gives the result of a cancelled one.
    if (dialog.isVisible())
        dialog.reject();
    PopModal(&dialog);
    return dialog.result();
}

} // namespace vcl
