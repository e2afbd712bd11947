#include "diagnostics/PositionTrace.h"

#include <chrono>
#include <cstdlib>

namespace diag {

PositionTrace& PositionTrace::Instance() {
    static PositionTrace trace;
    return trace;
}

PositionTrace::PositionTrace() {
    const char* path = std::getenv("DALVO_CLOCK_TRACE_POSITION");
    if (path != nullptr && *path != '\0')
        file_ = std::fopen(path, "a");
}

PositionTrace::~PositionTrace() {
    if (file_ != nullptr)
        std::fclose(file_);
}

void PositionTrace::Record(int positionMs, std::uint16_t device) {
    if (file_ == nullptr)
        return;
    const long long epochMs = std::chrono::duration_cast<std::chrono::milliseconds>(
                                  std::chrono::system_clock::now().time_since_epoch())
                                  .count();
    // Flushed line by line, so a reader sees each tick as it happens and a
    // program that is killed loses nothing.
    std::fprintf(file_, "%lld %d %u\n", epochMs, positionMs, static_cast<unsigned>(device));
    std::fflush(file_);
}

} // namespace diag
