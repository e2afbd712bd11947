#include "platform/mci/Device.h"

#include "platform/mci/ErrorLog.h"
#include "platform/mci/Poster.h"

#include <SDL2/SDL.h>
#include <algorithm>

namespace mci {

namespace {

// Source frames rendered at a time.
constexpr int chunkFrames = 1024;

// Holds the output's lock for the scope of a command.
class OutputLock {
public:
    OutputLock() { Mixer::lock(); }
    ~OutputLock() { Mixer::unlock(); }
    OutputLock(const OutputLock&) = delete;
    OutputLock& operator=(const OutputLock&) = delete;
};

std::uint64_t framesFor(std::uint64_t ms, int rate) {
    return (ms * static_cast<std::uint64_t>(rate) + 999) / 1000;
}

} // namespace

ErrorCode Device::create(std::unique_ptr<SoundSource> source, std::unique_ptr<Device>& out) {
    std::unique_ptr<Device> device(new Device);
    device->type_ = source->type();
    device->lengthMs_ = source->lengthMs();
    device->sourceRate_ = source->rate();
    const int channels = source->channels();
    device->source_ = std::move(source);
    // The output is joined last, when everything it mixes from is in place.
    if (ErrorCode e = Mixer::acquire()) {
        return e;
    }
    device->joined_ = true;
    device->outputRate_ = Mixer::rate();
    device->stream_ = SDL_NewAudioStream(AUDIO_F32SYS, static_cast<Uint8>(channels),
                                         device->sourceRate_, AUDIO_F32SYS, 2, device->outputRate_);
    if (device->stream_ == nullptr) {
        return ErrorLog::fail(error::NoSoundOutput,
                              std::string("The sound cannot be converted for the output (") +
                                  SDL_GetError() + ")");
    }
    device->sourceChunk_.resize(static_cast<std::size_t>(chunkFrames * channels));
    Mixer::add(device.get());
    out = std::move(device);
    return 0;
}

Device::~Device() {
    close();
}

void Device::close() {
    if (!joined_) {
        return;
    }
    if (stream_ != nullptr) {
        {
            OutputLock lock;
            endPending(NotifyResult::Aborted);
            state_ = State::Stopped;
        }
        // After this no mix reaches the device; only then may its parts go.
        Mixer::remove(this);
        SDL_FreeAudioStream(stream_);
        stream_ = nullptr;
    }
    source_.reset();
    joined_ = false;
    Mixer::release();
}

std::uint32_t Device::heardMs() const {
    if (state_ == State::Stopped) {
        return stoppedAtMs_;
    }
    const std::uint64_t latency = Mixer::latencyFrames();
    const std::uint64_t heard = outputFrames_ > latency ? outputFrames_ - latency : 0;
    const std::uint64_t ms =
        segmentStartMs_ + heard * 1000 / static_cast<std::uint64_t>(outputRate_);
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
    Mixer::update();
    endPending(result);
}

void Device::noticeLostOutput() {
    if (state_ == State::Playing && Mixer::lost()) {
        halt(NotifyResult::Failure);
    }
}

std::uint32_t Device::positionMs() {
    OutputLock lock;
    noticeLostOutput();
    return heardMs();
}

Mode Device::mode() {
    OutputLock lock;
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
    OutputLock lock;
    halt(NotifyResult::Aborted);
    stoppedAtMs_ = ms;
    return 0;
}

ErrorCode Device::play(Notify notify) {
    OutputLock lock;
    return playLocked(std::move(notify));
}

ErrorCode Device::playLocked(Notify notify) {
    noticeLostOutput();
    if (Mixer::lost()) {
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
        const std::uint64_t remainingMs = lengthMs_ - segmentStartMs_;
        sourceFrames_ = 0;
        sourceEnd_ = framesFor(remainingMs, sourceRate_);
        outputFrames_ = 0;
        outputEnd_ = framesFor(remainingMs, outputRate_);
        SDL_AudioStreamClear(stream_);
        source_->start(segmentStartMs_);
    }
    // From a pause, the source and the stream are where they were left: the very next
    // frame follows.
    state_ = State::Playing;
    pending_ = std::move(notify);
    Mixer::update();
    return 0;
}

ErrorCode Device::pause() {
    OutputLock lock;
    if (state_ == State::Playing) {
        state_ = State::Paused;
        Mixer::update();
    }
    return 0;
}

ErrorCode Device::resume(Notify notify) {
    OutputLock lock;
    if (state_ != State::Paused) {
        return ErrorLog::fail(error::NotPaused, "The sound is not paused, so it cannot be resumed");
    }
    return playLocked(std::move(notify));
}

ErrorCode Device::stop() {
    OutputLock lock;
    halt(NotifyResult::Aborted);
    return 0;
}

bool Device::fill(int bytes) {
    while (SDL_AudioStreamAvailable(stream_) < bytes) {
        source_->render(sourceChunk_.data(), chunkFrames);
        sourceFrames_ += chunkFrames;
        if (SDL_AudioStreamPut(stream_, sourceChunk_.data(),
                               static_cast<int>(sourceChunk_.size() * sizeof(float))) != 0) {
            return false;
        }
    }
    return true;
}

void Device::mix(float* out, int frames) {
    const int bytes = frames * 2 * static_cast<int>(sizeof(float));
    converted_.resize(static_cast<std::size_t>(frames) * 2);
    int got = 0;
    if (fill(bytes)) {
        got = SDL_AudioStreamGet(stream_, converted_.data(), bytes);
    }
    const int samples = std::max(got, 0) / static_cast<int>(sizeof(float));
    for (int i = 0; i < samples; ++i) {
        out[i] += converted_[static_cast<std::size_t>(i)];
    }
    outputFrames_ += static_cast<std::uint64_t>(frames);
    // The play is over once the listener has heard the last frame of the sound and
    // whatever still rings after it has died away.
    const std::uint64_t pastEnd = sourceFrames_ > sourceEnd_ ? sourceFrames_ - sourceEnd_ : 0;
    if (outputFrames_ >= outputEnd_ + Mixer::latencyFrames() && source_->tailDone(pastEnd)) {
        state_ = State::Stopped;
        stoppedAtMs_ = lengthMs_;
        source_->halt();
        endPending(NotifyResult::Successful);
    }
}

} // namespace mci
