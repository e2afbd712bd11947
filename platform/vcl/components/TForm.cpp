#include "platform/vcl/components/TForm.h"

#include "platform/vcl/components/Dispatch.h"
#include "platform/vcl/components/LayoutLoader.h"
#include "platform/vcl/components/TApplication.h"
#include "platform/vcl/components/TPopupMenu.h"
#include "platform/vcl/layout/Exceptions.h"
#include "platform/vcl/layout/LayoutReader.h"
#include "platform/vcl/qt/FormWindow.h"
#include "platform/vcl/qt/ModalWindows.h"
#include "platform/vcl/qt/QtGlue.h"

#include <QAbstractButton>
#include <QApplication>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QScreen>
#include <QTimer>
#include <QVariant>
#include <QWindow>

#include <algorithm>
#include <limits>

namespace vcl {

TForm::TForm(TComponent* owner, std::string className, std::string layout)
    : TControl(owner), className_(std::move(className)), layout_(std::move(layout)) {
    visible_ = false;
    window_ = new FormWindow(this);
    AttachWidget(window_);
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
        if (c->Widget())
            c->Widget()->installEventFilter(window_);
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
    window_->applying = true;
    const int cw = std::max(ClientWidth(), 1), ch = std::max(ClientHeight(), 1);
    window_->SetFrameGeometry(QPoint(Left(), Top()), QSize(cw, ch),
                              borderStyle_ != TBorderStyle::bsSizeable);
    window_->applying = false;
    KeepTabStopsInClientArea();
}

bool TForm::InClientArea(const TControl* c) const {
    QWidget* w = c->Widget();
    if (!w || !window_->isAncestorOf(w))
        return false;
    const QRect r(w->mapTo(window_, QPoint(0, 0)), w->size());
    return r.intersects(QRect(0, 0, ClientWidth(), ClientHeight()));
}

void TForm::FocusNext(bool next) {
    // The window walks its own tab order rather than Qt's focus chain, whose
    // reordering does not hold on every Qt version.
    std::vector<TControl*> chain, stops;
    AppendTabOrder(this, chain);
    for (TControl* c : chain) {
        QWidget* w = c->Widget();
        QWidget* target = w->focusProxy() ? w->focusProxy() : w;
        if (w->isVisibleTo(window_) && w->isEnabled() && (target->focusPolicy() & Qt::TabFocus) &&
            InClientArea(c))
            stops.push_back(c);
    }
    if (stops.empty())
        return;
    QWidget* focus = window_->focusWidget();
    TControl* current = focus ? ControlOf(focus) : nullptr;
    const auto at = std::find(stops.begin(), stops.end(), current);
    const size_t n = stops.size();
    size_t to;
    if (at == stops.end())
        to = next ? 0 : n - 1;
    else
        to = (size_t(at - stops.begin()) + (next ? 1 : n - 1)) % n;
    stops[to]->Widget()->setFocus(next ? Qt::TabFocusReason : Qt::BacktabFocusReason);
}

void TForm::KeepTabStopsInClientArea() {
    // A control that a smaller window cuts off (the player row when it is
    // hidden) cannot be seen, so it takes no focus until it shows again: Qt
    // would otherwise hand it the focus when the window is activated.
    static const char* kPolicy = "dcFocusPolicy";
    for (TControl* c : AllControls()) {
        QWidget* w = c->Widget();
        if (!w || c->ParentForm() != this)
            continue;
        const QVariant kept = w->property(kPolicy);
        if (!InClientArea(c)) {
            if (!kept.isValid() && w->focusPolicy() != Qt::NoFocus) {
                w->setProperty(kPolicy, int(w->focusPolicy()));
                w->setFocusPolicy(Qt::NoFocus);
            }
            if (w->hasFocus() || window_->focusWidget() == w)
                w->clearFocus();
        } else if (kept.isValid()) {
            w->setFocusPolicy(Qt::FocusPolicy(kept.toInt()));
            w->setProperty(kPolicy, QVariant());
        }
    }
}

void TForm::ApplyWindowFlags() {
    // Shown modally the window is a dialog of the window that was active;
    // otherwise it is a window of its own with its own task-list entry.
    Qt::WindowFlags flags = modal_ ? Qt::Dialog : Qt::Window;
    if (borderStyle_ == TBorderStyle::bsNone) {
        flags |= Qt::FramelessWindowHint;
    } else {
        flags |= Qt::CustomizeWindowHint | Qt::WindowTitleHint;
        const bool dialog = borderStyle_ == TBorderStyle::bsDialog;
        if (borderIcons_ & biSystemMenu)
            flags |= Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint;
        if ((borderIcons_ & biMinimize) && !dialog)
            flags |= Qt::WindowMinimizeButtonHint;
        if ((borderIcons_ & biMaximize) && !dialog && borderStyle_ == TBorderStyle::bsSizeable)
            flags |= Qt::WindowMaximizeButtonHint;
    }
    if (window_->windowFlags() == flags)
        return;
    const bool wasVisible = window_->isVisible();
    // On Wayland a window hidden and shown again is a new window to the
    // compositor, which places it anew (a client cannot place its windows):
    // a shown window takes its new flags in place, and Qt's platform draws
    // its decoration for them.
    if (wasVisible && window_->windowHandle() &&
        QGuiApplication::platformName().startsWith(QLatin1String("wayland"))) {
        window_->overrideWindowFlags(flags);
        window_->windowHandle()->setFlags(flags);
        ApplyBounds();
        return;
    }
    // Qt hides a window whose flags change; the window keeps its place, its
    // contents and its visibility.
    window_->applying = true;
    window_->setWindowFlags(flags);
    window_->applying = false;
    ApplyBounds();
    // Shown again, it is mapped with its frame at its place.
    if (wasVisible)
        window_->show();
}

void TForm::SetBorderStyle(TBorderStyle s) {
    if (s == borderStyle_)
        return;
    borderStyle_ = s;
    ApplyWindowFlags();
    ApplyBounds();
}

void TForm::ColorChanged() {
    QPalette pal = window_->palette();
    pal.setColor(QPalette::Window, ToQColor(Color()));
    window_->setPalette(pal);
    window_->setAutoFillBackground(true);
}

void TForm::CaptionChanged() {
    window_->setWindowTitle(Q(Caption()));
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
            const QRect screen = QGuiApplication::primaryScreen()->geometry();
            SetBounds(std::max(0, (screen.width() - Width()) / 2),
                      std::max(0, (screen.height() - Height()) / 2), Width(), Height());
        }
    }
    visible_ = true;
    const bool showing = !window_->isVisible();
    if (showing) {
        ApplyBounds();
        window_->show();
    }
    window_->raise();
    ActivateWindow(window_);
    // Told after the handler that showed the window has returned, so that
    // what follows the windows (a file waiting for a clock window) never
    // runs in the middle of another handler.
    if (showing && Application && Application->OnFormShow) {
        QTimer::singleShot(0, window_, [this] {
            if (Application && Application->OnFormShow && Visible())
                Dispatch(this, EventSource::Program, [this] { Application->OnFormShow(*this); });
        });
    }
}

