/*
 * Chooses a speaker for each channel from the channel count alone, for sounds that do not say
 * where their channels belong.
 */
#include "platform/mci/SoundSource.h"

namespace mci {

std::vector<speaker> standard_speakers(int channels) {
    using S = speaker;
    switch (channels) {
    case 1:
        return {S::mono};
    case 2:
        return {S::front_left, S::front_right};
    case 3:
        return {S::front_left, S::front_right, S::front_center};
    case 4:
        return {S::front_left, S::front_right, S::rear_left, S::rear_right};
    case 5:
        return {S::front_left, S::front_right, S::front_center, S::rear_left, S::rear_right};
    case 6:
        return {S::front_left, S::front_right, S::front_center,
                S::lfe,        S::rear_left,   S::rear_right};
    case 7:
        // Seven channels are not the eight-channel list less one: a single rear centre replaces
        // the rear pair.
        return {S::front_left,  S::front_right, S::front_center, S::lfe,
                S::rear_center, S::side_left,   S::side_right};
    default:
        break;
    }
    std::vector<speaker> speakers;
    if (channels >= 8) {
        speakers = {S::front_left, S::front_right, S::front_center, S::lfe,
                    S::rear_left,  S::rear_right,  S::side_left,    S::side_right};
    }
    // Ten channels get the eight places above and two aux. The size is cast to int so that a zero
    // or negative count ends the loop at once and gives an empty list.
    while (static_cast<int>(speakers.size()) < channels)
        speakers.push_back(S::aux);
    return speakers;
}

} // namespace mci
