/*
 * Turns error codes into readable messages. A failing call hands its code and a specific message
 * to fail and returns the code; text later looks the code up, first among the calling thread's
 * recorded messages, then in a fixed table of general wordings. Since the records are per thread,
 * they need no lock, but a message recorded on one thread is not found from another.
 */
#include "platform/mci/ErrorLog.h"

#include "platform/mci/Mci.h"

#include <map>

namespace mci {

namespace {

struct generic_text {
    error_code code;
    const char* text;
};

// Searched from the top, so the first entry of a code wins; a code without one has words only on a
// thread where it was recorded.
const generic_text generic_texts[] = {
    {error::invalid_device, "The device identifier does not name an open sound device"},
    {error::no_file_name, "No file name was given"},
    {error::unknown_extension, "No sound device plays files of this type"},
    {error::file_not_found, "The file does not exist"},
    {error::not_a_file, "The name is not that of an ordinary file"},
    {error::cannot_read, "The file cannot be read"},
    {error::bad_file, "The file is not a sound file of its type, or it is damaged"},
    {error::no_sound_bank, "No sound bank for MIDI playback was found; install the Debian package "
                           "timgm6mb-soundfont or fluid-soundfont-gm, or name a sound bank file "
                           "as SoundBank= in the [sound] section of the profile"},
    {error::sound_bank_failed, "The sound bank for MIDI playback could not be loaded"},
    {error::synth_failed, "The MIDI synthesizer could not be started"},
    {error::no_sound_output, "No sound output is available; check that the sound server "
                             "(PipeWire or PulseAudio) is running"},
    {error::output_lost, "The sound stopped because the sound server (PipeWire or PulseAudio) "
                         "went away; play it again once the server runs"},
    {error::device_busy, "Too many sounds are open at once; close one first"},
    {error::out_of_range, "The position lies past the end of the sound"},
    {error::not_paused, "The sound is not paused, so it cannot be resumed"},
};

// The calling thread's latest message of each code that failed on it.
std::map<error_code, std::string>& latest() {
    thread_local std::map<error_code, std::string> messages;
    return messages;
}

} // namespace

std::uint32_t error_log::fail(std::uint32_t code, std::string message) {
    // A later failure with the same code replaces the message; those of other codes stay.
    latest()[code] = std::move(message);
    return code;
}

// Reading leaves the record in place, so asking again gives the same answer. On false, out is
// untouched.
bool error_log::text(std::uint32_t code, std::string& out) {
    if (auto it = latest().find(code); it != latest().end()) {
        out = it->second;
        return true;
    }
    for (const generic_text& g : generic_texts) {
        if (g.code == code) {
            out = g.text;
            return true;
        }
    }
    return false;
}

} // namespace mci
