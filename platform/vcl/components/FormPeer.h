#pragma once
// What a window asks of the widget set beyond what every control asks
// (ControlPeer.h): to place its frame, to take the decoration of its border
// style, to show, hide, raise and activate its top-level window, to stand as
// a dialog of another window while it is modal, and to tell where its
// controls lie and which holds the focus. The form keeps the rules of
// showing, hiding, modal waiting, closing, the tab order and the keys; its
// peer, made by the back end the program is linked with, drives the desktop's
// window and hands what the user and the window manager did to the form's
// hooks (TForm::KeyPreview, UserMoved ...). ControlPeer is a virtual base, so
// that the back end's peer of a form can build on its peer of any control.

#include "platform/vcl/components/ControlPeer.h"

#include <functional>

namespace vcl {

class TControl;

// A key pressed on a window, as the window's rules tell keys apart.
struct FormKey {
    enum class Kind { Other, Menu, F10, Enter } kind = Kind::Other;
    // The modifiers held; `other`: any but Shift and Alt (Control, Meta),
    // the keypad's not counted.
    bool shift = false, alt = false, other = false;
    // The one character the key types; 0 when it types none or more.
    char32_t text = 0;
    // '0' to '9' or 'a' to 'z' for a digit or letter key, whatever it types
    // with the modifiers held; 0 for another key.
    char named = 0;
};

// A mouse button pressed on a window: a single press (not the second of a
// double click) or not, whether the right button, and where on the screen.
struct FormPress {
    bool single = false;
    bool right = false;
    int screenX = 0, screenY = 0;
};

struct ScreenSize {
    int width = 0, height = 0;
};

class FormPeer : public virtual ControlPeer {
public:
    // Puts the window's frame (its outer top-left corner) at (left, top)
    // with a client area of clientWidth by clientHeight; `fixed`: the user
    // cannot resize it. The moves and resizes the window reports meanwhile
    // are not the user's.
    virtual void PlaceFrame(int left, int top, int clientWidth, int clientHeight, bool fixed) = 0;
    // Runs `change` with the moves and resizes the window reports not taken
    // as the user's.
    virtual void WhilePlacing(const std::function<void()>& change) = 0;
    // What giving the window the decoration of its form's border style,
    // border icons and modality did.
    enum class Redecorated {
        Unchanged,
        // Taken by the shown window in place.
        InPlace,
        // The window was made anew, hidden; `Shown`: it was shown before.
        Rebuilt,
        RebuiltShown,
    };
    virtual Redecorated Redecorate() = 0;

    // Whether the window is mapped, minimised, the active window.
    virtual bool Shown() const = 0;
    virtual bool IsMinimized() const = 0;
    virtual bool Active() const = 0;
    virtual void ShowWindow() = 0;
    virtual void HideWindow() = 0;
    // Raises the window and asks for it to become the active one.
    virtual void RaiseAndActivate() = 0;
    // Restores the minimised window.
    virtual void Restore() = 0;
    // Runs `task` once the handler running now has returned, unless the
    // window has gone by then.
    virtual void Later(std::function<void()> task) = 0;
    // The size of the primary screen.
    virtual ScreenSize Screen() const = 0;
    // Where on the screen the client area's top-left corner is.
    virtual void ClientOrigin(int& screenX, int& screenY) const = 0;

    // The modal wait's steps on the desktop. BeginModal: the mouse capture
    // is released, and the window the modal window will belong to and the
    // active window are remembered. EnterModal: the hidden window becomes a
    // dialog of that owner, the innermost modal window. LeaveModal: it is a
    // modal window no more. ReturnActivation: the window that was active
    // before becomes active again. EndModal: the hidden window is a window of
    // its own again.
    virtual void BeginModal() = 0;
    virtual void EnterModal() = 0;
    virtual void LeaveModal() = 0;
    virtual void ReturnActivation() = 0;
    virtual void EndModal() = 0;

    // The window sees the keys and presses handed to the control first.
    virtual void WatchInputOf(TControl& control) = 0;
    // Whether the control lies in the window and at least partly inside a
    // client area of clientWidth by clientHeight.
    virtual bool InClientArea(const TControl& control, int clientWidth, int clientHeight) const = 0;
    // Whether the control, shown in the window and enabled, takes the focus
    // from Tab.
    virtual bool TakesTabFocus(const TControl& control) const = 0;
    // The window's control that holds the window's own focus, or the
    // program's; null for none.
    virtual TControl* WindowFocusControl() const = 0;
    virtual TControl* FocusControl() const = 0;
    // Gives the control the focus, as Tab (next) or Shift+Tab does.
    virtual void FocusByTab(TControl& control, bool next) = 0;
    // A control the client area cuts off takes no focus until it is inside
    // again, and loses the focus it holds.
    virtual void KeepFromFocus(TControl& control, bool cutOff) = 0;
    // Clicks the button with the program's focus, if one of the window's
    // buttons has it; false otherwise.
    virtual bool ClickFocusedButton() = 0;
    // The focused control shows its focus mark from now on.
    virtual void ShowFocusMarks() = 0;
};

} // namespace vcl
