#pragma once
// What a top-level window of fixed size does about the states it does not
// take: it offers no maximize, and the About box and the message boxes no
// minimize either, yet a window manager or a title bar may ask for them.
//
// On Wayland Qt's own title bar draws maximize and minimize buttons on every
// window. A click on maximize has the compositor configure the window at
// the whole screen's size, which a window Qt holds at a fixed size cannot
// take: the compositor then ends the connection. So on Wayland the window is
// held at its size here instead of by Qt: it takes the maximized size for
// one frame and then asks to be normal again, which the compositor answers
// with the window's own size. Wayland has no request that brings a
// minimized window back, so a window that offers no minimize and is
// minimized anyway is shown anew at once.
//
// Elsewhere the window keeps Qt's fixed size (the window manager learns
// from it that the window cannot be resized), and a maximize or minimize it
// does not offer is taken back.

#include <QObject>
#include <QSize>

class QWidget;

namespace vcl {

class FixedSizeWindow : public QObject {
public:
    // Holds `window` at `size`; an empty size lets it go (it may be resized).
    static void Hold(QWidget* window, QSize size);
    // A dialog that Qt made of fixed size (a message box, once shown) is held
    // at that size as above.
    static void HoldAsQtSized(QWidget* dialog);

protected:
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    explicit FixedSizeWindow(QWidget* window);
    static FixedSizeWindow* Of(QWidget* window);
    void WatchNativeWindow();
    void Asked(Qt::WindowState state);
    void GiveBackMaximized();
    void TakeOverQtSize();

    QWidget* window_;
    QSize size_;
    // Held by this object rather than by Qt (Wayland).
    bool heldHere_ = false;
    bool refusingMaximize_ = false;
    // The size is the one Qt chose for the dialog.
    bool qtSized_ = false;
};

} // namespace vcl
