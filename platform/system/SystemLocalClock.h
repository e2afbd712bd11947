#pragma once
// The real clock: the wall clock (CLOCK_REALTIME) in the local time zone.
// current_local_clock() gives it while no other clock is installed.

#include "platform/system/LocalClock.h"

namespace sys {

class system_local_clock final : public local_clock {
public:
    local_time now() const override;
};

} // namespace sys
