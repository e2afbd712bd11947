#include "platform/vcl/qt/QtGaugePeer.h"

#include "platform/vcl/components/TGauge.h"
#include "platform/vcl/qt/Accessibility.h"
#include "platform/vcl/qt/GaugePicture.h"
#include "platform/vcl/qt/PaintedWidget.h"
#include "platform/vcl/qt/QtGlue.h"

#include <QHelpEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QToolTip>

namespace vcl {

namespace {

// The gauge's widget: a paint box that also takes the arrow keys and shows
// the gauge's tooltip.
class GaugeBox : public PaintedWidget {
public:
    explicit GaugeBox(TGauge& gauge) : gauge_(&gauge) {}
    // The box goes after its gauge: from here on it tells the gauge nothing.
    void Detach() { gauge_ = nullptr; }

    // Whether the tooltip on screen is this gauge's, where it was asked for,
    // and its text.
    bool tipShown = false;
    QPoint tipAt;
    std::string tipText;

    void ShowHint(const std::string& text) {
        tipText = text;
        if (text.empty()) {
            QToolTip::hideText();
            tipShown = false;
            return;
        }
        QToolTip::showText(tipAt, Q(text), this);
        tipShown = true;
    }

protected:
    bool event(QEvent* e) override {
        if (!gauge_)
            return PaintedWidget::event(e);
        if (e->type() == QEvent::ToolTip) {
            tipAt = static_cast<QHelpEvent*>(e)->globalPos();
            ShowHint(gauge_->Hint());
            if (tipShown)
                gauge_->HintCameUp();
            return true;
        }
        if (e->type() == QEvent::Leave)
            tipShown = false;
        // A gauge hidden during a drag gets no release.
        if (e->type() == QEvent::Hide)
            gauge_->CancelDrag();
        if (e->type() == QEvent::Show)
            gauge_->CameOn();
        return PaintedWidget::event(e);
    }
    void keyPressEvent(QKeyEvent* e) override {
        const auto mods = e->modifiers() & ~Qt::KeypadModifier;
        const bool arrow = e->key() == Qt::Key_Left || e->key() == Qt::Key_Right;
        if (!gauge_ || mods != Qt::NoModifier || !arrow ||
            !gauge_->Step(e->key() == Qt::Key_Left ? -1 : 1))
            PaintedWidget::keyPressEvent(e);
    }

private:
    TGauge* gauge_;
};

} // namespace

QtGaugePeer::QtGaugePeer(TGauge& gauge)
    : WidgetPeer(gauge, new GaugeBox(gauge)), gauge_(gauge),
      picture_(std::make_unique<GaugePicture>()) {
    auto* box = static_cast<GaugeBox*>(Widget());
    box->paint = [this](QPainter& painter) {
        ++paints_;
        // Composed already when a value write asked for this paint.
        picture_->Compose(Look(), gauge_.ShownPercent());
        painter.drawImage(0, 0, picture_->Image());
    };
    // It fills its whole rectangle.
    box->setAttribute(Qt::WA_OpaquePaintEvent, true);
    box->setFocusPolicy(Qt::TabFocus);
    box->press = [this, box](QMouseEvent* e) {
        if (!gauge_.Press(e->position().toPoint().x(), e->button() == Qt::LeftButton)) {
            e->ignore();
            return;
        }
        // A click gives the gauge the focus, so the arrow keys go on from there.
        box->setFocus(Qt::MouseFocusReason);
    };
    box->move = [this](QMouseEvent* e) {
        if (e->buttons() & Qt::LeftButton)
            gauge_.DragTo(e->position().toPoint().x());
    };
    box->release = [this](QMouseEvent* e) {
        gauge_.Release(e->position().toPoint().x(), e->button() == Qt::LeftButton);
    };
}

QtGaugePeer::~QtGaugePeer() {
    static_cast<GaugeBox*>(Widget())->Detach();
}

GaugeLook QtGaugePeer::Look() const {
    const QWidget* box = Widget();
    return {box->size(),
            box->devicePixelRatioF(),
            gauge_.BorderStyle() == TBorderStyle::bsSingle,
            gauge_.Kind(),
            ToQColor(gauge_.ForeColor()).rgb(),
            ToQColor(gauge_.BackColor()).rgb(),
            gauge_.ShowText(),
            box->font()};
}

void QtGaugePeer::RepaintNow() {
    Widget()->repaint();
}

void QtGaugePeer::RepaintChange() {
    // A hidden gauge's picture is composed when it is shown.
    QWidget* box = Widget();
    if (!box->isVisible())
        return;
    const QRect changed = picture_->Compose(Look(), gauge_.ShownPercent());
    if (!changed.isEmpty())
        box->repaint(changed);
}

void QtGaugePeer::LayOutPercentages() {
    picture_->LayOutPercentages(Look());
}

void QtGaugePeer::PercentChanged() {
    // A screen reader reads the percentage shown.
    AccessibleValueChanged(Widget(), int(gauge_.PercentDone()));
}

void QtGaugePeer::HintChanged() {
    // A tooltip on screen follows the new text at once.
    auto* box = static_cast<GaugeBox*>(Widget());
    if (box->tipShown && QToolTip::isVisible()) {
        std::string text = gauge_.Hint();
        if (text != box->tipText)
            box->ShowHint(text);
    }
}

bool QtGaugePeer::HintShown() const {
    const auto* box = static_cast<const GaugeBox*>(Widget());
    return box->tipShown && QToolTip::isVisible();
}

bool QtGaugePeer::Showing() const {
    return Widget()->isVisible();
}

std::unique_ptr<GaugePeer> MakeGaugePeer(TGauge& gauge) {
    return std::make_unique<QtGaugePeer>(gauge);
}

} // namespace vcl
