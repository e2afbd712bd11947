#pragma once
// What learns of a media-button strip's changes without the strip knowing
// it: the desktop's media players on the bus (MediaPlayersOnBus.h) listen to
// the strips this way. A listener is told, on the UI thread, in the order the
// listeners were added; one may remove itself or another while it is told.
//
// Lifetime: a listener removes itself before it goes, or lets go of the
// strip when told that the strip is going.

namespace vcl {

class TMediaPlayer;

class MediaPlayerListener {
public:
    virtual ~MediaPlayerListener() = default;
    // The strip's window is about to be shown for the first time.
    virtual void StripShown(TMediaPlayer&) {}
    // What the strip plays, its mode, its buttons or its volume may have
    // changed.
    virtual void StripChanged(TMediaPlayer&) {}
    // The strip moved its sound to another place; StripChanged follows.
    virtual void StripSeeked(TMediaPlayer&) {}
    // The strip is being destroyed: the listener is removed from here on.
    virtual void StripGoing(TMediaPlayer&) {}
};

} // namespace vcl
