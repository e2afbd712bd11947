#pragma once

#include "platform/mci/SoundSource.h"

#include <string>
#include <vector>

namespace mci {

// What a stream plays: interleaved 32-bit float frames, one sample for each speaker.
struct stream_format {
    int rate = 0;
    std::vector<speaker> speakers;
    std::string title; // what the desktop's mixer shows beside the program's name
};

} // namespace mci
