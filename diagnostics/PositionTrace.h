#pragma once
// An opt-in record of the positions the progress ticks read, for measuring
// how closely the position follows the sound that is heard.
//
// When DALVO_CLOCK_TRACE_POSITION names a file, each progress tick appends
// one line to it: "EPOCH_MS POSITION_MS DEVICE", the wall-clock time just
// after the read (milliseconds since the epoch), the position read (-1 when
// the read failed) and the strip's device identifier (0 when none is open).
// Without the variable nothing is written and a tick costs one test of a
// flag. A file that cannot be opened turns the trace off for the run.

#include <cstdint>
#include <cstdio>

namespace diag {

class PositionTrace {
public:
    // The trace of this process, opened at the first call.
    static PositionTrace& Instance();

    bool Enabled() const { return file_ != nullptr; }
    void Record(int positionMs, std::uint16_t device);

    PositionTrace(const PositionTrace&) = delete;
    PositionTrace& operator=(const PositionTrace&) = delete;

private:
    PositionTrace();
    ~PositionTrace();

    std::FILE* file_ = nullptr;
};

} // namespace diag
