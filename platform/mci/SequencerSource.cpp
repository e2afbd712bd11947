#include "platform/mci/SequencerSource.h"

#include "platform/mci/ErrorLog.h"
#include "platform/mci/SoundBank.h"

#include <mutex>
#include <string>

namespace mci {

namespace {

constexpr int sampleRate = 44100;
// The longest a sound may ring on after its last event.
constexpr std::uint64_t maxTailFrames = sampleRate;
// No real MIDI file comes near this; anything larger is not worth reading into memory.
constexpr std::uint64_t maxFileBytes = 64ull << 20;

std::string quoted(const std::string& path) {
    return "\"" + path + "\"";
}

// FluidSynth logs to stderr unless told otherwise; its messages are kept instead, so that
// the last error can go into our own message.
std::mutex logMutex;
std::string lastLogError;

void logToLastError(int level, const char* message, void*) {
    if (level <= FLUID_ERR && message != nullptr) {
        std::lock_guard lock(logMutex);
        lastLogError = message;
    }
}

void installLog() {
    static std::once_flag once;
    std::call_once(once, [] {
        for (int level = FLUID_PANIC; level < LAST_LOG_LEVEL; ++level) {
            fluid_set_log_function(level, &logToLastError, nullptr);
        }
    });
}

void clearLastError() {
    std::lock_guard lock(logMutex);
    lastLogError.clear();
}

std::string lastError() {
    std::lock_guard lock(logMutex);
    return lastLogError.empty() ? std::string("no reason given") : lastLogError;
}

} // namespace

ErrorCode SequencerSource::open(InputFile file, std::unique_ptr<SoundSource>& out) {
    installLog();
    const std::string path = file.path();
    std::vector<std::uint8_t> bytes;
    if (ErrorCode e = file.readAll(bytes, maxFileBytes, "a MIDI file")) {
        return e;
    }
    std::string reason;
    std::optional<MidiFile> midi = MidiFile::parse(bytes, reason);
    if (!midi) {
        return ErrorLog::fail(error::BadFile,
                              "The file " + quoted(path) +
                                  " is not a MIDI file, or it is damaged: " + reason);
    }
    const std::vector<std::string> banks = SoundBank::candidates();
    if (banks.empty()) {
        std::string named;
        for (const std::string& bank : SoundBank::missingNamed()) {
            named += (named.empty() ? " (" : ", ") + quoted(bank);
        }
        if (!named.empty()) {
            named += " named for it does not exist)";
        }
        return ErrorLog::fail(error::NoSoundBank, "No sound bank for MIDI playback was found" +
                                                      named + "; " + SoundBank::howToGetOne());
    }

    std::unique_ptr<SequencerSource> source(new SequencerSource(std::move(*midi)));
    clearLastError();
    source->settings_ = new_fluid_settings();
    if (source->settings_ == nullptr) {
        return ErrorLog::fail(error::SynthFailed,
                              "The MIDI synthesizer could not be started (" + lastError() + ")");
    }
    fluid_settings_setnum(source->settings_, "synth.sample-rate", sampleRate);
    // The player's clock is the synthesizer's rendered samples, never the wall clock.
    fluid_settings_setstr(source->settings_, "player.timing-source", "sample");
    // Locking the sound bank into memory fails for ordinary users and is not needed.
    fluid_settings_setint(source->settings_, "synth.lock-memory", 0);
    source->synth_ = new_fluid_synth(source->settings_);
    if (source->synth_ == nullptr) {
        return ErrorLog::fail(error::SynthFailed,
                              "The MIDI synthesizer could not be started (" + lastError() + ")");
    }
    std::string failedBank;
    std::string failure;
    bool loaded = false;
    for (const std::string& bank : banks) {
        clearLastError();
        if (fluid_synth_sfload(source->synth_, bank.c_str(), 1) != FLUID_FAILED) {
            loaded = true;
            break;
        }
        if (failedBank.empty()) {
            failedBank = bank;
            failure = lastError();
        }
    }
    if (!loaded) {
        return ErrorLog::fail(error::SoundBankFailed,
                              "The sound bank " + quoted(failedBank) +
                                  " for MIDI playback could not be loaded (" + failure + "); " +
                                  SoundBank::howToGetOne());
    }
    out = std::move(source);
    return 0;
}

SequencerSource::~SequencerSource() {
    // The player refers to the synthesizer, the synthesizer to the settings.
    if (player_ != nullptr) {
        delete_fluid_player(player_);
    }
    if (synth_ != nullptr) {
        delete_fluid_synth(synth_);
    }
    if (settings_ != nullptr) {
        delete_fluid_settings(settings_);
    }
}

int SequencerSource::rate() const {
    return sampleRate;
}

void SequencerSource::start(std::uint32_t ms) {
    halt();
    player_ = new_fluid_player(synth_);
    if (player_ == nullptr) {
        return; // time still runs, in silence
    }
    fluid_player_add_mem(player_, midi_.smfBytes().data(), midi_.smfBytes().size());
    // A player that has not started takes the seek at once and carries it out with its
    // first events, all tempo changes before the tick included; a seek while playing
    // would not be reliable.
    const std::uint32_t tick = midi_.tickAt(ms);
    if (tick > 0) {
        fluid_player_seek(player_, static_cast<int>(tick));
    }
    fluid_player_play(player_);
}

void SequencerSource::halt() {
    if (player_ != nullptr) {
        delete_fluid_player(player_);
        player_ = nullptr;
    }
    // Deleting the player leaves its voices sounding. The reset comes first:
    // in FluidSynth 2.3 a reset after "all sounds off" lets the notes ring on
    // through their release, so it is the last word that silences them.
    fluid_synth_system_reset(synth_);
    fluid_synth_all_sounds_off(synth_, -1);
}

void SequencerSource::render(float* samples, int frames) {
    fluid_synth_write_float(synth_, frames, samples, 0, 2, samples, 1, 2);
}

bool SequencerSource::tailDone(std::uint64_t framesPastEnd) const {
    return framesPastEnd >= maxTailFrames || fluid_synth_get_active_voice_count(synth_) == 0;
}

} // namespace mci
