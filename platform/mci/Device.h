#pragma once

#include "platform/mci/Mci.h"
#include "platform/mci/Mixer.h"
#include "platform/mci/SoundSource.h"

#include <SDL2/SDL_audio.h>
#include <cstdint>
#include <memory>
#include <vector>

namespace mci {

// One open sound: a source (decoder or synthesizer), the stream that converts it to the
// output's rate, the play state, the position and the pending notification.
//
// The state is shared with the output's thread and guarded by the output's lock: every
// command takes it, and mix() runs under it. Time is counted in output frames handed to
// the output, so the position is what the listener hears whatever the source's rate. The
// device decides the end of a play itself: once the frames up to the length and the
// output's latency have been handed over and the source's tail has died away.
//
// Closing: the channel is taken out of the output under its lock (no mix can reach it
// afterwards), then the stream and the source are freed, and the output is released
// (the last sound closes it and ends its thread).
class Device : public Mixer::Channel {
public:
    // Joins the output with source; on failure returns its code and out stays empty.
    static ErrorCode create(std::unique_ptr<SoundSource> source, std::unique_ptr<Device>& out);
    ~Device() override;
    Device(const Device&) = delete;
    Device& operator=(const Device&) = delete;

    // Aborts a pending play, leaves the output, then frees the source.
    void close();

    DeviceType type() const { return type_; }
    std::uint32_t lengthMs() const { return lengthMs_; }
    std::uint32_t positionMs();
    Mode mode();
    ErrorCode seek(std::uint32_t ms);
    ErrorCode play(Notify notify);
    ErrorCode pause();
    ErrorCode resume(Notify notify);
    ErrorCode stop();

    bool playing() const override { return state_ == State::Playing; }
    void mix(float* out, int frames) override;

private:
    enum class State { Stopped, Playing, Paused };

    Device() = default;

    // These run with the output locked.
    ErrorCode playLocked(Notify notify);
    std::uint32_t heardMs() const;
    void halt(NotifyResult result);
    void endPending(NotifyResult result);
    void noticeLostOutput();
    // Renders source frames into the stream until it holds bytes bytes of output.
    bool fill(int bytes);

    std::unique_ptr<SoundSource> source_;
    SDL_AudioStream* stream_ = nullptr;
    bool joined_ = false;
    DeviceType type_ = DeviceType::WaveAudio;
    std::uint32_t lengthMs_ = 0;
    int sourceRate_ = 1;
    int outputRate_ = 1;
    std::vector<float> sourceChunk_;
    std::vector<float> converted_;

    State state_ = State::Stopped;
    // Where a stopped device is; a play starts here.
    std::uint32_t stoppedAtMs_ = 0;
    // The play in progress (playing or paused) started at segmentStartMs_. The source has
    // rendered sourceFrames_ frames since, of which the sound's rest is sourceEnd_; the
    // output has been handed outputFrames_ frames, of which the sound's rest is outputEnd_.
    std::uint32_t segmentStartMs_ = 0;
    std::uint64_t sourceFrames_ = 0;
    std::uint64_t sourceEnd_ = 0;
    std::uint64_t outputFrames_ = 0;
    std::uint64_t outputEnd_ = 0;
    Notify pending_;
};

} // namespace mci
