#pragma once

// The multimedia layer: the commands the sound player sends to play a sound file.
//
// Devices. open() picks the device by the file's extension (case-insensitive):
//   waveaudio  .wav .wave .flac .ogg .oga .opus .mp3 .aiff .aif .aifc .au .caf .w64
//              decoded by libsndfile
//   sequencer  .mid .midi .rmi .kar, checked by our own MIDI reader and synthesized by
//              FluidSynth with the first sound bank found (setSoundBankPreference())
// Each open file is a device of its own; a device is never shared, but several may be
// open at once (at most 16) and play together: each has its own stream on the sound
// server, at its sound's own rate and channel layout, and the server mixes them.
// Times are milliseconds for both devices.
//
// Threads. Commands are meant for the UI thread; they are serialised with the output's
// thread by the output's lock, and each returns once the device has carried it out,
// except play() and resume(), which return at once and report their end through Notify.
// Decoding and synthesis run on the output's thread; a stopped or paused device renders
// nothing, and its stream is corked.
//
// Notifications. Every play() or resume() that returns 0 with a Notify calls it exactly
// once, on the UI thread through the poster, with:
//   Successful  the sound played to its end (the device is then stopped at its length)
//   Superseded  a later play() or resume() took over the play
//   Aborted     stop(), seek(), seekToStart() or close() cut it short
//   Failure     the sound server went away while playing (errorText(OutputLost) says so)
// pause() does not end a play: its Notify stays pending until the play is resumed (the
// resume supersedes it), stopped, closed or finished. A command that returns an error
// never calls its Notify. The poster is called from whichever thread ends the play (the
// UI thread inside a command, or the output's thread at the end of the sound), so it must
// be thread-safe, must return at once and must not call into this layer itself. Nothing
// is posted for a device after close() returned for it; a Notify posted before that may
// still run afterwards, so it must not assume the device is still open.
//
// Position. position() is what the listener hears: the stream's own playback time. While
// playing it never decreases and never passes the length; it equals the length once a
// play has finished. seek() and stop() leave the device stopped at the position they
// name or hold, and drop what was queued, so silence follows at once.
//
// A file that gives out while it plays (cut short under it, or a read error) ends its
// play there as a Successful end, with length() shortened to that point.
//
// Lifetime. close() ends the device's stream under the output's lock, so no render can
// reach it any more, and only then frees its decoder or synthesizer. The link to the
// sound server is made with the first open device and ended with the last one. A play
// after the server went away makes a new link, so the next play or open after the server
// is back works.
//
// Errors. Every command returns 0 or one of the codes in mci::error. errorText() gives the
// message of the most recent failure with that code, which names the cause, the file and
// the library's own reason and, where there is one, the fix; it is false for a code the
// layer does not know.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace mci {

using DeviceId = std::uint16_t;  // 0 = none
using ErrorCode = std::uint32_t; // 0 = success

enum class Mode { NotReady, Stopped, Playing, Recording, Seeking, Paused, Open };
enum class DeviceType { WaveAudio, Sequencer };
enum class NotifyResult { Successful, Superseded, Aborted, Failure };

struct Capabilities {
    bool canPlay = false;
    bool canRecord = false;
    bool canEject = false;
    bool hasVideo = false;
    DeviceType type = DeviceType::WaveAudio;
};

namespace error {
inline constexpr ErrorCode InvalidDevice = 1;    // no open device has this identifier
inline constexpr ErrorCode NoFileName = 2;       // open() was given an empty name
inline constexpr ErrorCode UnknownExtension = 3; // no device for the extension
inline constexpr ErrorCode FileNotFound = 4;     // no such file (or folder on its path)
inline constexpr ErrorCode NotAFile = 5;         // a folder, pipe, device node ...
inline constexpr ErrorCode CannotRead = 6;       // permission, I/O error ... (strerror)
inline constexpr ErrorCode BadFile = 7;          // not of its type or damaged
inline constexpr ErrorCode NoSoundBank = 8;      // no sound bank for MIDI found
inline constexpr ErrorCode SoundBankFailed = 9;  // a sound bank exists but won't load
inline constexpr ErrorCode SynthFailed = 10;     // FluidSynth could not be set up
inline constexpr ErrorCode NoSoundOutput = 11;   // no sound server to play to
inline constexpr ErrorCode OutputLost = 12;      // the sound output went away
inline constexpr ErrorCode DeviceBusy = 13;      // too many devices open
inline constexpr ErrorCode OutOfRange = 14;      // seek past the length
inline constexpr ErrorCode NotPaused = 15;       // resume() of a device that is not paused
} // namespace error

// Completion of a play() or resume(); runs on the UI thread through the poster. An empty
// Notify asks for no notification.
using Notify = std::function<void(NotifyResult)>;

// The UI layer installs this once, before the first play: it must run the given function
// later on the UI thread (and may be called from any thread). Without a poster,
// notifications are dropped.
void setPoster(std::function<void(std::function<void()>)> poster);

// The user's choice of sound bank (.sf2/.sf3), tried first at each open of a MIDI file.
// Then come $DALVO_CLOCK_SOUND_BANK, /usr/share/sounds/sf2/default-GM.sf2 and the known
// files of Debian's sound bank packages. An empty path clears the preference.
void setSoundBankPreference(std::string path);

// Opens the file at path (any length the system allows, any characters). Refuses anything
// that is not a regular file without blocking on it. On success id is the new device,
// stopped at position 0; on failure id is 0.
ErrorCode open(const std::string& path, DeviceId& id);
// Stops the sound (a pending play is Aborted), leaves the output, frees the decoder.
ErrorCode close(DeviceId id);
ErrorCode length(DeviceId id, std::uint32_t& ms);
ErrorCode position(DeviceId id, std::uint32_t& ms);
ErrorCode mode(DeviceId id, Mode& mode);
// Stops a play (Aborted) and leaves the device stopped at ms; OutOfRange past the length.
ErrorCode seek(DeviceId id, std::uint32_t ms);
// Stops a play (Aborted) and leaves the device stopped at 0.
ErrorCode seekToStart(DeviceId id);
// Plays from the current position to the end; returns at once. When paused, playing goes
// on from the paused position. At the length it finishes at once (Successful).
ErrorCode play(DeviceId id, Notify notify);
// Pauses a play; the position is held. Nothing happens to a device that is not playing.
ErrorCode pause(DeviceId id);
// Goes on with a paused play; NotPaused when the device is not paused.
ErrorCode resume(DeviceId id, Notify notify);
// Stops a play (Aborted); the device is left stopped where it is.
ErrorCode stop(DeviceId id);
ErrorCode capabilities(DeviceId id, Capabilities& caps);
// The message for a code (see Errors above); false when the code has none.
bool errorText(ErrorCode code, std::string& text);

// Test hook: replaces the built-in list of known sound bank files (the last step of the
// search, default-GM.sf2 included) with paths; std::nullopt restores the built-in list.
void setSoundBankDefaultsForTesting(std::optional<std::vector<std::string>> paths);

} // namespace mci