void TForm::BringToFront() {
    if (window_->isMinimized())
        window_->setWindowState(window_->windowState() & ~Qt::WindowMinimized);
    Show();
}

void TForm::Hide() {
    visible_ = false;
    window_->hide();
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
    if (QWidget* grabber = QWidget::mouseGrabber())
        grabber->releaseMouse();
    QWidget* owner = ModalOwner();
    modal_ = true;
    QWidget* active = QApplication::activeWindow();
    const auto disabled = Application->DisableVisibleWindows(this);
    ApplyWindowFlags();
    MakeDialogOf(window_, owner);
    PushModal(window_);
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
    const bool stillActive = QApplication::activeWindow() == window_;
    Hide();
    PopModal(window_);
    Application->EnableWindows(disabled);
    if (stillActive && active)
        active->activateWindow();
    modal_ = false;
    // Hidden, it becomes a window of its own again, for a later Show.
    ReleaseDialog(window_);
    ApplyWindowFlags();
    return modalResult_;
}

void TForm::UserClosed() {
    // A disabled window refuses the user, its close box included: the
    // dispatch point refuses it before this runs.
    Close();
}

void TForm::UserMoved(int left, int top) {
    if (window_->isMinimized())
        return;
    StoreBounds(left, top, Width(), Height());
}

void TForm::UserResized(int clientWidth, int clientHeight) {
    if (borderStyle_ != TBorderStyle::bsSizeable || window_->isMinimized())
        return;
    window_->applying = true;
    TControl::SetBounds(Left(), Top(), clientWidth + FrameWidth(), clientHeight + FrameHeight());
    window_->applying = false;
}

