#pragma once

// The multimedia layer: the commands the sound player sends to play a sound file.
//
// Devices. open() picks the device by the file's extension (case-insensitive):
//   waveaudio  .wav .wave .flac .ogg .oga .opus .mp3 .aiff .aif .aifc .au .caf .w64
//              decoded by libsndfile
//   sequencer  .mid .midi .rmi .kar, checked by our own MIDI reader and synthesized by
//              FluidSynth with the first sound bank found (set_sound_bank_preference())
// Each open file is a device of its own; a device is never shared, but several may be
// open at once (at most 16) and play together: each has its own stream on the sound
// server, at its sound's own rate and channel layout, and the server mixes them.
// Times are milliseconds for both devices.
//
// Threads. Three threads share the work, whatever the number of devices: the caller's (the
// UI thread), one sound thread and the sound output's one thread, with one link to the
// sound server for every device (both clock windows' players share them).
//   - Commands may come from any thread; those on one device are carried out one at a
//     time, and each returns once the device has carried it out, except play() and
//     resume(), which return at once and report their end through their notify handler.
//     A command takes the output's lock, which the output's thread only holds to hand
//     queued frames to the server, so no command ever waits for a render or a decode,
//     nor for the server's answer about a stream (Output.h); only the link to the server
//     is awaited, by the open that makes it.
//   - The sound thread owns every device's decoder or synthesizer: it alone positions,
//     renders, halts and destroys them, told by a queue of commands, and renders each
//     playing sound ahead of its stream (SoundThread.h).
//   - The output's thread takes what the sound thread queued and gives it to the server,
//     and notices the end of a drain and the loss of the server (Output.h).
// A paused device renders nothing new, and its stream is corked. A stopped one has the
// start of its next play, from where it stands, rendered ahead once (a decoded sound as
// far as its queue holds, a synthesized one its first 20 ms), so that a play finds its
// first frames queued; its stream is corked and plays none of them until the play.
//
// Notifications. Every play() or resume() that returns 0 with a notify handler calls it exactly
// once, on the UI thread through the poster, with:
//   successful  the sound played to its end (the device is then stopped at its length)
//   superseded  a later play() or resume() took over the play
//   aborted     stop(), seek(), seek_to_start() or close() cut it short
//   failure     the sound server went away while playing (error_text(output_lost) says so)
// pause() does not end a play: its notify handler stays pending until the play is resumed (the
// resume supersedes it), stopped, closed or finished. A command that returns an error
// never calls its notify handler. The poster is called from whichever thread ends the play (the
// calling thread inside a command, or the output's thread at the end of the sound), so it must
// be thread-safe, must return at once and must not call into this layer itself. Nothing
// is posted for a device after close() returned for it; a notify handler posted before that may
// still run afterwards, so it must not assume the device is still open.
//
// Position. position() is what the listener hears: the stream's own playback time. While
// playing it never decreases and never passes the length; it equals the length once a
// play has finished. seek() and stop() leave the device stopped at the position they
// name or hold, and drop what was queued, so silence follows at once.
//
// A file that gives out while it plays (cut short under it, or a read error) ends its
// play there as a successful end, with length() shortened to that point.
//
// Lifetime. close() ends the device's stream under the output's lock, so no fill can
// reach it any more, and only then has the sound thread free its decoder or synthesizer,
// once done with the slice it may be rendering: close() does not wait for that. At the
// program's exit the devices still open are closed, and what was closed is freed, before
// the rest of the program's state goes. The link
// to the sound server is made with the first open device and ended with the last one. A play after
// the server went away makes a new link, so the next play or open after the server is back works.
//
// A command that races close() of its device on another thread is either carried out
// before the close (and a play it began is aborted by it) or refused with invalid_device
// after it; it never reaches the closed device's output or its freed decoder.
//
// Errors. Every command returns 0 or one of the codes in mci::error. error_text() gives the
// message of the calling thread's most recent failure with that code, which names the
// cause, the file and the library's own reason and, where there is one, the fix; asked
// right after the call that failed, it is that call's own message, whatever fails on
// other threads or devices. It is false for a code the layer does not know.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace mci {

using device_id = std::uint16_t;  // 0 = none
using error_code = std::uint32_t; // 0 = success

enum class device_mode { stopped, playing, paused };
enum class device_type { wave_audio, sequencer };
enum class notify_result { successful, superseded, aborted, failure };

struct device_capabilities {
    bool can_play = false;
    bool can_record = false;
    bool can_eject = false;
    bool has_video = false;
    device_type type = device_type::wave_audio;
};

