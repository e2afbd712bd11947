// Arbitrary bytes opened as a .wav file by the waveaudio device's source and,
// when it opens, played for a few hundred milliseconds of frames without real
// time: from the start, from the middle and from the end, as play, seek and
// play again would. The output is never opened; the source is what decodes.

#include "FuzzSoundFile.h"
#include "platform/mci/InputFile.h"
#include "platform/mci/WaveSource.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <vector>

namespace {

void Require(bool ok) {
    if (!ok) {
        std::abort();
    }
}

// Renders ms milliseconds in the output's usual buffer size.
void Render(mci::SoundSource& source, std::uint32_t ms) {
    constexpr int buffer = 1024;
    std::vector<float> samples(static_cast<std::size_t>(buffer) *
                               static_cast<std::size_t>(source.channels()));
    std::uint64_t left = static_cast<std::uint64_t>(source.rate()) * ms / 1000;
    while (left > 0) {
        const int frames = static_cast<int>(std::min<std::uint64_t>(left, buffer));
        source.render(samples.data(), frames);
        left -= static_cast<std::uint64_t>(frames);
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static FuzzSoundFile file(".wav");
    mci::InputFile input;
    Require(input.open(file.write(data, size)) == 0);
    std::unique_ptr<mci::SoundSource> source;
    if (mci::WaveSource::open(std::move(input), source) != 0) {
        Require(source == nullptr);
        return 0;
    }
    Require(source != nullptr);
    // Every channel of the file is kept: the sound server downmixes by its layout.
    Require(source->channels() >= 1 && source->channels() <= 32);
    Require(source->rate() >= 1000 && source->rate() <= 768000);
    const std::uint32_t length = source->lengthMs();
    source->start(0);
    Render(*source, 250);
    source->start(length / 2);
    Render(*source, 50);
    source->start(length);
    Render(*source, 20);
    source->halt();
    Require(source->tailDone(0));
    return 0;
}
