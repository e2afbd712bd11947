#pragma once
// The peer of a media-button strip: a paint box worked from the keyboard
// (FocusMarkedWidget) that draws the strip's buttons with their glyphs, raised,
// or sunken while the mouse holds one down over it; it holds the mouse from a
// press on an enabled button to its release, and hands a release over the
// pressed button, or Space or Enter on the marked one, to the strip's
// PressButton, and the arrow keys to its MoveFocus. Its first making installs
// the mailbox (SoundMailbox) that brings the sound layer's answers to the UI
// thread, since no sound is opened before a strip exists.
//
// Lifetime: the paint box goes with the peer.

#include "platform/vcl/components/MediaPlayerPeer.h"
#include "platform/vcl/qt/WidgetPeer.h"

namespace vcl {

class TMediaPlayer;

class QtMediaPlayerPeer : public WidgetPeer, public MediaPlayerPeer {
public:
    explicit QtMediaPlayerPeer(TMediaPlayer& player);

    int DownButton() const override { return down_ ? pressed_ : -1; }
    void ButtonsEnabledChanged() override;

private:
    TMediaPlayer& player_;
    // The pressed button while the mouse is held, and whether it is drawn
    // down (the pointer over it).
    int pressed_ = -1;
    bool down_ = false;
};

} // namespace vcl