namespace error {
inline constexpr error_code invalid_device = 1;    // no open device has this identifier
inline constexpr error_code no_file_name = 2;      // open() was given an empty name
inline constexpr error_code unknown_extension = 3; // no device for the extension
inline constexpr error_code file_not_found = 4;    // no such file (or folder on its path)
inline constexpr error_code not_a_file = 5;        // a folder, pipe, device node ...
inline constexpr error_code cannot_read = 6;       // permission, I/O error ... (strerror)
inline constexpr error_code bad_file = 7;          // not of its type or damaged
inline constexpr error_code no_sound_bank = 8;     // no sound bank for MIDI found
inline constexpr error_code sound_bank_failed = 9; // a sound bank exists but won't load
inline constexpr error_code synth_failed = 10;     // FluidSynth could not be set up
inline constexpr error_code no_sound_output = 11;  // no sound server to play to
inline constexpr error_code output_lost = 12;      // the sound output went away
inline constexpr error_code device_busy = 13;      // too many devices open
inline constexpr error_code out_of_range = 14;     // seek past the length
inline constexpr error_code not_paused = 15;       // resume() of a device that is not paused
} // namespace error

// Completion of a play() or resume(); runs on the UI thread through the poster. An empty
// notify handler asks for no notification.
using notify_handler = std::function<void(notify_result)>;

// The UI layer installs this once, before the first play: it must run the given function
// later on the UI thread (and may be called from any thread). Without a poster,
// notifications are dropped.
void set_poster(std::function<void(std::function<void()>)> poster);

// The user's choice of sound bank (.sf2/.sf3), tried first at each open of a MIDI file.
// Then come $DALVO_CLOCK_SOUND_BANK, /usr/share/sounds/sf2/default-GM.sf2 and the known
// files of Debian's sound bank packages. An empty path clears the preference.
void set_sound_bank_preference(std::string path);

// Opens the file at path (any length the system allows, any characters). Refuses anything
// that is not a regular file without blocking on it. On success id is the new device,
// stopped at position 0; on failure id is 0.
error_code open(const std::string& path, device_id& id);
// Stops the sound (a pending play is aborted), leaves the output, frees the decoder.
error_code close(device_id id);
error_code length(device_id id, std::uint32_t& ms);
error_code position(device_id id, std::uint32_t& ms);
error_code mode(device_id id, device_mode& mode);
// Stops a play (aborted) and leaves the device stopped at ms; out_of_range past the length.
error_code seek(device_id id, std::uint32_t ms);
// Stops a play (aborted) and leaves the device stopped at 0.
error_code seek_to_start(device_id id);
// Plays from the current position to the end; returns at once. When paused, playing goes
// on from the paused position. At the length it finishes at once (successful).
error_code play(device_id id, notify_handler notify);
// Pauses a play; the position is held. Nothing happens to a device that is not playing.
error_code pause(device_id id);
// Goes on with a paused play; not_paused when the device is not paused.
error_code resume(device_id id, notify_handler notify);
// Stops a play (aborted); the device is left stopped where it is.
error_code stop(device_id id);
// The device's volume as the desktop's mixer shows it (1 the full level), and a new one
// for it on the sound server (from 0 up to 1.5, the most a mixer offers).
error_code volume(device_id id, double& level);
error_code set_volume(device_id id, double level);
// changed runs on the UI thread, through the poster, whenever the mixer changes the
// device's volume; an empty one watches no more.
error_code watch_volume(device_id id, std::function<void()> changed);
// asked runs on the UI thread, through the poster, when the sound server asks the device's
// sound to pause (true: a call takes the sound for a while) or to go on (false).
error_code watch_pause_requests(device_id id, std::function<void(bool pause)> asked);
error_code capabilities(device_id id, device_capabilities& caps);
// The message for a code (see Errors above); false when the code has none.
bool error_text(error_code code, std::string& text);
// The extensions open() takes (Devices above), lower case and without the dot.
std::vector<std::string> supported_extensions();
// Returns once the decoder or synthesizer (and the file) of every device closed before the
// call is freed: close() leaves that to the sound thread, after the slice it may be
// rendering. For a program that counts what it holds, never needed to play.
void wait_for_closed_sounds();

// Test hook: replaces the built-in list of known sound bank files (the last step of the
// search, default-GM.sf2 included) with paths; std::nullopt restores the built-in list.
void set_sound_bank_defaults_for_testing(std::optional<std::vector<std::string>> paths);

} // namespace mci
