#pragma once

#include "platform/mci/Mci.h"
#include "platform/mci/Output.h"
#include "platform/mci/SoundSource.h"

#include <cstdint>
#include <memory>
#include <mutex>
#include <string>

namespace mci {

// One open sound: a source (decoder or synthesizer), its own stream on the sound output,
// the play state, the position and the pending notification.
//
// The state is shared with the output's thread and guarded by the output's lock: every
// command takes it, and the stream's calls into the device (fill, drained, failed) come
// under it. The position is the stream's heard frames, so it is what the listener hears.
// The device decides the end of a play itself: once the frames up to the length (and the
// source's tail) have been written, the stream is drained, and the play is over when the
// listener has heard the last of them.
//
// A stream whose sound server went away ends its play as a Failure; the next play makes
// a new stream, on a new link to the server if need be.
class Device : private StreamClient {
public:
    // Joins output with source; on failure returns its code and out stays empty.
    static ErrorCode create(std::unique_ptr<SoundSource> source, std::shared_ptr<Output> output,
                            std::string title, std::unique_ptr<Device>& out);
    ~Device() override;
    Device(const Device&) = delete;
    Device& operator=(const Device&) = delete;

    // Aborts a pending play, closes the stream, then frees the source.
    void close();

    DeviceType type() const { return type_; }
    std::uint32_t lengthMs();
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

    // StreamClient: called by the output's thread with the output locked.
    std::size_t fill(float* samples, std::size_t frames) override;
    void drained() override;
    void failed() override;

    // With the output locked.
    ErrorCode playLocked(Notify notify);
    std::uint32_t heardMs();
    void halt(NotifyResult result);
    void endPending(NotifyResult result);
    // Without the output locked: a working stream for a play, made afresh when the one
    // there was lost with its sound server.
    ErrorCode ensureStream();
    void dropStream();

    // Commands come from one thread at a time; this keeps a stream being replaced from
    // another command's view.
    std::mutex commands_;
    std::unique_ptr<SoundSource> source_;
    std::shared_ptr<Output> output_;
    std::unique_ptr<Stream> stream_;
    StreamFormat format_;
    DeviceType type_ = DeviceType::WaveAudio;
    std::uint32_t lengthMs_ = 0;
    int rate_ = 1;

    State state_ = State::Stopped;
    // Where a stopped device is; a play starts here.
    std::uint32_t stoppedAtMs_ = 0;
    // The play in progress (playing or paused) started at segmentStartMs_. The source has
    // rendered sourceFrames_ frames since, of which the sound's rest is sourceEnd_.
    std::uint32_t segmentStartMs_ = 0;
    std::uint64_t sourceFrames_ = 0;
    std::uint64_t sourceEnd_ = 0;
    bool draining_ = false;
    std::uint32_t lastHeardMs_ = 0;
    Notify pending_;
};

} // namespace mci
