/*
 * A ring of interleaved float frames passes sound from the thread that renders it to the one that
 * plays it. Positions count frames and are multiplied by the channel count only to index samples.
 * The rendering side asks for room, renders unlocked, then pushes; a generation mismatch turns its
 * calls into no-ops.
 */
#include "platform/mci/SoundQueue.h"

#include <algorithm>

namespace mci {

// At least one frame of capacity keeps the modulo in push and pop from dividing by zero.
sound_queue::sound_queue(int channels, std::size_t capacity_frames)
    : channels_(channels), capacity_(std::max<std::size_t>(capacity_frames, 1)),
      ring_(capacity_ * static_cast<std::size_t>(channels)) {}

void sound_queue::reset(std::uint64_t generation) {
    std::lock_guard hold(mutex_);
    generation_ = generation;
    head_ = 0;
    size_ = 0;
    finished_ = false;
    hungry_ = false;
    shortened_.reset();
}

std::size_t sound_queue::room(std::uint64_t generation) {
    std::lock_guard hold(mutex_);
    // Other threads' pops only enlarge this figure, so a lone pusher can render that many frames
    // unlocked.
    return generation == generation_ && !finished_ ? capacity_ - size_ : 0;
}

bool sound_queue::push(std::uint64_t generation, const float* samples, std::size_t frames) {
    std::lock_guard hold(mutex_);
    if (generation != generation_ || finished_)
        return false;
    const auto channels = static_cast<std::size_t>(channels_);
    frames = std::min(frames, capacity_ - size_);
    for (std::size_t done = 0; done < frames;) {
        // Two copies at most: with capacity 10, head 7 and size 1, pushing 5 frames writes 2 at 8,
        // then 3 at 0.
        const std::size_t at = (head_ + size_) % capacity_;
        const std::size_t n = std::min(frames - done, capacity_ - at);
        std::copy_n(samples + done * channels, n * channels, ring_.begin() + at * channels);
        size_ += n;
        done += n;
    }
    // Clearing the flag gives one wake per shortage.
    const bool wake = hungry_;
    hungry_ = false;
    return wake;
}

bool sound_queue::finish(std::uint64_t generation) {
    std::lock_guard hold(mutex_);
    if (generation != generation_)
        return false;
    finished_ = true;
    hungry_ = false;
    return true;
}

void sound_queue::shorten(std::uint64_t generation, std::uint32_t length_ms) {
    std::lock_guard hold(mutex_);
    if (generation == generation_)
        shortened_ = length_ms;
}

std::size_t sound_queue::pop(float* samples, std::size_t frames) {
    std::lock_guard hold(mutex_);
    const auto channels = static_cast<std::size_t>(channels_);
    const std::size_t n = std::min(frames, size_);
    for (std::size_t done = 0; done < n;) {
        const std::size_t m = std::min(n - done, capacity_ - head_);
        std::copy_n(ring_.begin() + head_ * channels, m * channels, samples + done * channels);
        head_ = (head_ + m) % capacity_;
        size_ -= m;
        done += m;
    }
    // After finish a short pop is the normal end, so no wake is requested.
    if (n < frames && !finished_)
        hungry_ = true;
    return n;
}

std::size_t sound_queue::queued() {
    std::lock_guard hold(mutex_);
    return size_;
}

bool sound_queue::drained() {
    std::lock_guard hold(mutex_);
    // Emptiness alone may just mean rendering is behind.
    return finished_ && size_ == 0;
}

std::optional<std::uint32_t> sound_queue::shortened() {
    std::lock_guard hold(mutex_);
    return shortened_;
}

} // namespace mci
