// dc-midi-render FILE [RATE]: renders a MIDI file through the sequencer device's source
// as the output's thread would (blocks of 1024 frames, from the start to the end of the
// sound), as fast as it goes, with no output. Prints the CPU time of the rendering in ms
// and the length of the sound in ms, for the MIDI cost benchmark (bench/midi_cost.sh).

#include "platform/mci/SequencerSource.h"
#include "platform/mci/SoundFile.h"

#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <vector>

namespace {

double ThreadCpuMs() {
    timespec ts{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return double(ts.tv_sec) * 1e3 + double(ts.tv_nsec) / 1e6;
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: dc-midi-render FILE [RATE]\n");
        return 2;
    }
    const int rate = argc > 2 ? std::atoi(argv[2]) : mci::sequencer_source::kDefaultRate;
    sys::regular_file file;
    std::unique_ptr<mci::sound_source> source;
    if (mci::open_sound_file(argv[1], file) != 0 ||
        mci::sequencer_source::open(std::move(file), source, rate) != 0) {
        std::fprintf(stderr, "dc-midi-render: %s does not open\n", argv[1]);
        return 1;
    }
    constexpr int block = 1024;
    std::vector<float> samples(2 * block);
    const std::uint64_t frames = std::uint64_t(source->length_ms()) * std::uint64_t(rate) / 1000;
    const double before = ThreadCpuMs();
    source->start(0);
    for (std::uint64_t done = 0; done < frames; done += block) {
        source->render(samples.data(), block);
    }
    const double spent = ThreadCpuMs() - before;
    std::printf("%.3f %u\n", spent, source->length_ms());
    return 0;
}
