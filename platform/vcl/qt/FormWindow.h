#pragma once
// The Qt window behind a TForm. It reports what the user and the window
// manager did (close, move, resize, minimise, activation, keys) to the form,
// whose rules decide what happens; it decides nothing itself.
//
// The keys and the mouse presses of the whole window reach the form before
// any control sees them: the window watches its own native window, through
// which Qt hands every input event on to the control under the pointer or
// with the focus, and the controls' widgets, for an event handed to one of
// them directly.

#include "platform/vcl/qt/FramePlacement.h"

#include <QWidget>

namespace vcl {

class TForm;

class FormWindow : public QWidget {
public:
    explicit FormWindow(TForm* form);
    TForm* Form() const { return form_; }
    // While the window is being rebuilt or placed by the form itself, the
    // moves and resizes it reports are not the user's.
    bool applying = false;

    // Puts the window's frame (its outer top-left corner) at `frame`, with a
    // client area of `client`; `fixed`: the user cannot resize it.
    // FramePlacement.h says how, and which moves are then the user's.
    void SetFrameGeometry(QPoint frame, QSize client, bool fixed);
    // Mapping and hiding the window go past its placement.
    void setVisible(bool visible) override;

protected:
    void closeEvent(QCloseEvent* e) override;
    void moveEvent(QMoveEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;
    void changeEvent(QEvent* e) override;
    bool event(QEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* e) override;
    void showEvent(QShowEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    // Files dropped on the window: FileDrop.h.
    void dragEnterEvent(QDragEnterEvent* e) override;
    void dragMoveEvent(QDragMoveEvent* e) override;
    void dragLeaveEvent(QDragLeaveEvent* e) override;
    void dropEvent(QDropEvent* e) override;
    // Tab and Shift+Tab follow the form's tab order.
    bool focusNextPrevChild(bool next) override;

private:
    TForm* form_;
    FramePlacement placement_;
};

} // namespace vcl
