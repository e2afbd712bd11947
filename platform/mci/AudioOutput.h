#pragma once

#include "platform/mci/Mci.h"

#include <SDL2/SDL_audio.h>
#include <cstdint>

namespace mci {

// One SDL audio output device in callback mode, 32-bit float samples, interleaved.
//
// SDL's audio subsystem is initialised with the first open output and shut down with the
// last one. The render function is called on SDL's own thread with the output locked;
// lock() taken by a command therefore waits for a render in progress to finish and keeps
// the next one from starting. A new output starts paused.
class AudioOutput {
public:
    // Fills frames frames of channels() interleaved samples.
    using Render = void (*)(void* user, float* samples, int frames);

    AudioOutput() = default;
    ~AudioOutput();
    AudioOutput(const AudioOutput&) = delete;
    AudioOutput& operator=(const AudioOutput&) = delete;

    // Opens an output at rate frames a second; SDL converts to what the sound server
    // takes. On failure records and returns NoSoundOutput with SDL's reason.
    ErrorCode open(int rate, int channels, Render render, void* user);
    // Ends the output's thread and releases the device; no render runs afterwards.
    void close();

    void lock();
    void unlock();
    // A paused output calls no render and plays silence. Callable from a render, too.
    void setPaused(bool paused);
    // True when the sound server went away under an open output.
    bool lost() const;

    int rate() const { return rate_; }
    int channels() const { return channels_; }
    // Frames handed to the output that the listener has not heard yet, at most: the
    // buffer being played and the one queued behind it.
    std::uint32_t latencyFrames() const { return latencyFrames_; }

private:
    static void callback(void* self, Uint8* stream, int bytes);

    SDL_AudioDeviceID device_ = 0;
    bool subsystemHeld_ = false;
    Render render_ = nullptr;
    void* user_ = nullptr;
    int rate_ = 0;
    int channels_ = 0;
    std::uint32_t latencyFrames_ = 0;
};

} // namespace mci