void TForm::Minimized(bool minimized) {
    // Minimising the main window takes the program's other windows with it.
    if (this != Application->MainForm())
        return;
    if (minimized) {
        for (TForm* f : Application->Forms()) {
            if (f != this && f->Visible()) {
                f->window_->hide();
                hiddenWithMinimize_.push_back(f);
            }
        }
    } else {
        for (TForm* f : hiddenWithMinimize_)
            if (f->Visible())
                f->window_->show();
        hiddenWithMinimize_.clear();
    }
}

void TForm::FirstActivated() {
    if (activatedOnce_)
        return;
    activatedOnce_ = true;
    // The focused control shows its focus mark from the start, as the
    // original desktop drew it, not only once a key has moved the focus.
    window_->setAttribute(Qt::WA_KeyboardFocusChange);
    if (TControl* c = FirstFocusable())
        c->SetFocus();
}

TControl* TForm::DefaultButton() const {
    for (TControl* c : AllControls())
        if (c->IsDefault() && c->Visible() && c->Enabled())
            return c;
    return nullptr;
}

TControl* TForm::ControlOf(const QWidget* w) const {
    TControl* found = nullptr;
    for (TControl* c : AllControls())
        if (c->Widget() == w || (c->Widget() && c->Widget()->isAncestorOf(w)))
            // The innermost control holding it wins: a memo inside a notebook.
            if (!found || found->Widget()->isAncestorOf(c->Widget()))
                found = c;
    return found;
}

TControl* TForm::AcceleratorTarget(char ch, bool alt) const {
    if (!alt)
        if (QWidget* focus = QApplication::focusWidget())
            if (TControl* c = ControlOf(focus); c && c->TakesText())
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
    const QPoint at = window_->mapToGlobal(QPoint(0, 0));
    popupMenu_->Popup(at.x(), at.y());
    return true;
}

bool TForm::KeyPreview(QKeyEvent* e) {
    const auto mods = e->modifiers() & ~Qt::KeypadModifier;
    const int key = e->key();
    if ((key == Qt::Key_Menu && mods == Qt::NoModifier) ||
        (key == Qt::Key_F10 && mods == Qt::ShiftModifier)) {
        if (!popupMenu_)
            return false;
        Dispatch(this, EventSource::User, [this] { PopupFromKeyboard(); });
        return true;
    }
    QWidget* focus = QApplication::focusWidget();
    TControl* focused = focus && window_->isAncestorOf(focus) ? ControlOf(focus) : nullptr;
    if ((key == Qt::Key_Return || key == Qt::Key_Enter) && mods == Qt::NoModifier) {
        // Enter presses the focused button, or else the window's default
        // button; a text box keeps it for itself.
        if (focused && focused->TakesText())
            return false;
        if (auto* b = qobject_cast<QAbstractButton*>(focus); b && window_->isAncestorOf(b)) {
            b->click();
            return true;
        }
        if (TControl* def = DefaultButton()) {
            Dispatch(def, EventSource::User, [def] { def->Accelerate(); });
            return true;
        }
        return false;
    }
    const QString text = e->text();
    const bool alt = mods == Qt::AltModifier || mods == (Qt::AltModifier | Qt::ShiftModifier);
    const bool plain = mods == Qt::NoModifier || mods == Qt::ShiftModifier;
    if (!alt && !plain)
        return false;
    // Alt with a letter brings no text on every keyboard; the key names it.
    QChar c = text.size() == 1 ? text[0] : QChar();
    if (alt && (key >= Qt::Key_0 && key <= Qt::Key_9))
        c = QChar('0' + (key - Qt::Key_0));
    else if (alt && (key >= Qt::Key_A && key <= Qt::Key_Z))
        c = QChar('a' + (key - Qt::Key_A));
    if (c.isNull() || !c.isLetterOrNumber() || c.unicode() > 0x7f)
        return false;
    TControl* target = AcceleratorTarget(static_cast<char>(c.toLower().toLatin1()), alt);
    if (!target)
        return false;
    // A key whose accelerator ran is used up, also when its handler failed:
    // handed on, it would run the accelerator a second time.
    bool used = true;
    Dispatch(target, EventSource::User, [&] { used = target->Accelerate(); });
    return used;
}

bool TForm::MousePreview(QMouseEvent* e) {
    // The pop-up menu opens on the right-button press over the bare window
    // and over every control, since no control has a menu of its own.
    if (e->type() != QEvent::MouseButtonPress || e->button() != Qt::RightButton || !popupMenu_)
        return false;
    const QPoint at = e->globalPosition().toPoint();
    Dispatch(this, EventSource::User, [&] { popupMenu_->Popup(at.x(), at.y()); });
    return true;
}

} // namespace vcl
