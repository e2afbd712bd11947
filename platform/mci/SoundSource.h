#pragma once

#include "platform/mci/Mci.h"

#include <cstdint>
#include <optional>
#include <vector>

namespace mci {

// Where a channel of a sound is meant to be heard; the sound server downmixes by these.
enum class speaker : std::uint8_t {
    mono,
    front_left,
    front_right,
    front_center,
    lfe,
    rear_left,
    rear_right,
    rear_center,
    front_left_of_center,
    front_right_of_center,
    side_left,
    side_right,
    top_center,
    top_front_left,
    top_front_right,
    top_front_center,
    top_rear_left,
    top_rear_right,
    top_rear_center,
    aux, // a channel with no place of its own
};

// The usual places of `channels` channels in the WAVE order (front left, front right, front
// centre, low frequency, rear left, rear right, ...); mono is one channel for both ears.
std::vector<speaker> standard_speakers(int channels);

// What a device plays: a decoder or a synthesizer behind one small interface.
//
// Once its device is open, a source belongs to the sound thread: start(), halt(),
// render() and its destruction all happen there (SoundThread.h), so they never overlap.
// Only the figures read before (type, rate, channels, length, speakers) are read
// elsewhere.
class sound_source {
public:
    virtual ~sound_source() = default;

    virtual device_type type() const = 0;
    virtual int rate() const = 0;
    virtual int channels() const = 0;
    virtual std::uint32_t length_ms() const = 0;
    // The place of each channel, as many as channels().
    virtual std::vector<speaker> speakers() const { return standard_speakers(channels()); }

    // Positions the source at ms (at most the length), ready to render from there.
    virtual void start(std::uint32_t ms) = 0;
    // Ends whatever is sounding, before a start() elsewhere or when the play is over.
    virtual void halt() = 0;
    // Fills frames interleaved frames; after the end of the sound, whatever still sounds
    // (a synthesizer's release) or silence.
    virtual void render(float* samples, int frames) = 0;
    // Whether the sound has died away, frames_past_end frames after the end of the sound.
    virtual bool tail_done(std::uint64_t frames_past_end) const = 0;
    // Set once decoding met the end of the data before the length (a file cut short or
    // unreadable while it plays): the frames rendered since start() that are sound; the
    // rest of what render() gave is silence, and the length is that much shorter.
    virtual std::optional<std::uint64_t> ended_early() const { return std::nullopt; }
};

} // namespace mci
