#include "platform/mci/Device.h"

#include "platform/mci/ErrorLog.h"
#include "platform/mci/OutputLock.h"
#include "platform/mci/Poster.h"

#include <algorithm>

namespace mci {

namespace {

// How far the sound thread renders ahead of the stream: more than the stream asks for at
// a time, so that a request of the server finds its frames queued, and for a decoded
// sound more than the stream holds on the server, so that a new stretch, held corked
// until the server wants no more, finds what the server takes already rendered instead
// of waiting for the sound thread slice by slice.
constexpr std::uint64_t kQueueMs = 400;
constexpr std::uint64_t kQueueBeyondStreamMs = 200;
// How long a new stretch may stay corked while its queue fills (stream_format).
constexpr std::uint64_t kSynthStartHoldMs = 15;
constexpr std::uint64_t kDecodedStartHoldMs = 250;

// Rounds up so that a part of a frame still counts: 1 ms at 44100 gives 45099 / 1000 = 45 frames,
// not 44.
std::uint64_t frames_for(std::uint64_t ms, int rate) {
    return (ms * static_cast<std::uint64_t>(rate) + 999) / 1000;
}

error_code lost_output() {
    return error_log::fail(error::output_lost,
                           "The sound stopped because the sound server (PipeWire or "
                           "PulseAudio) went away; play it again once the server runs");
}

} // namespace

error_code sound_device::create(std::unique_ptr<sound_source> source,
                                std::shared_ptr<output> output, std::string title,
                                std::unique_ptr<sound_device>& out) {
    std::unique_ptr<sound_device> device(new sound_device);
    device->type_ = source->type();
    device->length_ms_ = source->length_ms();
    device->rate_ = source->rate();
    device->format_.rate = source->rate();
    device->format_.speakers = source->speakers();
    device->format_.title = std::move(title);
    // A decoded sound waits for the server's buffer to fill, however long a busy machine
    // keeps the sound thread from its core: a start cut short of it on a sink that
    // renders ahead (or one woken from suspend) loses its first milliseconds. The
    // guard only keeps a thread that never comes from holding the play up for good.
    device->format_.start_hold_ms =
        source->type() == device_type::sequencer ? kSynthStartHoldMs : kDecodedStartHoldMs;
    // A decoder renders a second of sound in a millisecond or so, so the queue holds what
    // the stream takes at its start; a synthesizer renders only a few times faster than
    // real time, and the start goes on with what it has after the hold, so its queue stays
    // short and the sound thread is not kept busy rendering far ahead at every play.
    const std::uint64_t queue_ms =
        source->type() == device_type::sequencer
            ? kQueueMs
            : std::max<std::uint64_t>(kQueueMs, output->stream_buffer_ms() + kQueueBeyondStreamMs);
    device->queue_ = std::make_shared<sound_queue>(
        source->channels(), static_cast<std::size_t>(frames_for(queue_ms, source->rate())));
    device->renderer_ = sound_thread::acquire();
    device->waker_ = std::make_shared<waker>();
    device->waker_->device = device.get();
    device->slot_ =
        device->renderer_->add(std::move(source), device->queue_, [waker = device->waker_] {
            std::lock_guard hold(waker->mutex);
            if (waker->device)
                waker->device->wake_stream();
        });
    device->output_ = std::move(output);
    {
        output_lock lock(*device->output_);
        if (error_code e =
                device->output_->open_stream(device->format_, device.get(), device->stream_))
            return e;
        device->prime();
    }
    out = std::move(device);
    return 0;
}

sound_device::~sound_device() {
    close();
}

void sound_device::drop_stream() {
    std::lock_guard link(link_);
    if (output_) {
        {
            output_lock lock(*output_);
            end_pending(notify_result::aborted);
            if (state_ != state::stopped)
                halt_source();
            state_ = state::stopped;
            // After this no call of the stream reaches the device.
            stream_.reset();
        }
        // Outside the lock: the last holder of an output ends its thread.
        output_.reset();
    }
}

void sound_device::close() {
    std::lock_guard commands(commands_);
    if (closed_)
        return;
    closed_ = true;
    drop_stream();
    // A wake in progress ends before this returns; it waits only for the output's lock,
    // which nothing renders under. After it no wake reaches the device.
    if (waker_) {
        std::lock_guard hold(waker_->mutex);
        waker_->device = nullptr;
    }
    // The source goes on the sound thread once it is done with its slice; the queue and
    // the wake stay with the slot till then.
    if (renderer_) {
        renderer_->remove(slot_);
        renderer_.reset();
    }
}

void sound_device::halt_source() {
    ++generation_;
    queue_->reset(generation_);
    renderer_->halt(slot_);
    primed_ms_.reset();
}

void sound_device::prime() {
    if (state_ != state::stopped || stopped_at_ms_ >= length_ms_ || primed_ms_ == stopped_at_ms_)
        return;
    ++generation_;
    queue_->reset(generation_);
    renderer_->start(slot_, generation_, stopped_at_ms_,
                     frames_for(length_ms_ - stopped_at_ms_, rate_), length_ms_,
                     type_ != device_type::sequencer);
    primed_ms_ = stopped_at_ms_;
}

void sound_device::wake_stream() {
    std::lock_guard link(link_);
    if (!output_)
        return;
    output_lock lock(*output_);
    if (stream_)
        stream_->wake();
}

error_code sound_device::refused() {
    return error_log::fail(error::invalid_device, "The sound device has been closed");
}

error_code sound_device::ensure_stream() {
    if (output_) {
        output_lock lock(*output_);
        if (stream_ && !stream_->failed() && !output_->failed())
            return 0;
        // Lost with its server: whatever played has ended.
        if (state_ != state::stopped) {
            stopped_at_ms_ = heard_ms();
            state_ = state::stopped;
            halt_source();
            end_pending(notify_result::failure);
        }
    }
    drop_stream();
    std::shared_ptr<output> output;
    if (error_code e = output::acquire(output))
        return e;
    std::unique_ptr<stream> stream;
    {
        output_lock lock(*output);
        if (error_code e = output->open_stream(format_, this, stream)) {
            stream.reset();
            return e;
        }
        if (volume_set_)
            stream->set_volume(volume_);
    }
    std::lock_guard link(link_);
    output_lock lock(*output);
    stream_ = std::move(stream);
    output_ = std::move(output);
    return 0;
}

// Adds the frames heard to the start of the segment: from 2000 ms, 66150 frames at 44100 give 2000
// + 1500 = 3500 ms. The cap matters because the frames of the tail lie past the length.
std::uint32_t sound_device::heard_ms() {
    if (state_ == state::stopped || !stream_)
        return state_ == state::stopped ? stopped_at_ms_ : segment_start_ms_;
    const std::uint64_t ms =
        segment_start_ms_ + stream_->heard_frames() * 1000 / static_cast<std::uint64_t>(rate_);
    return static_cast<std::uint32_t>(std::min<std::uint64_t>(ms, length_ms_));
}

void sound_device::end_pending(notify_result result) {
    if (pending_) {
        poster::post(std::move(pending_), result);
        // Cleared by hand, because a move need not leave the handler empty.
        pending_ = nullptr;
    }
}

// Ends the play in progress, leaving the device stopped where the listener is.
void sound_device::halt(notify_result result) {
    if (state_ == state::stopped)
        return;
    stopped_at_ms_ = heard_ms();
    state_ = state::stopped;
    if (stream_)
        stream_->stop();
    halt_source();
    end_pending(result);
}

error_code sound_device::type(device_type& type) {
    std::lock_guard commands(commands_);
    if (closed_)
        return refused();
    type = type_;
    return 0;
}

error_code sound_device::length_ms(std::uint32_t& ms) {
    std::lock_guard commands(commands_);
    if (closed_)
        return refused();
    if (!output_) {
        ms = length_ms_;
        return 0;
    }
    output_lock lock(*output_);
    ms = length_ms_;
    return 0;
}

error_code sound_device::position_ms(std::uint32_t& ms) {
    std::lock_guard commands(commands_);
    if (closed_)
        return refused();
    if (!output_) {
        ms = stopped_at_ms_;
        return 0;
    }
    output_lock lock(*output_);
    ms = heard_ms();
    return 0;
}

error_code sound_device::mode(device_mode& mode) {
    std::lock_guard commands(commands_);
    if (closed_)
        return refused();
    mode = device_mode::stopped;
    if (!output_)
        return 0;
    output_lock lock(*output_);
    switch (state_) {
    case state::playing:
        mode = device_mode::playing;
        break;
    case state::paused:
        mode = device_mode::paused;
        break;
    case state::stopped:
        break;
    }
    return 0;
}

error_code sound_device::seek(std::uint32_t ms) {
    std::lock_guard commands(commands_);
    if (closed_)
        return refused();
    if (!output_) {
        if (ms > length_ms_) {
            return error_log::fail(error::out_of_range, "The position " + std::to_string(ms) +
                                                            " ms lies past the end of the sound (" +
                                                            std::to_string(length_ms_) + " ms)");
        }
        stopped_at_ms_ = ms;
        return 0;
    }
    output_lock lock(*output_);
    if (ms > length_ms_) {
        return error_log::fail(error::out_of_range, "The position " + std::to_string(ms) +
                                                        " ms lies past the end of the sound (" +
                                                        std::to_string(length_ms_) + " ms)");
    }
    halt(notify_result::aborted);
    stopped_at_ms_ = ms;
    prime();
    return 0;
}

error_code sound_device::play(notify_handler notify) {
    std::lock_guard commands(commands_);
    if (closed_)
        return refused();
    if (error_code e = ensure_stream())
        return e;
    output_lock lock(*output_);
    return play_locked(std::move(notify));
}

error_code sound_device::play_locked(notify_handler notify) {
    end_pending(notify_result::superseded);
    if (state_ == state::stopped) {
        if (stopped_at_ms_ >= length_ms_) {
            // Nothing is left to play: the play is over as soon as it began.
            poster::post(std::move(notify), notify_result::successful);
            return 0;
        }
        segment_start_ms_ = stopped_at_ms_;
        draining_ = false;
        if (primed_ms_ == segment_start_ms_) {
            // What the sound thread rendered ahead is this play's start.
            renderer_->go(slot_, generation_);
        } else {
            ++generation_;
            queue_->reset(generation_);
            renderer_->start(slot_, generation_, segment_start_ms_,
                             frames_for(length_ms_ - segment_start_ms_, rate_), length_ms_, true);
        }
        primed_ms_.reset();
        state_ = state::playing;
        pending_ = std::move(notify);
        stream_->start();
    } else {
        // From a pause, the source and the queue are where they were left: the very next
        // frame follows.
        const bool paused = state_ == state::paused;
        state_ = state::playing;
        pending_ = std::move(notify);
        if (paused)
            stream_->resume();
    }
    if (stream_->failed()) {
        state_ = state::stopped;
        stopped_at_ms_ = segment_start_ms_;
        halt_source();
        pending_ = nullptr;
        return lost_output();
    }
    return 0;
}

error_code sound_device::volume(double& level) {
    std::lock_guard commands(commands_);
    if (closed_)
        return refused();
    if (!output_) {
        level = volume_;
        return 0;
    }
    output_lock lock(*output_);
    level = stream_ && !stream_->failed() ? stream_->volume() : volume_;
    return 0;
}

error_code sound_device::set_volume(double level) {
    std::lock_guard commands(commands_);
    if (closed_)
        return refused();
    const double to = std::clamp(level, 0.0, 1.5);
    if (!output_) {
        volume_ = to;
        volume_set_ = true;
        return 0;
    }
    output_lock lock(*output_);
    volume_ = to;
    volume_set_ = true;
    if (stream_ && !stream_->failed())
        stream_->set_volume(to);
    return 0;
}

error_code sound_device::watch_volume(std::function<void()> changed) {
    std::lock_guard commands(commands_);
    if (closed_)
        return refused();
    if (!output_) {
        volume_watch_ = std::move(changed);
        return 0;
    }
    output_lock lock(*output_);
    volume_watch_ = std::move(changed);
    return 0;
}

error_code sound_device::watch_pause_requests(std::function<void(bool pause)> asked) {
    std::lock_guard commands(commands_);
    if (closed_)
        return refused();
    if (!output_) {
        pause_watch_ = std::move(asked);
        return 0;
    }
    output_lock lock(*output_);
    pause_watch_ = std::move(asked);
    return 0;
}

void sound_device::asked_to_pause(bool pause) {
    // The UI pauses as its pause button would, so that the buttons follow.
    if (pause_watch_)
        poster::post([watch = pause_watch_, pause](notify_result) { watch(pause); },
                     notify_result::successful);
}

void sound_device::volume_changed() {
    // What the mixer set is the level from now on, for a stream made afresh too.
    if (stream_) {
        volume_ = stream_->volume();
        volume_set_ = true;
    }
    if (volume_watch_)
        poster::post([watch = volume_watch_](notify_result) { watch(); },
                     notify_result::successful);
}

error_code sound_device::pause() {
    std::lock_guard commands(commands_);
    if (closed_)
        return refused();
    if (!output_)
        return 0;
    output_lock lock(*output_);
    if (state_ == state::playing) {
        state_ = state::paused;
        stream_->pause();
    }
    return 0;
}

error_code sound_device::resume(notify_handler notify) {
    std::lock_guard commands(commands_);
    if (closed_)
        return refused();
    if (!output_) {
        return error_log::fail(error::not_paused,
                               "The sound is not paused, so it cannot be resumed");
    }
    output_lock lock(*output_);
    if (state_ != state::paused) {
        return error_log::fail(error::not_paused,
                               "The sound is not paused, so it cannot be resumed");
    }
    return play_locked(std::move(notify));
}

error_code sound_device::stop() {
    std::lock_guard commands(commands_);
    if (closed_)
        return refused();
    if (!output_)
        return 0;
    output_lock lock(*output_);
    halt(notify_result::aborted);
    prime();
    return 0;
}

std::size_t sound_device::fill(float* samples, std::size_t frames) {
    if (state_ != state::playing || draining_)
        return 0;
    const std::size_t n = queue_->pop(samples, frames);
    if (n > 0) {
        renderer_->wake();
        return n;
    }
    if (queue_->drained()) {
        // The sound and whatever rang after it are all written.
        if (const std::optional<std::uint32_t> shortened = queue_->shortened())
            length_ms_ = std::min(length_ms_, *shortened);
        draining_ = true;
        stream_->drain();
    }
    return 0;
}

void sound_device::drained() {
    state_ = state::stopped;
    stopped_at_ms_ = length_ms_;
    halt_source();
    end_pending(notify_result::successful);
}

void sound_device::failed() {
    if (state_ == state::stopped)
        return;
    stopped_at_ms_ = heard_ms();
    state_ = state::stopped;
    halt_source();
    end_pending(notify_result::failure);
}

} // namespace mci
