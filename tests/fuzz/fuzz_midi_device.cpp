// Arbitrary bytes opened as a .mid file by the sequencer device's source: our
// reader checks them, and what it lets through is played by our sequencer into
// FluidSynth's synthesizer, which is then rendered for a few hundred milliseconds of frames without
// real time, from the start and again after a seek to the middle, as play, seek and play again
// would. The output is never opened.
//
// The sound bank is the first one the layer finds (TimGM6mb on a machine set
// up with ./dev); $DALVO_CLOCK_SOUND_BANK chooses another.

#include "FuzzSoundFile.h"
#include "platform/mci/InputFile.h"
#include "platform/mci/SequencerSource.h"

#include <algorithm>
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
    static FuzzSoundFile file(".mid");
    mci::InputFile input;
    Require(input.open(file.write(data, size)) == 0);
    std::unique_ptr<mci::SoundSource> source;
    if (mci::SequencerSource::open(std::move(input), source) != 0) {
        Require(source == nullptr);
        return 0;
    }
    Require(source != nullptr && source->channels() == 2);
    const std::uint32_t length = source->lengthMs();
    source->start(0);
    Render(*source, 300);
    source->start(length / 2);
    Render(*source, 100);
    // A stop or a seek silences everything at once, a note that was never
    // released included: one block after halt() no voice may sound on.
    source->halt();
    Render(*source, 10);
    Require(source->tailDone(0));
    return 0;
}
