#include "platform/vcl/FormWindow.h"

#include "platform/vcl/Dispatch.h"
#include "platform/vcl/FileDrop.h"
#include "platform/vcl/ModalWindows.h"
#include "platform/vcl/TApplication.h"
#include "platform/vcl/TForm.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCloseEvent>
#include <QDateTime>
#include <QKeyEvent>
#include <QWindow>

namespace vcl {

FormWindow::FormWindow(TForm* form) : QWidget(nullptr, Qt::Window), form_(form) {
    setAttribute(Qt::WA_DeleteOnClose, false);
    setAttribute(Qt::WA_QuitOnClose, false);
    setAcceptDrops(true);
}

void FormWindow::dragEnterEvent(QDragEnterEvent* e) {
    FileDrop::Hover(*form_, this, e);
}

void FormWindow::dragMoveEvent(QDragMoveEvent* e) {
    FileDrop::Hover(*form_, this, e);
}

void FormWindow::dropEvent(QDropEvent* e) {
    FileDrop::Drop(*form_, this, e);
}

void FormWindow::closeEvent(QCloseEvent* e) {
    // The close rule decides; Qt never closes a window on its own.
    e->ignore();
    Dispatch(form_, EventSource::User, [this] { form_->UserClosed(); });
}

void FormWindow::PlaceFrame(QPoint at) {
    // A position given to the native window as a frame position makes the
    // window manager put the frame there, whatever frame it draws.
    if (QWindow* w = windowHandle())
        w->setFramePosition(at);
    else
        move(at);
}

void FormWindow::BeginSettling(QPoint at) {
    settling_ = true;
    settleTarget_ = at;
    settleStarted_ = QDateTime::currentMSecsSinceEpoch();
    settleTries_ = 0;
}

void FormWindow::moveEvent(QMoveEvent* e) {
    QWidget::moveEvent(e);
    if (settling_) {
        // Until the window manager has framed the new window, Qt may place it
        // by a frame it does not know yet; each move on the way is answered
        // by placing the frame again, a few times at most.
        const bool late = QDateTime::currentMSecsSinceEpoch() - settleStarted_ > 1000;
        if (isVisible() && frameGeometry().topLeft() == settleTarget_)
            settling_ = false;
        else if (late || settleTries_ >= 5)
            settling_ = false;
        else if (isVisible()) {
            ++settleTries_;
            PlaceFrame(settleTarget_);
        }
        return;
    }
    if (!applying && isVisible())
        form_->UserMoved(frameGeometry().x(), frameGeometry().y());
}

void FormWindow::resizeEvent(QResizeEvent* e) {
    QWidget::resizeEvent(e);
    if (!applying && isVisible())
        form_->UserResized(width(), height());
}

void FormWindow::changeEvent(QEvent* e) {
    QWidget::changeEvent(e);
    if (e->type() == QEvent::WindowStateChange)
        form_->Minimized(windowState() & Qt::WindowMinimized);
}

bool FormWindow::event(QEvent* e) {
    switch (e->type()) {
    case QEvent::WindowActivate:
        // A window that a modal window disables hands the activation on to
        // it, as a click on it would otherwise leave the program looking
        // stuck behind a window that cannot be used.
        if (!isEnabled()) {
            BringModalForward();
            break;
        }
        form_->FirstActivated();
        break;
    case QEvent::MouseButtonPress:
        if (!isEnabled())
            BringModalForward();
        break;
    default:
        break;
    }
    return QWidget::event(e);
}

void FormWindow::keyPressEvent(QKeyEvent* e) {
    const auto mods = e->modifiers() & ~Qt::KeypadModifier;
    if ((e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) && mods == Qt::NoModifier) {
        // Enter presses the focused button, or else the window's default button.
        if (auto* b = qobject_cast<QAbstractButton*>(QApplication::focusWidget());
            b && b->window() == this) {
            b->click();
            return;
        }
        if (TControl* def = form_->DefaultButton()) {
            Dispatch(form_, EventSource::User, [def] { def->Accelerate(); });
            return;
        }
    }
    const QString text = e->text();
    if (text.size() == 1 && text[0].isLetterOrNumber() &&
        (mods == Qt::NoModifier || mods == Qt::ShiftModifier)) {
        // Alt with the letter is Qt's own mnemonic; the letter alone works too
        // while the focused control takes no text.
        const char ch = static_cast<char>(text[0].toLower().toLatin1());
        bool handled = false;
        Dispatch(form_, EventSource::User, [&] { handled = form_->AcceleratorKey(ch); });
        if (handled)
            return;
    }
    QWidget::keyPressEvent(e);
}

} // namespace vcl
