#pragma once
// A local date and time, as the clock windows show it, and the local date and
// time of a wall-clock reading in the zone of TZ.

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

// The local date and time of a wall-clock time (nanoseconds since the
// epoch, as CLOCK_REALTIME gives it) in the zone of TZ, daylight saving
// time included.
local_time local_time_at(std::int64_t realtime_ns);

} // namespace sys
