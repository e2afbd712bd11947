/*
 * Carries out a form's window operations on one FormWindow and answers the form's questions about
 * focus and position from Qt's live state. The modal calls share owner_ and active_: BeginModal
 * fills them, EnterModal uses the owner, ReturnActivation uses the earlier active window, and
 * EndModal clears both, so it comes last. Calls that take a control go through WidgetOf and do
 * nothing, or answer false, when it has no widget. PlaceFrame, WhilePlacing and Redecorate raise
 * the window's applying flag around changes made by the program.
 */
#include "platform/vcl/qt/QtFormPeer.h"

#include "platform/vcl/components/TForm.h"
#include "platform/vcl/qt/FormWindow.h"
#include "platform/vcl/qt/ModalWindows.h"
#include "platform/vcl/qt/QtGlue.h"

#include <QAbstractButton>
#include <QApplication>
#include <QGuiApplication>
#include <QScreen>
#include <QTimer>
#include <QVariant>
#include <QWindow>

namespace vcl {

// The WidgetPeer base is built before the members, so Widget() already returns the new FormWindow
// when window_ is set; the static_cast relies on that exact type.
QtFormPeer::QtFormPeer(TForm& form)
    : WidgetPeer(form, new FormWindow(&form)), form_(form),
      window_(static_cast<FormWindow*>(Widget())) {}

void QtFormPeer::SetColor(TColor color) {
    QPalette pal = window_->palette();
    pal.setColor(QPalette::Window, ToQColor(color));
    window_->setPalette(pal);
    window_->setAutoFillBackground(true);
}

void QtFormPeer::CaptionChanged(const std::string& caption) {
    window_->setWindowTitle(Q(caption));
    WidgetPeer::CaptionChanged(caption);
}

void QtFormPeer::PlaceFrame(int left, int top, int clientWidth, int clientHeight, bool fixed) {
    window_->applying = true;
    window_->SetFrameGeometry(QPoint(left, top), QSize(clientWidth, clientHeight), fixed);
    window_->applying = false;
}

void QtFormPeer::WhilePlacing(const std::function<void()>& change) {
    window_->applying = true;
    change();
    window_->applying = false;
}

FormPeer::Redecorated QtFormPeer::Redecorate() {
    // Shown modally the window is a dialog of the window that was active;
    // otherwise it is a window of its own with its own task-list entry.
    Qt::WindowFlags flags = form_.Modal() ? Qt::Dialog : Qt::Window;
    const TBorderStyle style = form_.BorderStyle();
    const unsigned icons = form_.BorderIcons();
    if (style == TBorderStyle::bsNone) {
        flags |= Qt::FramelessWindowHint;
    } else {
        // CustomizeWindowHint drops Qt's default buttons, leaving only those added below. A
        // bsDialog form with all three icons gets the system menu and close button, but neither
        // minimize nor maximize.
        flags |= Qt::CustomizeWindowHint | Qt::WindowTitleHint;
        const bool dialog = style == TBorderStyle::bsDialog;
        if (icons & biSystemMenu)
            flags |= Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint;
        if ((icons & biMinimize) && !dialog)
            flags |= Qt::WindowMinimizeButtonHint;
        if ((icons & biMaximize) && !dialog && style == TBorderStyle::bsSizeable)
            flags |= Qt::WindowMaximizeButtonHint;
    }
    // Returning here matters for a shown window, which setWindowFlags would hide even for equal
    // flags.
    if (window_->windowFlags() == flags)
        return Redecorated::Unchanged;
    // Read before the flags change, since isVisible() is false once Qt has hidden the window.
    const bool wasVisible = window_->isVisible();
    // On Wayland a window hidden and shown again is a new window to the
    // compositor, which places it anew (a client cannot place its windows):
    // a shown window takes its new flags in place, and Qt's platform draws
    // its decoration for them.
    if (wasVisible && window_->windowHandle() &&
        QGuiApplication::platformName().startsWith(QLatin1String("wayland"))) {
        // Records the flags in the widget without hiding it, so the comparison above holds next
        // time; the native window gets them separately.
        window_->overrideWindowFlags(flags);
        window_->windowHandle()->setFlags(flags);
        return Redecorated::InPlace;
    }
    // Qt hides a window whose flags change.
    window_->applying = true;
    window_->setWindowFlags(flags);
    window_->applying = false;
    // RebuiltShown means the window was visible and is now hidden; showing it again is left to the
    // caller.
    return wasVisible ? Redecorated::RebuiltShown : Redecorated::Rebuilt;
}

bool QtFormPeer::Shown() const {
    return window_->isVisible();
}

bool QtFormPeer::IsMinimized() const {
    return window_->isMinimized();
}

bool QtFormPeer::Active() const {
    return QApplication::activeWindow() == window_;
}

void QtFormPeer::ShowWindow() {
    window_->show();
}

void QtFormPeer::HideWindow() {
    window_->hide();
}

void QtFormPeer::RaiseAndActivate() {
    window_->raise();
    ActivateWindow(window_);
}

void QtFormPeer::Restore() {
    // Clears only the minimized bit, so a window that was maximized comes back maximized.
    window_->setWindowState(window_->windowState() & ~Qt::WindowMinimized);
}

void QtFormPeer::Later(std::function<void()> task) {
    // Runs from the event loop, after the current call has unwound; with window_ as context, the
    // task is dropped if the window is destroyed first.
    QTimer::singleShot(0, window_, std::move(task));
}

ScreenSize QtFormPeer::Screen() const {
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    return {screen.width(), screen.height()};
}

void QtFormPeer::ClientOrigin(int& screenX, int& screenY) const {
    const QPoint at = window_->mapToGlobal(QPoint(0, 0));
    screenX = at.x();
    screenY = at.y();
}

void QtFormPeer::BeginModal() {
    // A widget holding the mouse grab would keep receiving the mouse events meant for the modal
    // window.
    if (QWidget* grabber = QWidget::mouseGrabber())
        grabber->releaseMouse();
    owner_ = ModalOwner();
    active_ = QApplication::activeWindow();
}

void QtFormPeer::EnterModal() {
    MakeDialogOf(window_, owner_);
    PushModal(window_);
}

void QtFormPeer::LeaveModal() {
    PopModal(window_);
}

void QtFormPeer::ReturnActivation() {
    // The QPointer is null if no window was active at BeginModal or if that window has since been
    // destroyed.
    if (active_)
        active_->activateWindow();
}

void QtFormPeer::EndModal() {
    ReleaseDialog(window_);
    owner_ = nullptr;
    active_ = nullptr;
}

void QtFormPeer::WatchInputOf(TControl& control) {
    if (QWidget* w = WidgetOf(&control))
        w->installEventFilter(window_);
}

bool QtFormPeer::InClientArea(const TControl& control, int clientWidth, int clientHeight) const {
    QWidget* w = WidgetOf(&control);
    if (!w || !window_->isAncestorOf(w))
        return false;
    // Mapped to window coordinates, so nested controls compare correctly; mapTo needs the ancestor
    // check above. With clientWidth 300, a control starting at x 299 counts as inside and one at
    // 300 does not.
    const QRect r(w->mapTo(window_, QPoint(0, 0)), w->size());
    return r.intersects(QRect(0, 0, clientWidth, clientHeight));
}

bool QtFormPeer::TakesTabFocus(const TControl& control) const {
    QWidget* w = WidgetOf(&control);
    if (!w)
        return false;
    QWidget* target = w->focusProxy() ? w->focusProxy() : w;
    // isVisibleTo ignores whether the window itself is shown, so this also works before the form
    // appears. The policy is a bit mask: StrongFocus passes, ClickFocus does not.
    return w->isVisibleTo(window_) && w->isEnabled() && (target->focusPolicy() & Qt::TabFocus);
}

TControl* QtFormPeer::ControlOf(const QWidget* w) const {
    TControl* found = nullptr;
    for (TControl* c : form_.AllControls()) {
        QWidget* widget = WidgetOf(c);
        if (widget && (widget == w || widget->isAncestorOf(w)))
            // The innermost control holding it wins: a memo inside a notebook.
            if (!found || WidgetOf(found)->isAncestorOf(widget))
                found = c;
    }
    return found;
}

TControl* QtFormPeer::WindowFocusControl() const {
    // The window remembers its focus widget while inactive, whereas FocusControl asks for the
    // application's current focus.
    QWidget* focus = window_->focusWidget();
    return focus ? ControlOf(focus) : nullptr;
}

TControl* QtFormPeer::FocusControl() const {
    QWidget* focus = QApplication::focusWidget();
    return focus && window_->isAncestorOf(focus) ? ControlOf(focus) : nullptr;
}

void QtFormPeer::FocusByTab(TControl& control, bool next) {
    if (QWidget* w = WidgetOf(&control))
        w->setFocus(next ? Qt::TabFocusReason : Qt::BacktabFocusReason);
}

void QtFormPeer::KeepFromFocus(TControl& control, bool cutOff) {
    static const char* kPolicy = "dcFocusPolicy";
    QWidget* w = WidgetOf(&control);
    if (!w)
        return;
    const QVariant kept = w->property(kPolicy);
    if (cutOff) {
        // The saved policy is written once: a second cut-off finds it and does not overwrite it
        // with NoFocus. A widget that was NoFocus from the start saves nothing, so lifting the
        // cut-off leaves it alone.
        if (!kept.isValid() && w->focusPolicy() != Qt::NoFocus) {
            w->setProperty(kPolicy, int(w->focusPolicy()));
            w->setFocusPolicy(Qt::NoFocus);
        }
        // Also covers an inactive window, which would otherwise hand the focus back to this widget
        // when activated.
        if (w->hasFocus() || window_->focusWidget() == w)
            w->clearFocus();
    } else if (kept.isValid()) {
        w->setFocusPolicy(Qt::FocusPolicy(kept.toInt()));
        // An invalid QVariant removes the property, so the next cut-off saves the policy afresh.
        w->setProperty(kPolicy, QVariant());
    }
}

bool QtFormPeer::ClickFocusedButton() {
    auto* b = qobject_cast<QAbstractButton*>(QApplication::focusWidget());
    if (!b || !window_->isAncestorOf(b))
        return false;
    b->click();
    return true;
}

void QtFormPeer::ShowFocusMarks() {
    window_->setAttribute(Qt::WA_KeyboardFocusChange);
}

std::unique_ptr<FormPeer> MakeFormPeer(TForm& form) {
    return std::make_unique<QtFormPeer>(form);
}

} // namespace vcl
