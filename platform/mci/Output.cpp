#include "platform/mci/Output.h"

#include <cstdlib>
#include <cstring>
#include <mutex>

namespace mci {

namespace {

std::mutex mutex;
// The output in use: the one new devices join. A failed one stays alive while devices
// still hold it, but is not handed out again.
std::weak_ptr<Output> current;

bool nullOutputWanted() {
    const char* kind = std::getenv("DALVO_CLOCK_SOUND_OUTPUT");
    return kind != nullptr && std::strcmp(kind, "null") == 0;
}

} // namespace

ErrorCode Output::acquire(std::shared_ptr<Output>& out) {
    std::lock_guard guard(mutex);
    std::shared_ptr<Output> output = current.lock();
    if (output && !output->failed()) {
        out = std::move(output);
        return 0;
    }
    output.reset();
    if (nullOutputWanted()) {
        output = makeNullOutput();
    } else if (ErrorCode e = connectPulseOutput(output)) {
        return e;
    }
    current = output;
    out = std::move(output);
    return 0;
}

} // namespace mci
