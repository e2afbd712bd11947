/*
 * Hands paint and mouse events to whatever callbacks the owner has set; a mouse event with no
 * callback is ignored, so Qt offers it to the parent widget.
 */
#include "platform/vcl/qt/PaintedWidget.h"

#include <QMouseEvent>
#include <QPainter>

namespace vcl {

void PaintedWidget::paintEvent(QPaintEvent*) {
    if (!paint)
        return;
    QPainter p(this);
    paint(p);
}

void PaintedWidget::mousePressEvent(QMouseEvent* e) {
    if (press)
        press(e);
    else
        e->ignore();
}

void PaintedWidget::mouseMoveEvent(QMouseEvent* e) {
    if (move)
        move(e);
    else
        e->ignore();
}

void PaintedWidget::mouseReleaseEvent(QMouseEvent* e) {
    if (release)
        release(e);
    else
        e->ignore();
}

void DrawBevel(QPainter& p, QRect r, bool raised, int width) {
    const QColor light(255, 255, 255), dark(128, 128, 128);
    for (int i = 0; i < width; ++i) {
        p.setPen(raised ? light : dark);
        p.drawLine(r.left(), r.top(), r.right(), r.top());
        p.drawLine(r.left(), r.top(), r.left(), r.bottom());
        p.setPen(raised ? dark : light);
        // Drawn after the top and left lines, so the bottom-left and top-right corners take this
        // colour.
        p.drawLine(r.left(), r.bottom(), r.right(), r.bottom());
        p.drawLine(r.right(), r.top(), r.right(), r.bottom());
        // The next ring lies one pixel further in.
        r.adjust(1, 1, -1, -1);
    }
}

} // namespace vcl
