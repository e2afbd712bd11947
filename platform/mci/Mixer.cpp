#include "platform/mci/Mixer.h"

#include "platform/mci/ErrorLog.h"

#include <SDL2/SDL.h>
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstring>
#include <mutex>
#include <string>
#include <vector>

namespace mci {

namespace {

constexpr int preferredRate = 48000;
// The buffer asked for. SDL's PulseAudio output halves it and keeps four of
// the halves queued in the server (about 46 ms at 44.1 kHz), and that queue
// is what still sounds after a stop: SDL can neither drop it nor close the
// output without first letting two more buffers drain. A larger buffer would
// wake the output's thread less often, but at 2048 the queue alone keeps a
// stopped sound going for 80 ms.
constexpr Uint16 bufferFrames = 1024;

// acquire() and release() come from commands; the count and the device are theirs.
std::mutex openMutex;
int users = 0;
SDL_AudioDeviceID device = 0;
int outputRate = preferredRate;
std::uint32_t latency = 0;
// Written by the output's thread when the last sound ends, read by commands.
std::atomic<bool> running{false};
std::atomic<std::int64_t> idleSinceMs{0};
// The output is closed after this long with nothing playing, and opened again
// at the next play: a paused SDL output still wakes every buffer to send
// silence to the sound server.
constexpr std::int64_t restAfterMs = 2000;

std::int64_t NowMs() {
    return std::chrono::duration_cast<std::chrono::milliseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

// Opens the output at `rate` (any rate the server likes when 0), paused.
SDL_AudioDeviceID OpenOutput(int rate, SDL_AudioSpec& have);

// Read by the output's thread under SDL's device lock, changed only under it.
std::vector<Mixer::Channel*> channels;

std::string failure(const std::string& reason) {
    return "No sound output is available (" + reason +
           "); check that the sound server (PipeWire or PulseAudio) is running";
}

void callback(void*, Uint8* stream, int bytes) {
    auto* out = reinterpret_cast<float*>(stream);
    const int frames = bytes / static_cast<int>(2 * sizeof(float));
    std::memset(stream, 0, static_cast<std::size_t>(bytes));
    bool anyPlaying = false;
    for (Mixer::Channel* channel : channels) {
        if (channel->playing()) {
            channel->mix(out, frames);
            anyPlaying = anyPlaying || channel->playing();
        }
    }
    if (!anyPlaying) {
        // The last sound ended in this buffer: stop calling until a play starts one.
        // SDL takes no lock for this on its own thread.
        running = false;
        idleSinceMs = NowMs();
        SDL_PauseAudioDevice(device, 1);
    }
}

SDL_AudioDeviceID OpenOutput(int rate, SDL_AudioSpec& have) {
    SDL_AudioSpec want{};
    want.freq = rate ? rate : preferredRate;
    if (!rate) {
        // The sound server's own rate, when it tells it: the server then
        // resamples nothing, and a sound at that rate is not resampled at all.
        char* name = nullptr;
        SDL_AudioSpec server{};
        if (SDL_GetDefaultAudioInfo(&name, &server, 0) == 0 && server.freq > 0)
            want.freq = server.freq;
        SDL_free(name);
    }
    want.format = AUDIO_F32SYS;
    want.channels = 2;
    want.samples = bufferFrames;
    want.callback = &callback;
    // The server's own rate is taken the first time, so sounds are resampled
    // once, by their streams; a reopened output keeps the rate they convert to.
    // The mix is asked for in the output's own buffer size, so SDL needs no
    // stream of its own between the mix and the output, and the position
    // steps in the smaller buffers.
    const int allowed =
        SDL_AUDIO_ALLOW_SAMPLES_CHANGE | (rate ? 0 : SDL_AUDIO_ALLOW_FREQUENCY_CHANGE);
    const SDL_AudioDeviceID id = SDL_OpenAudioDevice(nullptr, 0, &want, &have, allowed);
    if (id != 0)
        latency = 2u * have.samples;
    return id;
}

// With openMutex held: replaces an output that the sound server dropped.
ErrorCode ReopenIfLost() {
    if (device == 0 || SDL_GetAudioDeviceStatus(device) != SDL_AUDIO_STOPPED)
        return 0;
    SDL_CloseAudioDevice(device);
    SDL_AudioSpec have{};
    device = OpenOutput(outputRate, have);
    running = false;
    idleSinceMs = NowMs();
    if (device == 0)
        return ErrorLog::fail(error::NoSoundOutput, failure(SDL_GetError()));
    return 0;
}

} // namespace

ErrorCode Mixer::acquire() {
    std::lock_guard guard(openMutex);
    if (users > 0) {
        // An output whose sound server went away is opened afresh for the
        // new sound, so opening the file again is enough to play.
        if (ErrorCode e = ReopenIfLost())
            return e;
        ++users;
        return 0;
    }
    // SDL would otherwise take SIGINT and SIGTERM from the application.
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    SDL_SetHint(SDL_HINT_AUDIO_DEVICE_APP_NAME, "Dalvo Clock");
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        return ErrorLog::fail(error::NoSoundOutput, failure(SDL_GetError()));
    }
    SDL_AudioSpec have{};
    device = OpenOutput(0, have);
    if (device == 0) {
        const std::string reason = SDL_GetError();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return ErrorLog::fail(error::NoSoundOutput, failure(reason));
    }
    outputRate = have.freq;
    running = false;
    idleSinceMs = NowMs();
    users = 1;
    return 0;
}

ErrorCode Mixer::wake() {
    std::lock_guard guard(openMutex);
    if (users == 0)
        return 0;
    if (device != 0)
        return ReopenIfLost();
    SDL_AudioSpec have{};
    device = OpenOutput(outputRate, have);
    if (device == 0)
        return ErrorLog::fail(error::NoSoundOutput, failure(SDL_GetError()));
    running = false;
    return 0;
}

void Mixer::rest() {
    std::lock_guard guard(openMutex);
    if (device == 0 || running || NowMs() - idleSinceMs < restAfterMs)
        return;
    // Nothing has played for a while: the output's thread ends here, and the
    // next play opens the output again.
    SDL_CloseAudioDevice(device);
    device = 0;
}

void Mixer::release() {
    std::lock_guard guard(openMutex);
    if (users == 0 || --users > 0) {
        return;
    }
    // Waits for the output's thread to end.
    if (device != 0)
        SDL_CloseAudioDevice(device);
    device = 0;
    channels.clear();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

void Mixer::add(Channel* channel) {
    lock();
    channels.push_back(channel);
    unlock();
}

void Mixer::remove(Channel* channel) {
    lock();
    channels.erase(std::remove(channels.begin(), channels.end(), channel), channels.end());
    update();
    unlock();
}

// While the output is closed no thread of its own mixes, so there is nothing
// to lock against.
void Mixer::lock() {
    if (device != 0)
        SDL_LockAudioDevice(device);
}

void Mixer::unlock() {
    if (device != 0)
        SDL_UnlockAudioDevice(device);
}

void Mixer::update() {
    const bool anyPlaying = std::any_of(channels.begin(), channels.end(),
                                        [](const Channel* c) { return c->playing(); });
    if (anyPlaying != running) {
        running = anyPlaying;
        if (!anyPlaying)
            idleSinceMs = NowMs();
        if (device != 0)
            SDL_PauseAudioDevice(device, anyPlaying ? 0 : 1);
    }
}

int Mixer::rate() {
    return outputRate;
}

std::uint32_t Mixer::latencyFrames() {
    return latency;
}

bool Mixer::lost() {
    return device != 0 && SDL_GetAudioDeviceStatus(device) == SDL_AUDIO_STOPPED;
}

} // namespace mci
