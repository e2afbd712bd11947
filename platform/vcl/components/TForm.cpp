#include "platform/vcl/components/TForm.h"

#include "platform/vcl/components/Dispatch.h"
#include "platform/vcl/components/LayoutLoader.h"
#include "platform/vcl/components/TApplication.h"
#include "platform/vcl/components/TPopupMenu.h"
#include "platform/vcl/layout/Exceptions.h"
#include "platform/vcl/layout/LayoutReader.h"

#include <algorithm>
#include <limits>

namespace vcl {

TForm::TForm(TComponent* owner, std::string className, std::string layout)
    : TControl(owner), className_(std::move(className)), layout_(std::move(layout)) {
    visible_ = false;
    std::unique_ptr<FormPeer> peer = MakeFormPeer(*this);
    window_ = peer.get();
    AttachPeer(std::move(peer));
    // The desktop's defaults for a window, before its layout is read.
    SetBounds(0, 0, 320, 240);
    SetColor(clBtnFace);
    colorSet_ = false;

    RegisterProperty("BorderStyle", [this](const LayoutValue& v, const LoadContext&) {
        SetBorderStyle(LookupIdent<TBorderStyle>({{"bsNone", TBorderStyle::bsNone},
                                                  {"bsSingle", TBorderStyle::bsSingle},
                                                  {"bsSizeable", TBorderStyle::bsSizeable},
                                                  {"bsDialog", TBorderStyle::bsDialog}},
                                                 v));
    });
    RegisterProperty("BorderIcons", [this](const LayoutValue& v, const LoadContext&) {
        unsigned icons = 0;
        for (const std::string& s : v.AsSet()) {
            if (s == "biSystemMenu")
                icons |= biSystemMenu;
            else if (s == "biMinimize")
                icons |= biMinimize;
            else if (s == "biMaximize")
                icons |= biMaximize;
            else
                throw_unknown_value(s);
        }
        borderIcons_ = icons;
        ApplyWindowFlags();
    });
    RegisterProperty("Position", [this](const LayoutValue& v, const LoadContext&) {
        position_ = LookupIdent<TPosition>(
            {{"poDesigned", TPosition::poDesigned}, {"poScreenCenter", TPosition::poScreenCenter}},
            v);
    });
    RegisterInt("ClientWidth", [this](int v) { SetClientWidth(v); });
    RegisterInt("ClientHeight", [this](int v) { SetClientHeight(v); });
    RegisterProperty("PopupMenu", [this](const LayoutValue& v, const LoadContext&) {
        popupMenuName_ = v.AsIdent();
    });
    RegisterProperty("ActiveControl", [this](const LayoutValue& v, const LoadContext&) {
        activeControlName_ = v.AsIdent();
    });
    // Our windows never scroll: what lies outside the client area is cut off.
    for (const char* key : {"HorzScrollBar.Visible", "VertScrollBar.Visible"})
        RegisterBool(key, [](bool v) {
            if (v)
                throw EReadError("scrolling windows are not supported");
        });
    // The resolution the layout was designed for; recorded for the reader only.
    RegisterInt("PixelsPerInch", [](int v) {
        if (v != 96)
            throw EReadError("layouts are designed at 96 pixels per inch");
    });
    RegisterInt("TextHeight", [](int) {});
    RegisterEvent("OnCreate", OnCreate);
    RegisterEvent("OnClose", OnClose);
    RegisterEvent("OnCloseQuery", OnCloseQuery);
    RegisterEvent("OnDropFile", OnDropFile);
    ApplyWindowFlags();
}

TForm::~TForm() {
    // The controls go first, while the window they sit on still exists.
    while (!Components().empty())
        delete Components().back();
}

void TForm::Create() {
    loading_ = true;
    const std::string text = LayoutText(layout_);
    auto root = ReadLayout(text, layout_ + ".layout");
    LayoutLoader(*this, layout_ + ".layout").Load(*root);
    loading_ = false;
    if (OnCreate)
        Dispatch(this, EventSource::Program, [this] { OnCreate(this); });
    if (visible_) {
        visible_ = false;
        Show();
    }
}

void TForm::Loaded() {
    if (!popupMenuName_.empty()) {
        popupMenu_ = dynamic_cast<TPopupMenu*>(FindComponent(popupMenuName_));
        if (!popupMenu_)
            throw EReadError("PopupMenu: no pop-up menu named " + popupMenuName_);
    }
    if (!activeControlName_.empty() && !dynamic_cast<TControl*>(FindComponent(activeControlName_)))
        throw EReadError("ActiveControl: no control named " + activeControlName_);
    // The window sees the keys and presses handed to its controls first.
    for (TControl* c : AllControls())
        window_->WatchInputOf(*c);
}

namespace {
// The place of a control in its parent's tab order. A control the layout
// gives no tab order (the open button, the gauge) comes after those it
// gives one, in the order of creation.
int TabPlace(const TControl* c) {
    return c->TabOrder() < 0 ? std::numeric_limits<int>::max() : c->TabOrder();
}
} // namespace

void TForm::AppendTabOrder(const TControl* parent, std::vector<TControl*>& chain) {
    std::vector<TControl*> children = parent->Controls();
    std::stable_sort(children.begin(), children.end(),
                     [](TControl* a, TControl* b) { return TabPlace(a) < TabPlace(b); });
    for (TControl* c : children) {
        if (c->CanFocus())
            chain.push_back(c);
        AppendTabOrder(c, chain);
    }
}

std::vector<TControl*> TForm::AllControls() const {
    std::vector<TControl*> all;
    for (TComponent* c : Components())
        if (auto* control = dynamic_cast<TControl*>(c))
            all.push_back(control);
    return all;
}

TControl* TForm::FirstFocusable() const {
    if (!activeControlName_.empty())
        if (auto* c = dynamic_cast<TControl*>(FindComponent(activeControlName_)))
            return c;
    TControl* best = nullptr;
    for (TControl* c : AllControls()) {
        if (!c->CanFocus() || !c->Visible() || !c->Enabled() || !InClientArea(c))
            continue;
        // Controls placed straight on the window come before those inside others.
        auto depth = [](TControl* x) {
            int d = 0;
            for (TControl* p = x->Parent(); p; p = p->Parent())
                ++d;
            return d;
        };
        if (!best || depth(c) < depth(best) ||
            (depth(c) == depth(best) && TabPlace(c) < TabPlace(best)))
            best = c;
    }
    return best;
}

namespace {
// How much wider and taller than its client area a window of each border
// style is, in the original desktop's frame (bsSingle: 2 and 21).
struct FrameMetrics {
    int width, height;
};
FrameMetrics FrameOf(TBorderStyle style) {
    switch (style) {
    case TBorderStyle::bsNone:
        return {0, 0};
    case TBorderStyle::bsSingle:
        return {2, 21};
    case TBorderStyle::bsSizeable:
    case TBorderStyle::bsDialog:
        return {8, 27};
    }
    return {0, 0};
}
} // namespace

int TForm::FrameWidth() const {
    return FrameOf(borderStyle_).width;
}

int TForm::FrameHeight() const {
    return FrameOf(borderStyle_).height;
}

void TForm::ApplyBounds() {
    if (!window_)
        return;
    const int cw = std::max(ClientWidth(), 1), ch = std::max(ClientHeight(), 1);
    window_->PlaceFrame(Left(), Top(), cw, ch, borderStyle_ != TBorderStyle::bsSizeable);
    KeepTabStopsInClientArea();
}

bool TForm::InClientArea(const TControl* c) const {
    return window_->InClientArea(*c, ClientWidth(), ClientHeight());
}

void TForm::FocusNext(bool next) {
    // The window walks its own tab order rather than Qt's focus chain, whose
    // reordering does not hold on every Qt version.
    std::vector<TControl*> chain, stops;
    AppendTabOrder(this, chain);
    for (TControl* c : chain)
        if (window_->TakesTabFocus(*c) && InClientArea(c))
            stops.push_back(c);
    if (stops.empty())
        return;
    TControl* current = window_->WindowFocusControl();
    const auto at = std::find(stops.begin(), stops.end(), current);
    const size_t n = stops.size();
    size_t to;
    if (at == stops.end())
        to = next ? 0 : n - 1;
    else
        to = (size_t(at - stops.begin()) + (next ? 1 : n - 1)) % n;
    window_->FocusByTab(*stops[to], next);
}

void TForm::KeepTabStopsInClientArea() {
    // A control that a smaller window cuts off (the player row when it is
    // hidden) cannot be seen, so it takes no focus until it shows again: Qt
    // would otherwise hand it the focus when the window is activated.
    for (TControl* c : AllControls())
        if (c->ParentForm() == this)
            window_->KeepFromFocus(*c, !InClientArea(c));
}

void TForm::ApplyWindowFlags() {
    // The window keeps its place, its contents and its visibility when it
    // takes its new decoration.
    switch (window_->Redecorate()) {
    case FormPeer::Redecorated::Unchanged:
        return;
    case FormPeer::Redecorated::InPlace:
    case FormPeer::Redecorated::Rebuilt:
        ApplyBounds();
        return;
    case FormPeer::Redecorated::RebuiltShown:
        ApplyBounds();
        // Shown again, it is mapped with its frame at its place.
        window_->ShowWindow();
        return;
    }
}

void TForm::SetBorderStyle(TBorderStyle s) {
    if (s == borderStyle_)
        return;
    borderStyle_ = s;
    ApplyWindowFlags();
    ApplyBounds();
}

void TForm::SetVisible(bool v) {
    if (loading_) {
        visible_ = v;
        return;
    }
    if (v)
        Show();
    else
        Hide();
}

void TForm::Show() {
    if (!shownOnce_) {
        shownOnce_ = true;
        // The window icon and the glyphs read ahead are in place before
        // anything is shown.
        if (Application)
            Application->FinishWarmUp();
        for (TControl* c : AllControls())
            c->BeforeFirstShow();
        if (position_ == TPosition::poScreenCenter) {
            const ScreenSize screen = window_->Screen();
            SetBounds(std::max(0, (screen.width - Width()) / 2),
                      std::max(0, (screen.height - Height()) / 2), Width(), Height());
        }
    }
    visible_ = true;
    const bool showing = !window_->Shown();
    if (showing) {
        ApplyBounds();
        window_->ShowWindow();
    }
    window_->RaiseAndActivate();
    // Told after the handler that showed the window has returned, so that
    // what follows the windows (a file waiting for a clock window) never
    // runs in the middle of another handler.
    if (showing && Application && Application->OnFormShow) {
        window_->Later([this] {
            if (Application && Application->OnFormShow && Visible())
                Dispatch(this, EventSource::Program, [this] { Application->OnFormShow(*this); });
        });
    }
}

void TForm::BringToFront() {
    if (window_->IsMinimized())
        window_->Restore();
    Show();
}

void TForm::Hide() {
    visible_ = false;
    window_->HideWindow();
}

bool TForm::CloseQuery() {
    bool canClose = true;
    if (OnCloseQuery)
        OnCloseQuery(this, canClose);
    return canClose;
}

TCloseAction TForm::RunOnClose() {
    TCloseAction action = TCloseAction::caHide;
    if (OnClose)
        OnClose(this, action);
    return action;
}

void TForm::Close() {
    if (modal_) {
        modalResult_ = mrCancel;
        return;
    }
    if (!CloseQuery())
        return;
    if (RunOnClose() == TCloseAction::caNone)
        return;
    if (this == Application->MainForm())
        Application->Terminate();
    else
        Hide();
}

TModalResult TForm::ShowModal() {
    if (Visible() || !Enabled())
        throw EInvalidOperation("Cannot make a visible window modal");
    window_->BeginModal();
    modal_ = true;
    const auto disabled = Application->DisableVisibleWindows(this);
    ApplyWindowFlags();
    window_->EnterModal();
    Show();
    modalResult_ = mrNone;
    do {
        Application->HandleMessage();
        if (Application->Terminated()) {
            modalResult_ = mrCancel;
        } else if (modalResult_ != mrNone) {
            bool refused = true;
            Dispatch(this, EventSource::Program,
                     [&] { refused = !CloseQuery() || RunOnClose() == TCloseAction::caNone; });
            if (refused)
                modalResult_ = mrNone;
        }
    } while (modalResult_ == mrNone);
    const bool stillActive = window_->Active();
    Hide();
    window_->LeaveModal();
    Application->EnableWindows(disabled);
    if (stillActive)
        window_->ReturnActivation();
    modal_ = false;
    // Hidden, it becomes a window of its own again, for a later Show.
    window_->EndModal();
    ApplyWindowFlags();
    return modalResult_;
}

void TForm::UserClosed() {
    // A disabled window refuses the user, its close box included: the
    // dispatch point refuses it before this runs.
    Close();
}

void TForm::UserMoved(int left, int top) {
    if (window_->IsMinimized())
        return;
    StoreBounds(left, top, Width(), Height());
}

void TForm::UserResized(int clientWidth, int clientHeight) {
    if (borderStyle_ != TBorderStyle::bsSizeable || window_->IsMinimized())
        return;
    window_->WhilePlacing([&] {
        TControl::SetBounds(Left(), Top(), clientWidth + FrameWidth(),
                            clientHeight + FrameHeight());
    });
}

void TForm::Minimized(bool minimized) {
    // Minimising the main window takes the program's other windows with it.
    if (this != Application->MainForm())
        return;
    if (minimized) {
        for (TForm* f : Application->Forms()) {
            if (f != this && f->Visible()) {
                f->window_->HideWindow();
                hiddenWithMinimize_.push_back(f);
            }
        }
    } else {
        for (TForm* f : hiddenWithMinimize_)
            if (f->Visible())
                f->window_->ShowWindow();
        hiddenWithMinimize_.clear();
    }
}

void TForm::FirstActivated() {
    if (activatedOnce_)
        return;
    activatedOnce_ = true;
    // The focused control shows its focus mark from the start, as the
    // original desktop drew it, not only once a key has moved the focus.
    window_->ShowFocusMarks();
    if (TControl* c = FirstFocusable())
        c->SetFocus();
}

TControl* TForm::DefaultButton() const {
    for (TControl* c : AllControls())
        if (c->IsDefault() && c->Visible() && c->Enabled())
            return c;
    return nullptr;
}

TControl* TForm::AcceleratorTarget(char ch, bool alt) const {
    if (!alt)
        if (TControl* c = window_->FocusControl(); c && c->TakesText())
            return nullptr;
    for (TControl* c : AllControls())
        if (AcceleratorOf(c->Caption()) == ch && c->Visible() && c->Enabled() &&
            c->ParentForm() == this)
            return c;
    return nullptr;
}

bool TForm::PopupFromKeyboard() {
    if (!popupMenu_)
        return false;
    int x = 0, y = 0;
    window_->ClientOrigin(x, y);
    popupMenu_->Popup(x, y);
    return true;
}

bool TForm::KeyPreview(const FormKey& key) {
    const bool none = !key.shift && !key.alt && !key.other;
    const bool shiftOnly = key.shift && !key.alt && !key.other;
    if ((key.kind == FormKey::Kind::Menu && none) ||
        (key.kind == FormKey::Kind::F10 && shiftOnly)) {
        if (!popupMenu_)
            return false;
        Dispatch(this, EventSource::User, [this] { PopupFromKeyboard(); });
        return true;
    }
    if (key.kind == FormKey::Kind::Enter && none) {
        // Enter presses the focused button, or else the window's default
        // button; a text box keeps it for itself.
        if (TControl* focused = window_->FocusControl(); focused && focused->TakesText())
            return false;
        if (window_->ClickFocusedButton())
            return true;
        if (TControl* def = DefaultButton()) {
            Dispatch(def, EventSource::User, [def] { def->Accelerate(); });
            return true;
        }
        return false;
    }
    const bool alt = key.alt && !key.other;
    const bool plain = !key.alt && !key.other;
    if (!alt && !plain)
        return false;
    // Alt with a letter brings no text on every keyboard; the key names it.
    char32_t c = key.text;
    if (alt && key.named)
        c = static_cast<unsigned char>(key.named);
    const bool digit = c >= '0' && c <= '9';
    const bool upper = c >= 'A' && c <= 'Z';
    if (!digit && !upper && !(c >= 'a' && c <= 'z'))
        return false;
    TControl* target = AcceleratorTarget(static_cast<char>(upper ? c - 'A' + 'a' : c), alt);
    if (!target)
        return false;
    // A key whose accelerator ran is used up, also when its handler failed:
    // handed on, it would run the accelerator a second time.
    bool used = true;
    Dispatch(target, EventSource::User, [&] { used = target->Accelerate(); });
    return used;
}

bool TForm::MousePreview(const FormPress& press) {
    // The pop-up menu opens on the right-button press over the bare window
    // and over every control, since no control has a menu of its own.
    if (!press.single || !press.right || !popupMenu_)
        return false;
    const int x = press.screenX, y = press.screenY;
    Dispatch(this, EventSource::User, [&] { popupMenu_->Popup(x, y); });
    return true;
}

} // namespace vcl
