#include "platform/vcl/qt/SpeedButtonPeer.h"

#include "platform/vcl/components/TSpeedButton.h"
#include "platform/vcl/qt/PaintedWidget.h"
#include "platform/vcl/qt/QtGlue.h"

#include <QIcon>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPen>

#include <optional>

namespace vcl {

namespace {
// The button's widget: a paint box that is pressed by Space or Enter while
// it has the focus, and drawn again when it gains or loses it.
class SpeedBox : public PaintedWidget {
public:
    std::function<void()> pressed;
    bool mark = false;

protected:
    void keyPressEvent(QKeyEvent* e) override {
        const bool plain = (e->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier;
        if (plain && pressed &&
            (e->key() == Qt::Key_Space || e->key() == Qt::Key_Return ||
             e->key() == Qt::Key_Enter)) {
            mark = true;
            update();
            pressed();
        } else {
            PaintedWidget::keyPressEvent(e);
        }
    }
    void focusInEvent(QFocusEvent* e) override {
        PaintedWidget::focusInEvent(e);
        // The focus mark shows once the keyboard is in use here, as on the
        // desktop the layouts come from.
        mark = e->reason() == Qt::TabFocusReason || e->reason() == Qt::BacktabFocusReason;
        update();
    }
    void focusOutEvent(QFocusEvent* e) override {
        PaintedWidget::focusOutEvent(e);
        mark = false;
        update();
    }
};
} // namespace

SpeedButtonPeer::SpeedButtonPeer(TSpeedButton& button) : WidgetPeer(button, new SpeedBox) {
    auto* box = static_cast<SpeedBox*>(Widget());
    box->setFocusPolicy(Qt::TabFocus);
    box->pressed = [&button] { button.Press(); };
    // The folder glyph is read from the resources once, at its first paint;
    // the icon keeps its drawn sizes and looks from then on.
    box->paint = [this, &button, box, folder = std::optional<QIcon>()](QPainter& p) mutable {
        const QRect r = box->rect();
        p.fillRect(r, ToQColor(clBtnFace));
        p.setPen(ToQColor(clBlack));
        p.drawRect(r.adjusted(0, 0, -1, -1));
        DrawBevel(p, r.adjusted(1, 1, -1, -1), !down_, down_ ? 1 : 2);
        const QRect face = r.translated(down_ ? 1 : 0, down_ ? 1 : 0);
        if (box->hasFocus() && box->mark) {
            p.setPen(QPen(ToQColor(clBlack), 1, Qt::DotLine));
            p.drawRect(r.adjusted(3, 3, -4, -4));
        }
        if (button.ShowsFolder()) {
            if (!folder)
                folder.emplace(":/art/folder.png");
            const QSize size(16, 16);
            QRect at(QPoint(0, 0), size);
            at.moveCenter(face.center());
            p.drawPixmap(at, folder->pixmap(size, box->devicePixelRatioF(),
                                            button.Enabled() ? QIcon::Normal : QIcon::Disabled));
            return;
        }
        p.setFont(box->font());
        p.setPen(ToQColor(button.Enabled() ? button.Font().Color : clGray));
        p.drawText(face, Qt::AlignCenter | Qt::TextShowMnemonic, PlainCaption(button.Caption()));
    };
    box->press = [this, box](QMouseEvent* e) {
        if (e->button() != Qt::LeftButton)
            return;
        down_ = true;
        box->update();
    };
    box->move = [this, box](QMouseEvent* e) {
        const bool over = box->rect().contains(e->position().toPoint());
        if ((e->buttons() & Qt::LeftButton) && over != down_) {
            down_ = over;
            box->update();
        }
    };
    box->release = [this, &button, box](QMouseEvent* e) {
        if (e->button() != Qt::LeftButton)
            return;
        const bool over = box->rect().contains(e->position().toPoint());
        down_ = false;
        box->update();
        if (over)
            button.Press();
    };
}

void SpeedButtonPeer::CaptionChanged(const std::string& caption) {
    Repaint();
    WidgetPeer::CaptionChanged(caption);
}

std::unique_ptr<ControlPeer> MakeSpeedButtonPeer(TSpeedButton& button) {
    return std::make_unique<SpeedButtonPeer>(button);
}

} // namespace vcl
