#pragma once
// The operating system's local date and time, read through one small
// interface so that tests can put a clock of their own in its place.
//
// current_local_clock() is the system clock (system_local_clock) unless a
// replacement has been installed with set_local_clock(). The replacement is
// not owned: it must outlive its use, and the test that installs it removes
// it again with set_local_clock(nullptr) (local_clock_override does both by
// scope). Only the user-interface thread reads the clock.

#include "platform/system/LocalTime.h"

namespace sys {

class local_clock {
public:
    virtual ~local_clock() = default;
    virtual local_time now() const = 0;
};

// Installs clock as the current one; nullptr goes back to the system clock.
// Returns the clock installed before, nullptr for the system clock.
const local_clock* set_local_clock(const local_clock* clock);
const local_clock& current_local_clock();

} // namespace sys
