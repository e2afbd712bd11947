/*
 * Turns mouse and key events on a FocusMarkedWidget into presses of a speed button, and paints the
 * button to match. The press, move and release functions keep down_ in step with the mouse and ask
 * for a repaint; the paint function draws from down_ and the button's own state. A key goes
 * straight to Press and leaves down_ alone.
 */
#include "platform/vcl/qt/SpeedButtonPeer.h"

#include "platform/vcl/components/TSpeedButton.h"
#include "platform/vcl/qt/FocusMarkedWidget.h"
#include "platform/vcl/qt/QtGlue.h"

#include <QIcon>
#include <QMouseEvent>
#include <QPainter>

#include <optional>

namespace vcl {

SpeedButtonPeer::SpeedButtonPeer(TSpeedButton& button) : WidgetPeer(button, new FocusMarkedWidget) {
    auto* box = static_cast<FocusMarkedWidget*>(Widget());
    // Space or Enter presses it while it has the focus.
    box->key = [&button](int key) {
        if (key != Qt::Key_Space && key != Qt::Key_Return && key != Qt::Key_Enter)
            return false;
        button.Press();
        return true;
    };
    // The folder glyph is read from the resources once, at its first paint;
    // the icon keeps its drawn sizes and looks from then on.
    box->paint = [this, &button, box, folder = std::optional<QIcon>()](QPainter& p) mutable {
        const QRect r = box->rect();
        p.fillRect(r, ToQColor(clBtnFace));
        p.setPen(ToQColor(clBlack));
        p.drawRect(r.adjusted(0, 0, -1, -1));
        DrawBevel(p, r.adjusted(1, 1, -1, -1), !down_, down_ ? 1 : 2);
        // The glyph or caption moves one pixel right and down while the button is held: in a
        // button 25 wide the 16-pixel glyph starts at x 5, or at 6 when held.
        const QRect face = r.translated(down_ ? 1 : 0, down_ ? 1 : 0);
        if (box->FocusMarkShown())
            DrawFocusMark(p, r);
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
        // Sliding off with the left mouse button held raises the button, and sliding back sinks it
        // again; comparing with down_ saves a repaint for a move that changes nothing.
        if ((e->buttons() & Qt::LeftButton) && over != down_) {
            down_ = over;
            box->update();
        }
    };
    box->release = [this, &button, box](QMouseEvent* e) {
        if (e->button() != Qt::LeftButton)
            return;
        const bool over = box->rect().contains(e->position().toPoint());
        // Raised before Press runs, so a handler that opens a window of its own doesn't leave the
        // button painted sunken behind it.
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
