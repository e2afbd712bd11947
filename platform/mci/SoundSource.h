#pragma once

#include "platform/mci/Mci.h"

#include <cstdint>

namespace mci {

// What a device plays: a decoder or a synthesizer behind one small interface.
//
// start() and halt() are called by the device with the output locked, so never while
// render() runs; render() is called on the output's thread only. A source is destroyed
// only after its device was taken out of the output.
class SoundSource {
public:
    virtual ~SoundSource() = default;

    virtual DeviceType type() const = 0;
    virtual int rate() const = 0;
    virtual int channels() const = 0;
    virtual std::uint32_t lengthMs() const = 0;

    // Positions the source at ms (at most the length), ready to render from there.
    virtual void start(std::uint32_t ms) = 0;
    // Ends whatever is sounding, before a start() elsewhere or when the play is over.
    virtual void halt() = 0;
    // Fills frames interleaved frames; after the end of the sound, whatever still sounds
    // (a synthesizer's release) or silence.
    virtual void render(float* samples, int frames) = 0;
    // Whether the sound has died away, framesPastEnd frames after the end of the sound.
    virtual bool tailDone(std::uint64_t framesPastEnd) const = 0;
};

} // namespace mci
