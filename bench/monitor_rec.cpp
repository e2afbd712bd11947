// dc-monitor-rec SOURCE RATE WAV STAMP: records SOURCE (a sink's monitor) as
// 16-bit stereo WAV at RATE until SIGINT or SIGTERM, and writes to STAMP the
// moment its first frame was heard, in ms since the epoch (three decimals).
//
// On a null sink the monitor gets each block of the sink's output the moment
// the sink renders it, and the sink renders a block just as its first frame
// is due to be heard. The recorder reads in fragments of 2 ms; a read that had
// to wait got the first fragment of a new block, which came as it returned.
// Each such read places the recording's start at the read's end less the
// frames read before it; the earliest of those places, the read least held
// up by the machine, is the start. Reads that found a block waiting are not
// counted, since their data came earlier than they saw it.

#include <pulse/error.h>
#include <pulse/simple.h>

#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <vector>

namespace {

volatile std::sig_atomic_t stopping = 0;
void OnSignal(int) {
    stopping = 1;
}

double NowMs(clockid_t clock) {
    timespec t{};
    clock_gettime(clock, &t);
    return double(t.tv_sec) * 1e3 + double(t.tv_nsec) / 1e6;
}

void Put32(std::FILE* f, std::uint32_t v) {
    const unsigned char b[4] = {std::uint8_t(v), std::uint8_t(v >> 8), std::uint8_t(v >> 16),
                                std::uint8_t(v >> 24)};
    std::fwrite(b, 1, 4, f);
}
void Put16(std::FILE* f, std::uint16_t v) {
    const unsigned char b[2] = {std::uint8_t(v), std::uint8_t(v >> 8)};
    std::fwrite(b, 1, 2, f);
}

void WriteHeader(std::FILE* f, std::uint32_t rate, std::uint32_t dataBytes) {
    std::rewind(f);
    std::fwrite("RIFF", 1, 4, f);
    Put32(f, 36 + dataBytes);
    std::fwrite("WAVEfmt ", 1, 8, f);
    Put32(f, 16);
    Put16(f, 1);
    Put16(f, 2);
    Put32(f, rate);
    Put32(f, rate * 4);
    Put16(f, 4);
    Put16(f, 16);
    std::fwrite("data", 1, 4, f);
    Put32(f, dataBytes);
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 5) {
        std::fprintf(stderr, "usage: dc-monitor-rec SOURCE RATE WAV STAMP\n");
        return 2;
    }
    const auto rate = static_cast<std::uint32_t>(std::strtoul(argv[2], nullptr, 10));
    std::signal(SIGINT, OnSignal);
    std::signal(SIGTERM, OnSignal);

    pa_sample_spec spec{};
    spec.format = PA_SAMPLE_S16LE;
    spec.rate = rate;
    spec.channels = 2;
    const std::size_t fragment = rate / 500 * 4; // 2 ms
    pa_buffer_attr attr{};
    attr.maxlength = static_cast<std::uint32_t>(-1);
    attr.fragsize = static_cast<std::uint32_t>(fragment);
    int error = 0;
    pa_simple* rec = pa_simple_new(nullptr, "dc-monitor-rec", PA_STREAM_RECORD, argv[1], "monitor",
                                   &spec, nullptr, &attr, &error);
    if (rec == nullptr) {
        std::fprintf(stderr, "dc-monitor-rec: %s\n", pa_strerror(error));
        return 1;
    }
    std::FILE* wav = std::fopen(argv[3], "wb");
    if (wav == nullptr) {
        std::perror(argv[3]);
        return 1;
    }
    WriteHeader(wav, rate, 0);
    std::vector<char> buffer(fragment);
    std::uint64_t frames = 0;
    double start = 0;
    bool placed = false;
    while (!stopping) {
        const double before = NowMs(CLOCK_MONOTONIC);
        if (pa_simple_read(rec, buffer.data(), buffer.size(), &error) < 0)
            break;
        const double after = NowMs(CLOCK_MONOTONIC);
        const double wall = NowMs(CLOCK_REALTIME);
        if (after - before > 0.5) {
            const double at = wall - double(frames) * 1000.0 / rate;
            if (!placed || at < start)
                start = at;
            placed = true;
        }
        std::fwrite(buffer.data(), 1, buffer.size(), wav);
        frames += buffer.size() / 4;
    }
    WriteHeader(wav, rate, static_cast<std::uint32_t>(frames * 4));
    std::fclose(wav);
    pa_simple_free(rec);
    std::FILE* stamp = std::fopen(argv[4], "w");
    if (stamp == nullptr || !placed) {
        std::fprintf(stderr, "dc-monitor-rec: no start could be placed\n");
        return 1;
    }
    std::fprintf(stamp, "%.3f\n", start);
    std::fclose(stamp);
    return 0;
}
