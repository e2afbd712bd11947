#pragma once

#include <cstddef>
#include <cstdint>
#include <mutex>
#include <optional>
#include <vector>

namespace mci {

// The frames a device's source has rendered ahead of its stream: the sound thread writes
// them, the output's thread takes them for the stream. Both sides only copy under the
// queue's own lock, which is never held while anything is rendered or sent.
//
// Each play is a generation of its own: reset() drops whatever was queued and begins a
// new one, and frames or an end rendered for an earlier generation are dropped, so a
// stop or a seek never lets an old frame through, however late the sound thread is.
class sound_queue {
public:
    sound_queue(int channels, std::size_t capacity_frames);
    sound_queue(const sound_queue&) = delete;
    sound_queue& operator=(const sound_queue&) = delete;

    int channels() const { return channels_; }
    std::size_t capacity() const { return capacity_; }

    // Drops everything queued and begins generation; the sound's length is as opened.
    void reset(std::uint64_t generation);

    // The sound thread's side. Room for frames of generation (0 for another generation).
    std::size_t room(std::uint64_t generation);
    // Appends up to frames frames of generation (those that fit); true when the output
    // asked for more than it found since the last push, so that it should be woken.
    bool push(std::uint64_t generation, const float* samples, std::size_t frames);
    // Nothing follows the frames queued for generation.
    bool finish(std::uint64_t generation);
    // The sound of generation gave out early: it is length_ms long.
    void shorten(std::uint64_t generation, std::uint32_t length_ms);

    // The output's side. Takes at most frames frames; marks the queue hungry when it has
    // fewer.
    std::size_t pop(float* samples, std::size_t frames);
    std::size_t queued();
    // True once every frame of the current generation has been taken and nothing follows.
    bool drained();
    // The length the sound turned out to have, once it ended early.
    std::optional<std::uint32_t> shortened();

private:
    const int channels_;
    const std::size_t capacity_;
    std::mutex mutex_;
    std::vector<float> ring_;
    std::size_t head_ = 0; // the next frame to take
    std::size_t size_ = 0; // frames queued
    std::uint64_t generation_ = 0;
    bool finished_ = false;
    bool hungry_ = false;
    std::optional<std::uint32_t> shortened_;
};

} // namespace mci
