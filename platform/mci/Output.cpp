#include "platform/mci/Output.h"

#include <cstdlib>
#include <cstring>
#include <mutex>

namespace mci {

namespace {

std::mutex mutex;
// The output in use: the one new devices join. A failed one stays alive while devices
// still hold it, but is not handed out again.
std::weak_ptr<output> current;

bool null_output_wanted() {
    const char* kind = std::getenv("DALVO_CLOCK_SOUND_OUTPUT");
    return kind != nullptr && std::strcmp(kind, "null") == 0;
}

} // namespace

error_code output::acquire(std::shared_ptr<output>& out) {
    std::lock_guard guard(mutex);
    std::shared_ptr<output> output = current.lock();
    if (output && !output->failed()) {
        out = std::move(output);
        return 0;
    }
    output.reset();
    if (null_output_wanted())
        output = make_null_output();
    else if (error_code e = connect_pulse_output(output))
        return e;
    current = output;
    out = std::move(output);
    return 0;
}

} // namespace mci
