#include "platform/system/LocalClock.h"

#include <atomic>
#include <cstdint>
#include <ctime>

namespace sys {
namespace {

std::atomic<const LocalClock*> g_installed{nullptr};

const SystemLocalClock& SystemClock() {
    static const SystemLocalClock clock;
    return clock;
}

} // namespace

LocalTime LocalTimeAt(std::int64_t realtimeNs) {
    // localtime_r need not read TZ by itself; tzset makes sure it has been.
    static const bool zoneRead = (::tzset(), true);
    (void)zoneRead;

    std::int64_t seconds = realtimeNs / 1'000'000'000;
    std::int64_t nanoseconds = realtimeNs % 1'000'000'000;
    if (nanoseconds < 0) {
        --seconds;
        nanoseconds += 1'000'000'000;
    }
    const auto sec = static_cast<std::time_t>(seconds);
    std::tm tm{};
    LocalTime t;
    if (::localtime_r(&sec, &tm) == nullptr) {
        return t; // a time beyond what the calendar can hold; never in practice
    }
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

LocalTime SystemLocalClock::now() const {
    timespec ts{};
    ::clock_gettime(CLOCK_REALTIME, &ts);
    return LocalTimeAt(static_cast<std::int64_t>(ts.tv_sec) * 1'000'000'000 + ts.tv_nsec);
}

void SetLocalClock(const LocalClock* clock) {
    g_installed.store(clock);
}

const LocalClock& CurrentLocalClock() {
    const LocalClock* clock = g_installed.load();
    return clock != nullptr ? *clock : SystemClock();
}

LocalClockOverride::LocalClockOverride(const LocalClock& clock) : previous_(g_installed.load()) {
    SetLocalClock(&clock);
}

LocalClockOverride::~LocalClockOverride() {
    SetLocalClock(previous_);
}

} // namespace sys
