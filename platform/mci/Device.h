#pragma once

#include "platform/mci/AudioOutput.h"
#include "platform/mci/Mci.h"
#include "platform/mci/SoundSource.h"

#include <cstdint>
#include <memory>

namespace mci {

// One open sound: a source (decoder or synthesizer) and the output that plays it, with
// the play state, the position and the pending notification.
//
// The state is shared with the output's thread and guarded by the output's lock: every
// command takes it, and render() runs under it. The device decides the end of a play
// itself, from the frames it rendered: once the frames up to the length and the output's
// latency have been handed over and the source's tail has died away, the play is over.
//
// Order of destruction: the output is closed first (its thread ends), then the source is
// freed, so no render can touch a freed decoder or synthesizer.
class Device {
public:
    // Opens the output for source; on failure returns its code and out stays empty.
    static ErrorCode create(std::unique_ptr<SoundSource> source, std::unique_ptr<Device>& out);
    ~Device();
    Device(const Device&) = delete;
    Device& operator=(const Device&) = delete;

    // Aborts a pending play, closes the output, then frees the source.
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

private:
    enum class State { Stopped, Playing, Paused };

    Device() = default;
    static void renderThunk(void* self, float* samples, int frames);
    void render(float* samples, int frames);

    // These run with the output locked.
    ErrorCode playLocked(Notify notify);
    std::uint32_t heardMs() const;
    void halt(NotifyResult result);
    void endPending(NotifyResult result);
    void noticeLostOutput();

    std::unique_ptr<SoundSource> source_;
    AudioOutput output_;
    DeviceType type_ = DeviceType::WaveAudio;
    std::uint32_t lengthMs_ = 0;
    int rate_ = 1;

    State state_ = State::Stopped;
    // Where a stopped device is; a play starts here.
    std::uint32_t stoppedAtMs_ = 0;
    // The play in progress (playing or paused) started at segmentStartMs_ and has handed
    // rendered_ frames to the output; the sound ends after endFrames_ of them.
    std::uint32_t segmentStartMs_ = 0;
    std::uint64_t rendered_ = 0;
    std::uint64_t endFrames_ = 0;
    Notify pending_;
};

} // namespace mci
