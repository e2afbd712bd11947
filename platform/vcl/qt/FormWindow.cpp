#include "platform/vcl/qt/FormWindow.h"

#include "platform/vcl/components/Dispatch.h"
#include "platform/vcl/components/TApplication.h"
#include "platform/vcl/components/TForm.h"
#include "platform/vcl/qt/FileDrop.h"
#include "platform/vcl/qt/ModalWindows.h"
#include "platform/vcl/qt/QtGlue.h"

#include <QApplication>
#include <QBackingStore>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QWindow>

namespace vcl {

namespace {

// A key as the form's rules tell keys apart.
FormKey KeyOf(const QKeyEvent* e) {
    FormKey k;
    const int key = e->key();
    if (key == Qt::Key_Menu)
        k.kind = FormKey::Kind::Menu;
    else if (key == Qt::Key_F10)
        k.kind = FormKey::Kind::F10;
    else if (key == Qt::Key_Return || key == Qt::Key_Enter)
        k.kind = FormKey::Kind::Enter;
    const auto mods = e->modifiers() & ~Qt::KeypadModifier;
    k.shift = mods.testFlag(Qt::ShiftModifier);
    k.alt = mods.testFlag(Qt::AltModifier);
    k.other = (mods & ~(Qt::ShiftModifier | Qt::AltModifier)) != Qt::NoModifier;
    const QString text = e->text();
    if (text.size() == 1)
        k.text = text[0].unicode();
    if (key >= Qt::Key_0 && key <= Qt::Key_9)
        k.named = static_cast<char>('0' + (key - Qt::Key_0));
    else if (key >= Qt::Key_A && key <= Qt::Key_Z)
        k.named = static_cast<char>('a' + (key - Qt::Key_A));
    return k;
}

FormPress PressOf(const QMouseEvent* e) {
    const QPoint at = e->globalPosition().toPoint();
    return {e->type() == QEvent::MouseButtonPress, e->button() == Qt::RightButton, at.x(), at.y()};
}

} // namespace

FormWindow::FormWindow(TForm* form)
    : QWidget(nullptr, Qt::Window), form_(form),
      placement_(this, [form](QPoint frame) { form->UserMoved(frame.x(), frame.y()); }) {
    setAttribute(Qt::WA_DeleteOnClose, false);
    setAttribute(Qt::WA_QuitOnClose, false);
    setAcceptDrops(true);
    setPalette(ClassicPalette());
}

void FormWindow::dragEnterEvent(QDragEnterEvent* e) {
    FileDrop::Hover(*form_, this, e);
}

void FormWindow::dragMoveEvent(QDragMoveEvent* e) {
    FileDrop::Hover(*form_, this, e);
}

void FormWindow::dragLeaveEvent(QDragLeaveEvent*) {
    FileDrop::Leave(this);
}

void FormWindow::dropEvent(QDropEvent* e) {
    FileDrop::Drop(*form_, this, e);
}

void FormWindow::closeEvent(QCloseEvent* e) {
    // The close rule decides; Qt never closes a window on its own.
    e->ignore();
    Dispatch(form_, EventSource::User, [this] { form_->UserClosed(); });
}

void FormWindow::SetFrameGeometry(QPoint frame, QSize client, bool fixed) {
    placement_.SetGeometry(frame, client, fixed);
}

void FormWindow::setVisible(bool visible) {
    if (visible && !isVisible())
        placement_.BeforeMap();
    QWidget::setVisible(visible);
    if (!visible) {
        placement_.Hidden();
        // The picture of a hidden window is not kept: Qt would hold it until
        // the window is destroyed, and paints the whole window into a new one
        // of the window's size when it is shown again. The native window
        // stays, and with it the place the window manager gave it. (One
        // pixel, not none: the X back end would reserve gigabytes of address
        // space for an empty picture.)
        if (QBackingStore* store = backingStore())
            store->resize(QSize(1, 1));
    }
}

void FormWindow::moveEvent(QMoveEvent* e) {
    QWidget::moveEvent(e);
    // Where the window manager's events are followed, the placement tells
    // the user's moves from its answers.
    if (placement_.MoveEventsAreTheUsers() && placement_.MayBeTheUsers() && !applying &&
        isVisible())
        form_->UserMoved(frameGeometry().x(), frameGeometry().y());
}

void FormWindow::resizeEvent(QResizeEvent* e) {
    QWidget::resizeEvent(e);
    if (placement_.MayBeTheUsers() && !applying && isVisible())
        form_->UserResized(width(), height());
}

void FormWindow::changeEvent(QEvent* e) {
    QWidget::changeEvent(e);
    if (e->type() == QEvent::WindowStateChange)
        form_->Minimized(windowState() & Qt::WindowMinimized);
}

bool FormWindow::event(QEvent* e) {
    // A window that a modal window disables hands the activation on to it,
    // since a click on it would otherwise leave the program looking stuck
    // behind a window that cannot be used.
    if (e->type() == QEvent::WindowActivate) {
        if (isEnabled())
            form_->FirstActivated();
        else
            BringModalForward();
    }
    return QWidget::event(e);
}

void FormWindow::showEvent(QShowEvent* e) {
    QWidget::showEvent(e);
    // The native window is made anew when the window changes kind (a dialog
    // while it is modal); watching it again is harmless, Qt keeps one filter.
    if (QWindow* w = windowHandle())
        w->installEventFilter(this);
}

bool FormWindow::eventFilter(QObject* watched, QEvent* e) {
    const bool control =
        watched->isWidgetType() && isAncestorOf(static_cast<const QWidget*>(watched));
    if (watched != windowHandle() && !control)
        return QWidget::eventFilter(watched, e);
    switch (e->type()) {
    case QEvent::MouseButtonPress:
        if (!isEnabled()) {
            BringModalForward();
            return false;
        }
        return form_->MousePreview(PressOf(static_cast<QMouseEvent*>(e)));
    case QEvent::KeyPress:
        return isEnabled() && form_->KeyPreview(KeyOf(static_cast<QKeyEvent*>(e)));
    default:
        return false;
    }
}

void FormWindow::mousePressEvent(QMouseEvent* e) {
    if (!form_->MousePreview(PressOf(e)))
        QWidget::mousePressEvent(e);
}

void FormWindow::keyPressEvent(QKeyEvent* e) {
    // A key handed to the window's widget directly, not through its native
    // window.
    if (!form_->KeyPreview(KeyOf(e)))
        QWidget::keyPressEvent(e);
}

bool FormWindow::focusNextPrevChild(bool next) {
    form_->FocusNext(next);
    return true;
}

} // namespace vcl
