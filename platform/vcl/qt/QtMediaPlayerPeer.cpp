#include "platform/vcl/qt/QtMediaPlayerPeer.h"

#include "platform/mci/Mci.h"
#include "platform/vcl/components/TMediaPlayer.h"
#include "platform/vcl/qt/Accessibility.h"
#include "platform/vcl/qt/FocusMarkedWidget.h"
#include "platform/vcl/qt/MediaPlayerGlyphs.h"
#include "platform/vcl/qt/QtGlue.h"
#include "platform/vcl/qt/SoundMailbox.h"

#include <QMouseEvent>
#include <QPainter>

namespace vcl {

namespace {

// The multimedia layer hands its completion notifications to whatever thread
// ends a play (the sound output's own, at the end of a sound); the mailbox
// queues them to the UI thread, where the strips live. Installed once, on the
// UI thread, when the first strip is made.
void InstallPoster() {
    static const bool installed = [] {
        SoundMailbox& mailbox = SoundMailbox::Instance();
        mci::set_poster([&mailbox](std::function<void()> f) { mailbox.Post(std::move(f)); });
        return true;
    }();
    (void)installed;
}

// A key while the strip has the focus: Left and Right (Up and Down) move the
// focus mark between the buttons, Space or Enter presses the marked one; true
// when it was used.
bool StripKey(TMediaPlayer& player, int key) {
    switch (key) {
    case Qt::Key_Left:
    case Qt::Key_Up:
        return player.MoveFocus(-1);
    case Qt::Key_Right:
    case Qt::Key_Down:
        return player.MoveFocus(1);
    case Qt::Key_Space:
    case Qt::Key_Return:
    case Qt::Key_Enter: {
        const int marked = player.FocusedButton();
        if (marked < 0)
            return false;
        // A button that takes no clicks takes no key either.
        const auto b = static_cast<TMPBtnType>(marked);
        if (player.ButtonEnabled(b))
            player.PressButton(b);
        return true;
    }
    default:
        return false;
    }
}

} // namespace

QtMediaPlayerPeer::QtMediaPlayerPeer(TMediaPlayer& player)
    : WidgetPeer(player, new FocusMarkedWidget), player_(player) {
    InstallPoster();
    auto* box = static_cast<FocusMarkedWidget*>(Widget());
    box->key = [&player](int key) { return StripKey(player, key); };
    box->paint = [this, box](QPainter& p) {
        p.fillRect(box->rect(), ToQColor(clBtnFace));
        for (const TMediaPlayer::Slot& s : player_.Layout()) {
            const QRect r(s.left, 0, s.width, box->height());
            const bool down = DownButton() == int(s.button);
            p.setPen(ToQColor(clBlack));
            p.setBrush(Qt::NoBrush);
            p.drawRect(r.adjusted(0, 0, -1, -1));
            DrawBevel(p, r.adjusted(1, 1, -1, -1), !down, down ? 1 : 2);
            const QRect face = r.adjusted(1, 1, -1, -1).translated(down ? 1 : 0, down ? 1 : 0);
            const GlyphLook look = !player_.ButtonEnabled(s.button)         ? GlyphLook::Disabled
                                   : player_.ColoredButtons().Has(s.button) ? GlyphLook::Colored
                                                                            : GlyphLook::Black;
            DrawMediaGlyph(p, s.button, face, look);
            if (box->FocusMarkShown() && player_.FocusedButton() == int(s.button))
                DrawFocusMark(p, r);
        }
    };
    box->press = [this, box](QMouseEvent* e) {
        if (e->button() != Qt::LeftButton)
            return;
        const QPoint at = e->position().toPoint();
        // A press on a button that takes no clicks is ignored entirely.
        const int b = player_.ButtonAt(at.x(), at.y());
        if (b < 0 || !player_.ButtonEnabled(static_cast<TMPBtnType>(b)))
            return;
        // Qt keeps sending the moves and the release to the pressed widget
        // until the button goes up, which is the capture the strip needs.
        pressed_ = b;
        down_ = true;
        box->update();
    };
    box->move = [this, box](QMouseEvent* e) {
        if (pressed_ < 0)
            return;
        const QPoint at = e->position().toPoint();
        const bool over = player_.ButtonAt(at.x(), at.y()) == pressed_;
        if (over != down_) {
            down_ = over;
            box->update();
        }
    };
    box->release = [this, box](QMouseEvent* e) {
        if (e->button() != Qt::LeftButton || pressed_ < 0)
            return;
        const QPoint at = e->position().toPoint();
        const auto button = static_cast<TMPBtnType>(pressed_);
        const bool over = player_.ButtonAt(at.x(), at.y()) == pressed_;
        pressed_ = -1;
        down_ = false;
        box->update();
        if (over)
            player_.PressButton(button);
    };
}

void QtMediaPlayerPeer::ButtonsEnabledChanged() {
    AccessibleChildrenEnabledChanged(Widget());
}

std::unique_ptr<MediaPlayerPeer> MakeMediaPlayerPeer(TMediaPlayer& player) {
    return std::make_unique<QtMediaPlayerPeer>(player);
}

} // namespace vcl
