/*
 * Holds the replacement clock in one atomic pointer, swapped by the setter and read at each
 * lookup; null selects the system clock.
 */
#include "platform/system/LocalClock.h"

#include "platform/system/SystemLocalClock.h"

#include <atomic>

namespace sys {
namespace {

std::atomic<const local_clock*> installed_clock{nullptr};

const system_local_clock& the_system_clock() {
    // Built on first use, so static initialisation order does not matter.
    static const system_local_clock clock;
    return clock;
}

} // namespace

const local_clock* set_local_clock(const local_clock* clock) {
    return installed_clock.exchange(clock);
}

const local_clock& current_local_clock() {
    const local_clock* clock = installed_clock.load();
    return clock != nullptr ? *clock : the_system_clock();
}

} // namespace sys
