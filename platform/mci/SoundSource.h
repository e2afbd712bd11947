#pragma once

#include "platform/mci/Mci.h"

#include <cstdint>
#include <optional>
#include <vector>

namespace mci {

// Where a channel of a sound is meant to be heard; the sound server downmixes by these.
enum class Speaker : std::uint8_t {
    Mono,
    FrontLeft,
    FrontRight,
    FrontCenter,
    Lfe,
    RearLeft,
    RearRight,
    RearCenter,
    FrontLeftOfCenter,
    FrontRightOfCenter,
    SideLeft,
    SideRight,
    TopCenter,
    TopFrontLeft,
    TopFrontRight,
    TopFrontCenter,
    TopRearLeft,
    TopRearRight,
    TopRearCenter,
    Aux, // a channel with no place of its own
};

// The usual places of `channels` channels in the WAVE order (front left, front right, front
// centre, low frequency, rear left, rear right, ...); mono is one channel for both ears.
std::vector<Speaker> standardSpeakers(int channels);

// What a device plays: a decoder or a synthesizer behind one small interface.
//
// start() and halt() are called by the device with the output locked, so never while
// render() runs; render() is called on the output's thread only. A source is destroyed
// only after its device's stream is gone.
class SoundSource {
public:
    virtual ~SoundSource() = default;

    virtual DeviceType type() const = 0;
    virtual int rate() const = 0;
    virtual int channels() const = 0;
    virtual std::uint32_t lengthMs() const = 0;
    // The place of each channel, as many as channels().
    virtual std::vector<Speaker> speakers() const { return standardSpeakers(channels()); }

    // Positions the source at ms (at most the length), ready to render from there.
    virtual void start(std::uint32_t ms) = 0;
    // Ends whatever is sounding, before a start() elsewhere or when the play is over.
    virtual void halt() = 0;
    // Fills frames interleaved frames; after the end of the sound, whatever still sounds
    // (a synthesizer's release) or silence.
    virtual void render(float* samples, int frames) = 0;
    // Whether the sound has died away, framesPastEnd frames after the end of the sound.
    virtual bool tailDone(std::uint64_t framesPastEnd) const = 0;
    // Set once decoding met the end of the data before the length (a file cut short or
    // unreadable while it plays): the frames rendered since start() that are sound; the
    // rest of what render() gave is silence, and the length is that much shorter.
    virtual std::optional<std::uint64_t> endedEarly() const { return std::nullopt; }
};

} // namespace mci
