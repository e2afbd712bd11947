#pragma once
// A window. The rules of showing, hiding, modal waiting and closing live here,
// written once; the window on the desktop, its peer (FormPeer.h), only shows
// it and reports what the user did.
//
// A window is made in two steps, so that its global reference can be set
// before its layout is read: the constructor registers the window's members
// and handlers by name (cheap, cannot fail), then Create() reads the stored
// layout, binds them and runs OnCreate.

#include "platform/vcl/components/FormPeer.h"
#include "platform/vcl/components/TControl.h"

#include <map>
#include <memory>

namespace vcl {

class TPopupMenu;
class TForm;

// Made by the back end (qt/QtFormPeer.cpp): the desktop's top-level window
// that shows a form and reports what the user and the window manager did.
std::unique_ptr<FormPeer> MakeFormPeer(TForm& form);

class TForm : public TControl {
public:
    // `className` is the class the layout's root object must name (TFrmOpts);
    // `layout` the resource that holds it.
    TForm(TComponent* owner, std::string className, std::string layout);
    ~TForm() override;

    void Create();

    void Show();
    // Show, for a window the desktop asks for: one that is minimised is
    // restored first.
    void BringToFront();
    void Hide();
    TModalResult ShowModal();
    void Close();

    TModalResult ModalResult() const { return modalResult_; }
    void SetModalResult(TModalResult r) { modalResult_ = r; }
    bool Modal() const { return modal_; }

    TBorderStyle BorderStyle() const { return borderStyle_; }
    void SetBorderStyle(TBorderStyle s);
    unsigned BorderIcons() const { return borderIcons_; }
    TPosition Position() const { return position_; }
    int ClientWidth() const { return Width() - FrameWidth(); }
    int ClientHeight() const { return Height() - FrameHeight(); }
    void SetClientWidth(int w) { SetWidth(w + FrameWidth()); }
    void SetClientHeight(int h) { SetHeight(h + FrameHeight()); }
    // The frame of the original desktop: how much wider and taller than its
    // client area a window of the current border style is.
    int FrameWidth() const;
    int FrameHeight() const;

    TPopupMenu* PopupMenu() const { return popupMenu_; }
    void SetVisible(bool v) override;

    TNotifyEvent OnCreate;
    TCloseEvent OnClose;
    TCloseQueryEvent OnCloseQuery;
    // One regular file dragged from a file manager and dropped anywhere on
    // the window (FileDrop.h says what is taken); without a handler the
    // window takes no drops. The desktop's other ways of handing the window
    // a file to play come here too: the program's command line, a later
    // start in the session, and the media player's OpenUri (MprisPlayer.h).
    TDropFileEvent OnDropFile;

    // The first control of the tab order that takes the focus.
    TControl* FirstFocusable() const;
    // All controls of the window, in creation order.
    std::vector<TControl*> AllControls() const;
    // The button that Enter presses when the focus is on no other button.
    TControl* DefaultButton() const;
    // Opens the window's pop-up menu with its top-left corner at the client
    // area's, as the keyboard opens it; false when the window has none.
    bool PopupFromKeyboard();
    // Whether a control lies at least partly inside the client area; one the
    // window cuts off (the hidden player row) is no tab stop.
    bool InClientArea(const TControl* c) const;

    // Hooks for the window on the desktop.
    //
    // The window's keys, seen before the focused control sees them: the
    // pop-up menu (Shift+F10, the Menu key), Enter for the focused or the
    // default button, and the accelerators. True when the key was used.
    bool KeyPreview(const FormKey& key);
    // Tab (next) and Shift+Tab: moves the focus to the next control of the
    // tab order that takes it, passing over those the client area cuts off.
    void FocusNext(bool next);
    // A mouse press anywhere on the window: the right button opens the
    // pop-up menu at the pointer. True when the press was used.
    bool MousePreview(const FormPress& press);
    void UserClosed();
    void UserMoved(int left, int top);
    void UserResized(int clientWidth, int clientHeight);
    void Minimized(bool minimized);
    void FirstActivated();

protected:
    template <class C> void Member(const std::string& name, C*& slot) {
        slot = nullptr;
        members_[name] = [&slot](TComponent* c) {
            slot = dynamic_cast<C*>(c);
            return slot != nullptr;
        };
    }
    template <class F> void Handler(const std::string& name, void (F::*m)(TObject*)) {
        handlers_[name] = TNotifyEvent([this, m](TObject* s) { (static_cast<F*>(this)->*m)(s); });
    }
    template <class F>
    void Handler(const std::string& name, void (F::*m)(TObject*, TCloseAction&)) {
        handlers_[name] = TCloseEvent(
            [this, m](TObject* s, TCloseAction& a) { (static_cast<F*>(this)->*m)(s, a); });
    }
    template <class F> void Handler(const std::string& name, void (F::*m)(TObject*, bool&)) {
        handlers_[name] =
            TCloseQueryEvent([this, m](TObject* s, bool& c) { (static_cast<F*>(this)->*m)(s, c); });
    }
    template <class F>
    void Handler(const std::string& name, void (F::*m)(TObject*, TMPBtnType, bool&)) {
        handlers_[name] = TMPBtnEvent(
            [this, m](TObject* s, TMPBtnType b, bool& d) { (static_cast<F*>(this)->*m)(s, b, d); });
    }
    template <class F> void Handler(const std::string& name, void (F::*m)(TObject*, int)) {
        handlers_[name] =
            TGaugeSeekEvent([this, m](TObject* s, int v) { (static_cast<F*>(this)->*m)(s, v); });
    }
    template <class F>
    void Handler(const std::string& name, void (F::*m)(TObject*, const std::string&)) {
        handlers_[name] = TDropFileEvent(
            [this, m](TObject* s, const std::string& f) { (static_cast<F*>(this)->*m)(s, f); });
    }

    void Loaded() override;
    void ApplyBounds() override;

private:
    friend class LayoutLoader;
    static void AppendTabOrder(const TControl* parent, std::vector<TControl*>& chain);
    // The control whose accelerator `ch` is, if any.
    TControl* AcceleratorTarget(char ch, bool alt) const;
    void KeepTabStopsInClientArea();
    bool CloseQuery();
    TCloseAction RunOnClose();
    void ApplyWindowFlags();

    std::string className_;
    std::string layout_;
    std::map<std::string, std::function<bool(TComponent*)>> members_;
    std::map<std::string, AnyHandler> handlers_;

    FormPeer* window_ = nullptr;
    TModalResult modalResult_ = mrNone;
    bool modal_ = false;
    bool shownOnce_ = false;
    bool activatedOnce_ = false;
    TBorderStyle borderStyle_ = TBorderStyle::bsSizeable;
    unsigned borderIcons_ = biSystemMenu | biMinimize | biMaximize;
    TPosition position_ = TPosition::poDesigned;
    TPopupMenu* popupMenu_ = nullptr;
    std::string activeControlName_;
    std::string popupMenuName_;
    bool loading_ = false;
    std::vector<TForm*> hiddenWithMinimize_;
};

} // namespace vcl
