#include "platform/mci/Device.h"

#include "platform/mci/ErrorLog.h"
#include "platform/mci/Poster.h"

#include <algorithm>

namespace mci {

namespace {

// What a synthesizer's release is rendered in once the sound's events are over, so
// that its end is noticed soon after the voices have died.
constexpr std::uint64_t tailChunkMs = 20;

std::uint64_t framesFor(std::uint64_t ms, int rate) {
    return (ms * static_cast<std::uint64_t>(rate) + 999) / 1000;
}

ErrorCode lostOutput() {
    return ErrorLog::fail(error::OutputLost,
                          "The sound stopped because the sound server (PipeWire or "
                          "PulseAudio) went away; play it again once the server runs");
}

} // namespace

ErrorCode Device::create(std::unique_ptr<SoundSource> source, std::shared_ptr<Output> output,
                         std::string title, std::unique_ptr<Device>& out) {
    std::unique_ptr<Device> device(new Device);
    device->type_ = source->type();
    device->lengthMs_ = source->lengthMs();
    device->rate_ = source->rate();
    device->format_.rate = source->rate();
    device->format_.speakers = source->speakers();
    device->format_.title = std::move(title);
    device->source_ = std::move(source);
    device->output_ = std::move(output);
    {
        OutputLock lock(*device->output_);
        if (ErrorCode e =
                device->output_->openStream(device->format_, device.get(), device->stream_)) {
            return e;
        }
    }
    out = std::move(device);
    return 0;
}

Device::~Device() {
    close();
}

void Device::dropStream() {
    if (output_) {
        {
            OutputLock lock(*output_);
            endPending(NotifyResult::Aborted);
            state_ = State::Stopped;
            // After this no call of the stream reaches the device.
            stream_.reset();
        }
        // Outside the lock: the last holder of an output ends its thread.
        output_.reset();
    }
}

void Device::close() {
    std::lock_guard commands(commands_);
    dropStream();
    source_.reset();
}

ErrorCode Device::ensureStream() {
    if (output_) {
        OutputLock lock(*output_);
        if (stream_ && !stream_->failed() && !output_->failed()) {
            return 0;
        }
        // Lost with its server: whatever played has ended.
        if (state_ != State::Stopped) {
            lostOutput();
            stoppedAtMs_ = heardMs();
            state_ = State::Stopped;
            source_->halt();
            endPending(NotifyResult::Failure);
        }
    }
    dropStream();
    std::shared_ptr<Output> output;
    if (ErrorCode e = Output::acquire(output)) {
        return e;
    }
    std::unique_ptr<Stream> stream;
    {
        OutputLock lock(*output);
        if (ErrorCode e = output->openStream(format_, this, stream)) {
            stream.reset();
            return e;
        }
        stream_ = std::move(stream);
    }
    output_ = std::move(output);
    return 0;
}

std::uint32_t Device::heardMs() {
    if (state_ == State::Stopped || !stream_) {
        return state_ == State::Stopped ? stoppedAtMs_ : segmentStartMs_;
    }
    const std::uint64_t ms =
        segmentStartMs_ + stream_->heardFrames() * 1000 / static_cast<std::uint64_t>(rate_);
    return static_cast<std::uint32_t>(std::min<std::uint64_t>(ms, lengthMs_));
}

void Device::endPending(NotifyResult result) {
    if (pending_) {
        Poster::post(std::move(pending_), result);
        pending_ = nullptr;
    }
}

// Ends the play in progress, leaving the device stopped where the listener is.
void Device::halt(NotifyResult result) {
    if (state_ == State::Stopped) {
        return;
    }
    stoppedAtMs_ = heardMs();
    state_ = State::Stopped;
    if (stream_) {
        stream_->stop();
    }
    source_->halt();
    endPending(result);
}

std::uint32_t Device::lengthMs() {
    std::lock_guard commands(commands_);
    if (!output_) {
        return lengthMs_;
    }
    OutputLock lock(*output_);
    return lengthMs_;
}

std::uint32_t Device::positionMs() {
    std::lock_guard commands(commands_);
    if (!output_) {
        return stoppedAtMs_;
    }
    OutputLock lock(*output_);
    return heardMs();
}

Mode Device::mode() {
    std::lock_guard commands(commands_);
    if (!output_) {
        return Mode::Stopped;
    }
    OutputLock lock(*output_);
    switch (state_) {
    case State::Playing:
        return Mode::Playing;
    case State::Paused:
        return Mode::Paused;
    case State::Stopped:
        break;
    }
    return Mode::Stopped;
}

ErrorCode Device::seek(std::uint32_t ms) {
    std::lock_guard commands(commands_);
    if (!output_) {
        if (ms > lengthMs_) {
            return ErrorLog::fail(error::OutOfRange, "The position " + std::to_string(ms) +
                                                         " ms lies past the end of the sound (" +
                                                         std::to_string(lengthMs_) + " ms)");
        }
        stoppedAtMs_ = ms;
        return 0;
    }
    OutputLock lock(*output_);
    if (ms > lengthMs_) {
        return ErrorLog::fail(error::OutOfRange, "The position " + std::to_string(ms) +
                                                     " ms lies past the end of the sound (" +
                                                     std::to_string(lengthMs_) + " ms)");
    }
    halt(NotifyResult::Aborted);
    stoppedAtMs_ = ms;
    return 0;
}

ErrorCode Device::play(Notify notify) {
    std::lock_guard commands(commands_);
    if (ErrorCode e = ensureStream()) {
        return e;
    }
    OutputLock lock(*output_);
    return playLocked(std::move(notify));
}

ErrorCode Device::playLocked(Notify notify) {
    endPending(NotifyResult::Superseded);
    if (state_ == State::Stopped) {
        if (stoppedAtMs_ >= lengthMs_) {
            // Nothing is left to play: the play is over as soon as it began.
            Poster::post(std::move(notify), NotifyResult::Successful);
            return 0;
        }
        segmentStartMs_ = stoppedAtMs_;
        sourceFrames_ = 0;
        sourceEnd_ = framesFor(lengthMs_ - segmentStartMs_, rate_);
        draining_ = false;
        source_->start(segmentStartMs_);
        state_ = State::Playing;
        pending_ = std::move(notify);
        stream_->start();
    } else {
        // From a pause, the source and the queue are where they were left: the very next
        // frame follows.
        const bool paused = state_ == State::Paused;
        state_ = State::Playing;
        pending_ = std::move(notify);
        if (paused) {
            stream_->resume();
        }
    }
    if (stream_->failed()) {
        state_ = State::Stopped;
        stoppedAtMs_ = segmentStartMs_;
        source_->halt();
        pending_ = nullptr;
        return lostOutput();
    }
    return 0;
}

ErrorCode Device::pause() {
    std::lock_guard commands(commands_);
    if (!output_) {
        return 0;
    }
    OutputLock lock(*output_);
    if (state_ == State::Playing) {
        state_ = State::Paused;
        stream_->pause();
    }
    return 0;
}

ErrorCode Device::resume(Notify notify) {
    std::lock_guard commands(commands_);
    if (!output_) {
        return ErrorLog::fail(error::NotPaused, "The sound is not paused, so it cannot be resumed");
    }
    OutputLock lock(*output_);
    if (state_ != State::Paused) {
        return ErrorLog::fail(error::NotPaused, "The sound is not paused, so it cannot be resumed");
    }
    return playLocked(std::move(notify));
}

ErrorCode Device::stop() {
    std::lock_guard commands(commands_);
    if (!output_) {
        return 0;
    }
    OutputLock lock(*output_);
    halt(NotifyResult::Aborted);
    return 0;
}

std::size_t Device::fill(float* samples, std::size_t frames) {
    if (state_ != State::Playing || draining_) {
        return 0;
    }
    if (sourceFrames_ < sourceEnd_) {
        std::size_t n =
            static_cast<std::size_t>(std::min<std::uint64_t>(frames, sourceEnd_ - sourceFrames_));
        source_->render(samples, static_cast<int>(n));
        if (const std::optional<std::uint64_t> sound = source_->endedEarly()) {
            // The file gave out before its length: the sound ends there, and so does the
            // length.
            if (*sound < sourceEnd_) {
                sourceEnd_ = std::max(*sound, sourceFrames_);
                const std::uint64_t ms =
                    segmentStartMs_ + sourceEnd_ * 1000 / static_cast<std::uint64_t>(rate_);
                lengthMs_ = static_cast<std::uint32_t>(std::min<std::uint64_t>(ms, lengthMs_));
                n = static_cast<std::size_t>(sourceEnd_ - sourceFrames_);
            }
        }
        sourceFrames_ += n;
        if (n > 0) {
            return n;
        }
    }
    // The sound's frames are all written; whatever still rings after them follows.
    if (source_->tailDone(sourceFrames_ - sourceEnd_)) {
        draining_ = true;
        stream_->drain();
        return 0;
    }
    const auto n =
        static_cast<std::size_t>(std::min<std::uint64_t>(frames, framesFor(tailChunkMs, rate_)));
    source_->render(samples, static_cast<int>(n));
    sourceFrames_ += n;
    return n;
}

void Device::drained() {
    state_ = State::Stopped;
    stoppedAtMs_ = lengthMs_;
    source_->halt();
    endPending(NotifyResult::Successful);
}

void Device::failed() {
    if (state_ == State::Stopped) {
        return;
    }
    lostOutput();
    stoppedAtMs_ = heardMs();
    state_ = State::Stopped;
    source_->halt();
    endPending(NotifyResult::Failure);
}

} // namespace mci
