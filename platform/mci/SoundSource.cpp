#include "platform/mci/SoundSource.h"

namespace mci {

std::vector<Speaker> standardSpeakers(int channels) {
    using S = Speaker;
    switch (channels) {
    case 1:
        return {S::Mono};
    case 2:
        return {S::FrontLeft, S::FrontRight};
    case 3:
        return {S::FrontLeft, S::FrontRight, S::FrontCenter};
    case 4:
        return {S::FrontLeft, S::FrontRight, S::RearLeft, S::RearRight};
    case 5:
        return {S::FrontLeft, S::FrontRight, S::FrontCenter, S::RearLeft, S::RearRight};
    case 6:
        return {S::FrontLeft, S::FrontRight, S::FrontCenter, S::Lfe, S::RearLeft, S::RearRight};
    case 7:
        return {S::FrontLeft,  S::FrontRight, S::FrontCenter, S::Lfe,
                S::RearCenter, S::SideLeft,   S::SideRight};
    default:
        break;
    }
    std::vector<Speaker> speakers;
    if (channels >= 8) {
        speakers = {S::FrontLeft, S::FrontRight, S::FrontCenter, S::Lfe,
                    S::RearLeft,  S::RearRight,  S::SideLeft,    S::SideRight};
    }
    while (static_cast<int>(speakers.size()) < channels) {
        speakers.push_back(S::Aux);
    }
    return speakers;
}

} // namespace mci
