#include "platform/vcl/qt/FocusMarkedWidget.h"

#include "platform/vcl/qt/QtGlue.h"

#include <QKeyEvent>
#include <QPainter>
#include <QPen>

namespace vcl {

FocusMarkedWidget::FocusMarkedWidget(QWidget* parent) : PaintedWidget(parent) {
    setFocusPolicy(Qt::TabFocus);
}

bool FocusMarkedWidget::FocusMarkShown() const {
    return hasFocus() && mark_;
}

void FocusMarkedWidget::keyPressEvent(QKeyEvent* e) {
    const bool plain = (e->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier;
    // Marked before the key's work, which may take the focus away (a box it
    // opens) and leave the mark to the focus that comes back.
    const bool before = mark_;
    mark_ = true;
    if (plain && key && key(e->key())) {
        update();
        return;
    }
    mark_ = before;
    PaintedWidget::keyPressEvent(e);
}

void FocusMarkedWidget::focusInEvent(QFocusEvent* e) {
    PaintedWidget::focusInEvent(e);
    mark_ = e->reason() == Qt::TabFocusReason || e->reason() == Qt::BacktabFocusReason;
    update();
}

void FocusMarkedWidget::focusOutEvent(QFocusEvent* e) {
    PaintedWidget::focusOutEvent(e);
    mark_ = false;
    update();
}

void DrawFocusMark(QPainter& p, const QRect& r) {
    p.setPen(QPen(ToQColor(clBlack), 1, Qt::DotLine));
    p.setBrush(Qt::NoBrush);
    p.drawRect(r.adjusted(3, 3, -4, -4));
}

} // namespace vcl
