#pragma once
// A media-button strip on the desktop's session bus, as an MPRIS 2 media
// player (org.mpris.MediaPlayer2.NAME), so that a panel's media controls,
// the keyboard's media keys and playerctl work it.
//
// A command from the bus is a press of the matching media button, and as
// the user's input it goes through Dispatch (refused while a modal window or
// a box disables the strip's window): Play,
// Pause, Stop and PlayPause click the button as the mouse does (the strip's
// OnClick first, then its own action, then the buttons follow), and only
// while that button takes clicks; Seek and SetPosition move the sound as a
// seek on the gauge does, keeping its state; OpenUri takes a file:// URI as
// a file dropped on the window (SupportedUriSchemes is "file",
// SupportedMimeTypes what SoundMimeTypes.h lists, and any other URI an
// InvalidArgs error). CanPlay and CanPause are on
// while the buttons take clicks (the protocol wants them on while a sound
// plays, when the play button is off), CanSeek while a sound is open; a change of the state, the
// buttons or the sound is announced with PropertiesChanged, a seek with Seeked.
// Volume is the sound's stream volume on the sound server as the desktop's
// mixer shows it (1 the full level): a write sets it there, and a change in
// the mixer is announced with PropertiesChanged.
// Position is the place the next play starts from: 0 after a sound ran to its
// end (a play then starts again), and a sound stopped at another place than
// the start (a seek moved it there) is Paused, as the desktop shows a Stopped
// one at the start.
//
// Each player has a bus connection of its own, since the players of one
// process share the object path the protocol fixes. Without a session bus
// (no address, or none that answers) there is no player and no error; when
// the name is taken (the program runs twice) the player takes the name with
// ".instance<pid>" appended, as the protocol proposes.
//
// The player learns of the strip's changes as its listener
// (MediaPlayerListener.h) and announces them.
//
// Lifetime: gone before its strip (MediaPlayersOnBus.h lets it go when the
// strip says it is going); the connection is closed when the player goes.

#include "platform/vcl/components/MediaPlayerListener.h"

#include <QDBusMessage>
#include <QObject>
#include <QString>
#include <QVariantMap>

#include <cstdint>
#include <memory>
#include <string>

namespace vcl {

class TMediaPlayer;

class MprisPlayer : public QObject, public MediaPlayerListener {
    Q_OBJECT
public:
    // The player for `strip` under org.mpris.MediaPlayer2.`name`, or nothing
    // when there is no session bus.
    static std::unique_ptr<MprisPlayer> Publish(TMediaPlayer& strip, const std::string& name);
    ~MprisPlayer() override;

    // The bus name taken.
    QString ServiceName() const { return service_; }
    // The strip may have changed what the bus shows: the properties that
    // differ from those last announced are announced.
    void Changed();
    // The strip moved its sound to another place.
    void Seeked();
    void StripChanged(TMediaPlayer&) override { Changed(); }
    void StripSeeked(TMediaPlayer&) override { Seeked(); }

    // What the bus interfaces read and do.
    TMediaPlayer& Strip() const { return strip_; }
    QString PlaybackStatus() const;
    QVariantMap Metadata() const;
    qlonglong PositionUs() const;
    bool CanPlay() const;
    bool CanPause() const;
    bool CanSeek() const;
    void Press(int button);
    void SeekBy(qlonglong offsetUs);
    void SetPositionUs(const QString& trackId, qlonglong positionUs);
    void PlayPause();
    void Pause();
    void Raise();
    // A file URI to open in the strip's window, as a file dropped on it is
    // (OnDropFile), and play; the open comes after the call's answer. Returns
    // what is wrong when it is not taken (not a local file's URI, the window
    // disabled by a dialog or a box), or nothing.
    QString OpenUri(const QString& uri);
    // Sends an answer the bus interfaces made themselves (an error).
    void Reply(const QDBusMessage& reply);

signals:
    void SeekedTo(qlonglong positionUs);

private:
    MprisPlayer(TMediaPlayer& strip, QString connection);
    QString TrackId() const;
    QVariantMap PlayerProperties() const;

    TMediaPlayer& strip_;
    QString connection_;
    QString service_;
    // What was announced last, and the track: a number that grows with each
    // sound opened.
    QVariantMap announced_;
    std::uint16_t device_ = 0;
    int track_ = 0;
};

} // namespace vcl
