#include "platform/system/LocalClock.h"

#include <atomic>
#include <ctime>

namespace sys {
namespace {

std::atomic<const LocalClock*> g_installed{nullptr};

const SystemLocalClock& SystemClock() {
    static const SystemLocalClock clock;
    return clock;
}

} // namespace

LocalTime SystemLocalClock::now() const {
    // localtime_r need not read TZ by itself; tzset makes sure it has been.
    static const bool zoneRead = (::tzset(), true);
    (void)zoneRead;

    timespec ts{};
    ::clock_gettime(CLOCK_REALTIME, &ts);
    std::tm tm{};
    LocalTime t;
    if (::localtime_r(&ts.tv_sec, &tm) == nullptr) {
        return t; // a time beyond what the calendar can hold; never in practice
    }
    t.hour = tm.tm_hour;
    t.minute = tm.tm_min;
    t.second = tm.tm_sec;
    // Truncated: 59.999 seconds is still second 59, the next second never
    // shows early.
    t.hundredths = static_cast<int>(ts.tv_nsec / 10'000'000);
    t.year = tm.tm_year + 1900;
    t.month = tm.tm_mon + 1;
    t.day = tm.tm_mday;
    return t;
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
