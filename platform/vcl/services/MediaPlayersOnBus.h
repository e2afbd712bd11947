#pragma once
// The program's media-button strips on the desktop's session bus: each strip
// followed here that has a BusName becomes an MPRIS media player
// (MprisPlayer.h) when its window is first shown, so that no start-up waits
// for the bus, and leaves the bus when the strip goes, before anything of it
// is destroyed. The strips never know of it: it learns of them as their
// listener (MediaPlayerListener.h).
//
// Made at start, once the windows are made and before the first is shown;
// it may go before or after the strips it follows.

#include <memory>
#include <string>
#include <vector>

namespace vcl {

class TApplication;
class TMediaPlayer;

class MediaPlayersOnBus {
public:
    MediaPlayersOnBus();
    // Follows every strip of the application's windows.
    explicit MediaPlayersOnBus(const TApplication& application);
    ~MediaPlayersOnBus();
    MediaPlayersOnBus(const MediaPlayersOnBus&) = delete;
    MediaPlayersOnBus& operator=(const MediaPlayersOnBus&) = delete;

    void Follow(TMediaPlayer& strip);
    // The bus name the strip's player took; empty while it has none (not
    // shown yet, no BusName, or no session bus).
    std::string ServiceOf(const TMediaPlayer& strip) const;

private:
    class Follower;
    std::vector<std::unique_ptr<Follower>> followers_;
};

} // namespace vcl
