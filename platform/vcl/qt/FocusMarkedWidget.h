#pragma once
// A painted widget the keyboard works: Tab gives it the focus (a click never
// does), it takes the keys pressed with no modifier held while it has the
// focus, and it says when its focus mark is to be drawn. The mark shows once
// the keyboard is in use here, as on the desktop the layouts come from: from a
// focus by Tab or Backtab, or from a key the widget took, until it loses the
// focus.

#include "platform/vcl/qt/PaintedWidget.h"

#include <functional>

class QPainter;
class QRect;

namespace vcl {

class FocusMarkedWidget : public PaintedWidget {
public:
    explicit FocusMarkedWidget(QWidget* parent = nullptr);
    // A key (Qt's key code) pressed with no modifier held while the widget
    // has the focus; true when it was used.
    std::function<bool(int)> key;
    // Whether the focus mark is drawn now.
    bool FocusMarkShown() const;

protected:
    void keyPressEvent(QKeyEvent* e) override;
    void focusInEvent(QFocusEvent* e) override;
    void focusOutEvent(QFocusEvent* e) override;

private:
    bool mark_ = false;
};

// Draws the focus mark, a dotted frame, inside a button's rectangle `r`.
void DrawFocusMark(QPainter& p, const QRect& r);

} // namespace vcl
