#include "platform/mci/ErrorLog.h"

#include "platform/mci/Mci.h"

#include <map>
#include <mutex>

namespace mci {

namespace {

struct GenericText {
    ErrorCode code;
    const char* text;
};

const GenericText genericTexts[] = {
    {error::InvalidDevice, "The device identifier does not name an open sound device"},
    {error::NoFileName, "No file name was given"},
    {error::UnknownExtension, "No sound device plays files of this type"},
    {error::FileNotFound, "The file does not exist"},
    {error::NotAFile, "The name is not that of an ordinary file"},
    {error::CannotRead, "The file cannot be read"},
    {error::BadFile, "The file is not a sound file of its type, or it is damaged"},
    {error::NoSoundBank, "No sound bank for MIDI playback was found; install the Debian package "
                         "timgm6mb-soundfont or fluid-soundfont-gm, or name a sound bank file "
                         "as SoundBank= in the [sound] section of the profile"},
    {error::SoundBankFailed, "The sound bank for MIDI playback could not be loaded"},
    {error::SynthFailed, "The MIDI synthesizer could not be started"},
    {error::NoSoundOutput, "No sound output is available; check that the sound server "
                           "(PipeWire or PulseAudio) is running"},
    {error::OutputLost, "The sound output stopped working"},
    {error::DeviceBusy, "Too many sounds are open at once; close one first"},
    {error::OutOfRange, "The position lies past the end of the sound"},
    {error::NotPaused, "The sound is not paused, so it cannot be resumed"},
};

std::mutex mutex;
std::map<ErrorCode, std::string>& latest() {
    static std::map<ErrorCode, std::string> messages;
    return messages;
}

} // namespace

std::uint32_t ErrorLog::fail(std::uint32_t code, std::string message) {
    std::lock_guard lock(mutex);
    latest()[code] = std::move(message);
    return code;
}

bool ErrorLog::text(std::uint32_t code, std::string& out) {
    std::lock_guard lock(mutex);
    if (auto it = latest().find(code); it != latest().end()) {
        out = it->second;
        return true;
    }
    for (const GenericText& g : genericTexts) {
        if (g.code == code) {
            out = g.text;
            return true;
        }
    }
    return false;
}

} // namespace mci
