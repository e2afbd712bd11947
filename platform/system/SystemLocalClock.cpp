/*
 * Reads the real-time clock as one count of nanoseconds since 1970 and has local_time_at convert
 * it.
 */
#include "platform/system/SystemLocalClock.h"

#include "platform/system/LocalTime.h"

#include <cstdint>
#include <ctime>

namespace sys {

local_time system_local_clock::now() const {
    timespec ts{};
    ::clock_gettime(CLOCK_REALTIME, &ts);
    return local_time_at(static_cast<std::int64_t>(ts.tv_sec) * 1'000'000'000 + ts.tv_nsec);
}

} // namespace sys
