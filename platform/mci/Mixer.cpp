#include "platform/mci/Mixer.h"

#include "platform/mci/ErrorLog.h"

#include <SDL2/SDL.h>
#include <algorithm>
#include <cstring>
#include <mutex>
#include <string>
#include <vector>

namespace mci {

namespace {

constexpr int preferredRate = 48000;
// About 21 ms a buffer at 48 kHz: a position that follows the sound closely, few wake-ups.
constexpr Uint16 bufferFrames = 1024;

// acquire() and release() come from commands; the count and the device are theirs.
std::mutex openMutex;
int users = 0;
SDL_AudioDeviceID device = 0;
int outputRate = preferredRate;
std::uint32_t latency = 0;
bool running = false;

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
        SDL_PauseAudioDevice(device, 1);
    }
}

} // namespace

ErrorCode Mixer::acquire() {
    std::lock_guard guard(openMutex);
    if (users > 0) {
        ++users;
        return 0;
    }
    // SDL would otherwise take SIGINT and SIGTERM from the application.
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    SDL_SetHint(SDL_HINT_AUDIO_DEVICE_APP_NAME, "Dalvo Clock");
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        return ErrorLog::fail(error::NoSoundOutput, failure(SDL_GetError()));
    }
    SDL_AudioSpec want{};
    want.freq = preferredRate;
    want.format = AUDIO_F32SYS;
    want.channels = 2;
    want.samples = bufferFrames;
    want.callback = &callback;
    SDL_AudioSpec have{};
    // The server's own rate is taken, so sounds are resampled once, by their streams.
    device = SDL_OpenAudioDevice(nullptr, 0, &want, &have, SDL_AUDIO_ALLOW_FREQUENCY_CHANGE);
    if (device == 0) {
        const std::string reason = SDL_GetError();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return ErrorLog::fail(error::NoSoundOutput, failure(reason));
    }
    outputRate = have.freq;
    latency = 2u * have.samples;
    running = false;
    users = 1;
    return 0;
}

void Mixer::release() {
    std::lock_guard guard(openMutex);
    if (users == 0 || --users > 0) {
        return;
    }
    // Waits for the output's thread to end.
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

void Mixer::lock() {
    SDL_LockAudioDevice(device);
}

void Mixer::unlock() {
    SDL_UnlockAudioDevice(device);
}

void Mixer::update() {
    const bool anyPlaying = std::any_of(channels.begin(), channels.end(),
                                        [](const Channel* c) { return c->playing(); });
    if (anyPlaying != running) {
        running = anyPlaying;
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
