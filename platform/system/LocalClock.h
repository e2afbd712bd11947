#pragma once
// The operating system's local date and time, read through one small
// interface so that tests can put a clock of their own in its place.
//
// current_local_clock() is the system clock unless a replacement has been
// installed with set_local_clock(). The replacement is not owned: it must
// outlive its use, and the test that installs it removes it again with
// set_local_clock(nullptr) (local_clock_override does both by scope). Only the
// user-interface thread reads the clock.

#include <cstdint>

namespace sys {

struct local_time {
    int hour = 0;       // 0 to 23
    int minute = 0;     // 0 to 59
    int second = 0;     // 0 to 59 (60 only in a leap second)
    int hundredths = 0; // 0 to 99, truncated, never rounded up
    int year = 1970;
    int month = 1; // 1 to 12
    int day = 1;   // 1 to 31
};

class local_clock {
public:
    virtual ~local_clock() = default;
    virtual local_time now() const = 0;
};

// The real clock: the wall clock (CLOCK_REALTIME) in the local time zone.
class system_local_clock final : public local_clock {
public:
    local_time now() const override;
};

// The local date and time of a wall-clock time (nanoseconds since the
// epoch, as CLOCK_REALTIME gives it) in the zone of TZ, daylight saving
// time included.
local_time local_time_at(std::int64_t realtime_ns);

// Installs clock as the current one; nullptr goes back to the system clock.
void set_local_clock(const local_clock* clock);
const local_clock& current_local_clock();

// Installs a clock for the lifetime of the object and restores the previous one.
class local_clock_override {
public:
    explicit local_clock_override(const local_clock& clock);
    ~local_clock_override();
    local_clock_override(const local_clock_override&) = delete;
    local_clock_override& operator=(const local_clock_override&) = delete;

private:
    const local_clock* previous_;
};

} // namespace sys
