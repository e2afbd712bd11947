#include "platform/mci/Device.h"

#include "platform/mci/ErrorLog.h"
#include "platform/mci/Poster.h"

#include <algorithm>
#include <cstring>
#include <mutex>

namespace mci {

namespace {

// Holds the output's lock for the scope of a command.
class OutputLock {
public:
    explicit OutputLock(AudioOutput& output) : output_(output) { output_.lock(); }
    ~OutputLock() { output_.unlock(); }
    OutputLock(const OutputLock&) = delete;
    OutputLock& operator=(const OutputLock&) = delete;

private:
    AudioOutput& output_;
};

} // namespace

ErrorCode Device::create(std::unique_ptr<SoundSource> source, std::unique_ptr<Device>& out) {
    std::unique_ptr<Device> device(new Device);
    device->type_ = source->type();
    device->lengthMs_ = source->lengthMs();
    device->rate_ = source->rate();
    device->source_ = std::move(source);
    // The output is opened last, when everything it renders from is in place.
    if (ErrorCode e = device->output_.open(device->rate_, device->source_->channels(),
                                           &Device::renderThunk, device.get())) {
        return e;
    }
    out = std::move(device);
    return 0;
}

Device::~Device() {
    close();
}

void Device::close() {
    {
        OutputLock lock(output_);
        endPending(NotifyResult::Aborted);
        state_ = State::Stopped;
    }
    // The output's thread ends here; only then may the source go.
    output_.close();
    source_.reset();
}

std::uint32_t Device::heardMs() const {
    if (state_ == State::Stopped) {
        return stoppedAtMs_;
    }
    const std::uint64_t latency = output_.latencyFrames();
    const std::uint64_t heard = rendered_ > latency ? rendered_ - latency : 0;
    const std::uint64_t ms = segmentStartMs_ + heard * 1000 / static_cast<std::uint64_t>(rate_);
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
    source_->halt();
    output_.setPaused(true);
    endPending(result);
}

void Device::noticeLostOutput() {
    if (state_ == State::Playing && output_.lost()) {
        halt(NotifyResult::Failure);
    }
}

std::uint32_t Device::positionMs() {
    OutputLock lock(output_);
    noticeLostOutput();
    return heardMs();
}

Mode Device::mode() {
    OutputLock lock(output_);
    noticeLostOutput();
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
    if (ms > lengthMs_) {
        return ErrorLog::fail(error::OutOfRange, "The position " + std::to_string(ms) +
                                                     " ms lies past the end of the sound (" +
                                                     std::to_string(lengthMs_) + " ms)");
    }
    OutputLock lock(output_);
    halt(NotifyResult::Aborted);
    stoppedAtMs_ = ms;
    return 0;
}

ErrorCode Device::play(Notify notify) {
    OutputLock lock(output_);
    return playLocked(std::move(notify));
}

ErrorCode Device::playLocked(Notify notify) {
    noticeLostOutput();
    if (output_.lost()) {
        return ErrorLog::fail(error::OutputLost,
                              "The sound output stopped working; open the file again");
    }
    endPending(NotifyResult::Superseded);
    if (state_ == State::Stopped) {
        if (stoppedAtMs_ >= lengthMs_) {
            // Nothing is left to play: the play is over as soon as it began.
            Poster::post(std::move(notify), NotifyResult::Successful);
            return 0;
        }
        segmentStartMs_ = stoppedAtMs_;
        rendered_ = 0;
        const std::uint64_t remainingMs = lengthMs_ - segmentStartMs_;
        endFrames_ = (remainingMs * static_cast<std::uint64_t>(rate_) + 999) / 1000;
        source_->start(segmentStartMs_);
    }
    state_ = State::Playing;
    pending_ = std::move(notify);
    output_.setPaused(false);
    return 0;
}

ErrorCode Device::pause() {
    OutputLock lock(output_);
    if (state_ == State::Playing) {
        // The source stays where it is: a resume goes on with the very next frame.
        state_ = State::Paused;
        output_.setPaused(true);
    }
    return 0;
}

ErrorCode Device::resume(Notify notify) {
    OutputLock lock(output_);
    if (state_ != State::Paused) {
        return ErrorLog::fail(error::NotPaused, "The sound is not paused, so it cannot be resumed");
    }
    return playLocked(std::move(notify));
}

ErrorCode Device::stop() {
    OutputLock lock(output_);
    halt(NotifyResult::Aborted);
    return 0;
}

void Device::renderThunk(void* self, float* samples, int frames) {
    static_cast<Device*>(self)->render(samples, frames);
}

void Device::render(float* samples, int frames) {
    if (state_ != State::Playing) {
        std::memset(samples, 0,
                    sizeof(float) * static_cast<std::size_t>(frames) *
                        static_cast<std::size_t>(output_.channels()));
        return;
    }
    source_->render(samples, frames);
    rendered_ += static_cast<std::uint64_t>(frames);
    // The play is over once the listener has heard the last frame of the sound and
    // whatever still rings after it has died away.
    if (rendered_ >= endFrames_ + output_.latencyFrames() &&
        source_->tailDone(rendered_ - endFrames_)) {
        state_ = State::Stopped;
        stoppedAtMs_ = lengthMs_;
        source_->halt();
        output_.setPaused(true);
        endPending(NotifyResult::Successful);
    }
}

} // namespace mci
