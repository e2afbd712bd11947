#include "platform/mci/AudioOutput.h"

#include "platform/mci/ErrorLog.h"

#include <SDL2/SDL.h>
#include <mutex>
#include <string>

namespace mci {

namespace {

// SDL's init and quit are not thread-safe; the count is ours so that the subsystem goes
// away with the last output even if something else in the process uses SDL too.
std::mutex subsystemMutex;
int subsystemUsers = 0;

bool acquireSubsystem(std::string& reason) {
    std::lock_guard lock(subsystemMutex);
    if (subsystemUsers == 0) {
        // SDL would otherwise take over SIGINT and SIGTERM from the application.
        SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
        SDL_SetHint(SDL_HINT_AUDIO_DEVICE_APP_NAME, "Dalvo Clock");
        if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
            reason = SDL_GetError();
            return false;
        }
    }
    ++subsystemUsers;
    return true;
}

void releaseSubsystem() {
    std::lock_guard lock(subsystemMutex);
    if (--subsystemUsers == 0) {
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }
}

// About 25 ms a buffer: short enough for a position that follows the sound closely,
// long enough to cost few wake-ups.
Uint16 bufferFrames(int rate) {
    Uint16 frames = 64;
    while (frames < 4096 && frames * 40 < rate) {
        frames = static_cast<Uint16>(frames * 2);
    }
    return frames;
}

} // namespace

AudioOutput::~AudioOutput() {
    close();
}

ErrorCode AudioOutput::open(int rate, int channels, Render render, void* user) {
    close();
    std::string reason;
    if (!acquireSubsystem(reason)) {
        return ErrorLog::fail(error::NoSoundOutput,
                              "No sound output is available (" + reason +
                                  "); check that the sound server (PipeWire or PulseAudio) "
                                  "is running");
    }
    subsystemHeld_ = true;
    render_ = render;
    user_ = user;
    rate_ = rate;
    channels_ = channels;

    SDL_AudioSpec want{};
    want.freq = rate;
    want.format = AUDIO_F32SYS;
    want.channels = static_cast<Uint8>(channels);
    want.samples = bufferFrames(rate);
    want.callback = &AudioOutput::callback;
    want.userdata = this;
    SDL_AudioSpec have{};
    // No changes allowed: SDL converts rate and channels for the server, so the render
    // function always gets what it was opened for.
    device_ = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
    if (device_ == 0) {
        reason = SDL_GetError();
        close();
        return ErrorLog::fail(error::NoSoundOutput,
                              "No sound output could be opened (" + reason +
                                  "); check that the sound server (PipeWire or PulseAudio) "
                                  "is running");
    }
    latencyFrames_ = 2u * have.samples;
    return 0;
}

void AudioOutput::close() {
    if (device_ != 0) {
        // SDL_CloseAudioDevice waits for the output's thread to end.
        SDL_CloseAudioDevice(device_);
        device_ = 0;
    }
    if (subsystemHeld_) {
        subsystemHeld_ = false;
        releaseSubsystem();
    }
}

void AudioOutput::lock() {
    if (device_ != 0) {
        SDL_LockAudioDevice(device_);
    }
}

void AudioOutput::unlock() {
    if (device_ != 0) {
        SDL_UnlockAudioDevice(device_);
    }
}

void AudioOutput::setPaused(bool paused) {
    if (device_ != 0) {
        SDL_PauseAudioDevice(device_, paused ? 1 : 0);
    }
}

bool AudioOutput::lost() const {
    return device_ != 0 && SDL_GetAudioDeviceStatus(device_) == SDL_AUDIO_STOPPED;
}

void AudioOutput::callback(void* self, Uint8* stream, int bytes) {
    auto* output = static_cast<AudioOutput*>(self);
    const int frames = bytes / static_cast<int>(sizeof(float)) / output->channels_;
    output->render_(output->user_, reinterpret_cast<float*>(stream), frames);
}

} // namespace mci
