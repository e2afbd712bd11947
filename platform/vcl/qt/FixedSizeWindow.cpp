#include "platform/vcl/qt/FixedSizeWindow.h"

#include <QEvent>
#include <QGuiApplication>
#include <QVariant>
#include <QWidget>
#include <QWindow>

namespace vcl {

namespace {
bool OnWayland() {
    return QGuiApplication::platformName().startsWith(QLatin1String("wayland"));
}
} // namespace

FixedSizeWindow::FixedSizeWindow(QWidget* window) : QObject(window), window_(window) {
    window->installEventFilter(this);
}

FixedSizeWindow* FixedSizeWindow::Of(QWidget* window) {
    // The window's one keeper, found again by the property that names it.
    static const char* kKeeper = "dcFixedSizeWindow";
    if (auto* held = static_cast<FixedSizeWindow*>(window->property(kKeeper).value<QObject*>()))
        return held;
    auto* held = new FixedSizeWindow(window);
    window->setProperty(kKeeper, QVariant::fromValue<QObject*>(held));
    return held;
}

void FixedSizeWindow::Hold(QWidget* window, QSize size) {
    FixedSizeWindow* held = Of(window);
    held->size_ = size;
    held->heldHere_ = size.isValid() && OnWayland();
    held->WatchNativeWindow();
    if (!size.isValid()) {
        window->setMinimumSize(1, 1);
        window->setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    } else if (held->heldHere_) {
        window->setMinimumSize(size);
        window->setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
        window->resize(size);
    } else {
        window->setFixedSize(size);
    }
}

void FixedSizeWindow::HoldAsQtSized(QWidget* dialog) {
    if (dialog->minimumSize() != dialog->maximumSize())
        return;
    Hold(dialog, dialog->minimumSize());
    Of(dialog)->qtSized_ = true;
}

void FixedSizeWindow::TakeOverQtSize() {
    // A message box fixes its size again whenever it lays itself out; the
    // size it chose is held here instead.
    if (!heldHere_ || window_->minimumSize() != window_->maximumSize())
        return;
    size_ = window_->minimumSize();
    window_->setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
}

bool FixedSizeWindow::eventFilter(QObject* watched, QEvent* e) {
    if (watched != window_ || !size_.isValid())
        return false;
    if (qtSized_ && heldHere_ && window_->minimumSize() == window_->maximumSize())
        QMetaObject::invokeMethod(this, &FixedSizeWindow::TakeOverQtSize, Qt::QueuedConnection);
    const Qt::WindowStates states = window_->windowState();
    const Qt::WindowFlags flags = window_->windowFlags();
    switch (e->type()) {
    case QEvent::Resize:
        if (heldHere_ && window_->size() != size_ &&
            !(states & (Qt::WindowMaximized | Qt::WindowFullScreen)))
            // The desktop resized a window of fixed size: it takes its size
            // back once the resize has been handled.
            QMetaObject::invokeMethod(
                window_, [w = window_, s = size_] { w->resize(s); }, Qt::QueuedConnection);
        return false;
    case QEvent::Show:
        WatchNativeWindow();
        return false;
    case QEvent::WindowStateChange:
        if ((states & Qt::WindowMinimized) && !(flags & Qt::WindowMinimizeButtonHint)) {
            window_->setWindowState(states & ~Qt::WindowMinimized);
            return true;
        }
        if ((states & Qt::WindowMaximized) && !(flags & Qt::WindowMaximizeButtonHint)) {
            if (heldHere_) {
                // The compositor insists on the size it configured; the
                // state is given back once a frame of that size is out.
                refusingMaximize_ = true;
                window_->update();
            } else {
                window_->setWindowState(states & ~Qt::WindowMaximized);
            }
            return true;
        }
        return false;
    case QEvent::UpdateRequest:
        if (refusingMaximize_) {
            // Asked after the frame this request paints, so the compositor
            // has it before the request to be normal again.
            refusingMaximize_ = false;
            QMetaObject::invokeMethod(this, &FixedSizeWindow::GiveBackMaximized,
                                      Qt::QueuedConnection);
        }
        return false;
    default:
        return false;
    }
}

void FixedSizeWindow::WatchNativeWindow() {
    // Qt on Wayland tells the window's widget nothing of a minimize (the
    // compositor never says whether it did): the native window says it was
    // asked. It is made anew when the window changes kind.
    if (QWindow* w = window_->windowHandle())
        connect(w, &QWindow::windowStateChanged, this, &FixedSizeWindow::Asked,
                Qt::UniqueConnection);
}

void FixedSizeWindow::Asked(Qt::WindowState state) {
    if (state != Qt::WindowMinimized || (window_->windowFlags() & Qt::WindowMinimizeButtonHint) ||
        !OnWayland())
        return;
    // Wayland has no request that brings a minimized window back: it is
    // shown anew, once the request has been handled.
    QMetaObject::invokeMethod(
        window_,
        [w = window_] {
            if (!w->isVisible())
                return;
            w->hide();
            w->setWindowState(w->windowState() & ~Qt::WindowMinimized);
            w->show();
        },
        Qt::QueuedConnection);
}

void FixedSizeWindow::GiveBackMaximized() {
    if (QWindow* w = window_->windowHandle())
        w->setWindowStates(w->windowStates() & ~Qt::WindowMaximized);
}

} // namespace vcl
