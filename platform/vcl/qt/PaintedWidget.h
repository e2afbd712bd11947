#pragma once
// A plain widget that the painted controls (label, image, panel, speed
// button, gauge, media buttons) draw on and take the mouse through.

#include <QWidget>

#include <functional>

class QPainter;
class QMouseEvent;

namespace vcl {

class PaintedWidget : public QWidget {
public:
    explicit PaintedWidget(QWidget* parent = nullptr) : QWidget(parent) {}
    std::function<void(QPainter&)> paint;
    std::function<void(QMouseEvent*)> press, move, release;

protected:
    void paintEvent(QPaintEvent*) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
};

// Draws the raised or sunken three-dimensional edge of a button or panel.
void DrawBevel(QPainter& p, QRect r, bool raised, int width = 1);

} // namespace vcl
