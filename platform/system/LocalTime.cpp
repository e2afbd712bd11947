#include "platform/system/LocalTime.h"

#include <cstdint>
#include <ctime>

namespace sys {

local_time local_time_at(std::int64_t realtime_ns) {
    // localtime_r need not read TZ by itself; tzset makes sure it has been.
    static const bool zone_read = (::tzset(), true);
    (void)zone_read;

    std::int64_t seconds = realtime_ns / 1'000'000'000;
    std::int64_t nanoseconds = realtime_ns % 1'000'000'000;
    if (nanoseconds < 0) {
        --seconds;
        nanoseconds += 1'000'000'000;
    }
    const auto sec = static_cast<std::time_t>(seconds);
    std::tm tm{};
    local_time t;
    if (::localtime_r(&sec, &tm) == nullptr)
        return t; // a time beyond what the calendar can hold; never in practice
    t.hour = tm.tm_hour;
    t.minute = tm.tm_min;
    t.second = tm.tm_sec;
    // Truncated: 59.999 seconds is still second 59, the next second never
    // shows early.
    t.hundredths = static_cast<int>(nanoseconds / 10'000'000);
    t.year = tm.tm_year + 1900;
    t.month = tm.tm_mon + 1;
    t.day = tm.tm_mday;
    return t;
}

} // namespace sys
