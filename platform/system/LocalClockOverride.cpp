/*
 * Overrides nest: each puts back the clock it displaced, so they must end in reverse order.
 */
#include "platform/system/LocalClockOverride.h"

namespace sys {

local_clock_override::local_clock_override(const local_clock& clock)
    : previous_(set_local_clock(&clock)) {}

local_clock_override::~local_clock_override() {
    set_local_clock(previous_);
}

} // namespace sys
