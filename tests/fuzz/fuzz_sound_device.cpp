// Arbitrary bytes opened by a sound device's source the way a user's file of
// the device's kind is opened (by path, through sys::regular_file), and, when the
// source takes them, played for a few hundred milliseconds of frames without
// real time: from the start and again after seeks, as play, seek and play
// again would, then stopped. The output is never opened; the source is what
// decodes.
//
// One row of the table a device: the waveaudio device's source decodes with
// libsndfile; the sequencer device's source checks the bytes with our MIDI
// reader and plays what it lets through with our sequencer into FluidSynth's
// synthesizer. $DC_FUZZ_DEVICE names the row a run fuzzes (tests/fuzz/run.sh
// runs each). The sequencer's sound bank is the first one the layer finds
// (TimGM6mb on a machine set up with ./dev); $DALVO_CLOCK_SOUND_BANK chooses
// another.

#include "FuzzSoundFile.h"
#include "platform/mci/SequencerSource.h"
#include "platform/mci/SoundFile.h"
#include "platform/mci/WaveSource.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <initializer_list>
#include <memory>
#include <string_view>
#include <vector>

namespace {

void Require(bool ok) {
    if (!ok) {
        std::abort();
    }
}

// A play from a point of the sound (num/den of its length) for ms milliseconds.
struct Play {
    std::uint32_t num;
    std::uint32_t den;
    std::uint32_t ms;
};

struct sound_device {
    const char* name;
    const char* extension;
    mci::error_code (*open)(sys::regular_file file, std::unique_ptr<mci::sound_source>& out);
    // What every source the device opens must hold to.
    bool (*fits)(const mci::sound_source& source);
    std::initializer_list<Play> plays;
    // Rendered after halt(): a stop or a seek silences everything at once.
    std::uint32_t msAfterHalt;
};

const sound_device kDevices[] = {
    {"waveaudio",
     ".wav",
     [](sys::regular_file file, std::unique_ptr<mci::sound_source>& out) {
         return mci::wave_source::open(std::move(file), out);
     },
     // Every channel of the file is kept: the sound server downmixes by its layout.
     [](const mci::sound_source& source) {
         return source.channels() >= 1 && source.channels() <= 32 && source.rate() >= 1000 &&
                source.rate() <= 768000;
     },
     {{0, 1, 250}, {1, 2, 50}, {1, 1, 20}},
     0},
    {"sequencer",
     ".mid",
     [](sys::regular_file file, std::unique_ptr<mci::sound_source>& out) {
         return mci::sequencer_source::open(std::move(file), out);
     },
     [](const mci::sound_source& source) { return source.channels() == 2; },
     {{0, 1, 300}, {1, 2, 100}},
     // A note that was never released included: one block after halt() no
     // voice may sound on.
     10},
};

const sound_device* chosen = nullptr;

// Renders ms milliseconds in the output's usual buffer size.
void Render(mci::sound_source& source, std::uint32_t ms) {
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

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    const char* name = std::getenv("DC_FUZZ_DEVICE");
    for (const sound_device& device : kDevices) {
        if (name != nullptr && std::string_view(name) == device.name) {
            chosen = &device;
        }
    }
    if (chosen == nullptr) {
        std::fprintf(stderr, "fuzz_sound_device: set DC_FUZZ_DEVICE to waveaudio or sequencer\n");
        std::exit(2);
    }
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const sound_device& device = *chosen;
    static FuzzSoundFile file(device.extension);
    sys::regular_file input;
    Require(mci::open_sound_file(file.Write(data, size), input) == 0);
    std::unique_ptr<mci::sound_source> source;
    if (device.open(std::move(input), source) != 0) {
        Require(source == nullptr);
        return 0;
    }
    Require(source != nullptr && device.fits(*source));
    const std::uint64_t length = source->length_ms();
    for (const Play& play : device.plays) {
        source->start(static_cast<std::uint32_t>(length * play.num / play.den));
        Render(*source, play.ms);
    }
    source->halt();
    Render(*source, device.msAfterHalt);
    Require(source->tail_done(0));
    return 0;
}
