#pragma once

#include "platform/mci/SoundSource.h"

#include <cstdint>
#include <string>
#include <vector>

namespace mci {

// What a stream plays: interleaved 32-bit float frames, one sample for each speaker.
struct stream_format {
    int rate = 0;
    std::vector<speaker> speakers;
    std::string title; // what the desktop's mixer shows beside the program's name
    // The longest a new stretch stays corked while its queue fills, once its first block
    // is written. A source that renders far faster than real time fills the server's
    // buffer within milliseconds when its thread gets a core, and waits for that however
    // busy the machine, so that no start is lost; a synthesizer starts on what it has.
    std::uint64_t start_hold_ms = 15;
};

} // namespace mci
