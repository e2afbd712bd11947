#pragma once
// The operating system's local date and time, read through one small
// interface so that tests can put a clock of their own in its place.
//
// CurrentLocalClock() is the system clock unless a replacement has been
// installed with SetLocalClock(). The replacement is not owned: it must
// outlive its use, and the test that installs it removes it again with
// SetLocalClock(nullptr) (LocalClockOverride does both by scope). Only the
// user-interface thread reads the clock.

#include <cstdint>

namespace sys {

struct LocalTime {
    int hour = 0;       // 0 to 23
    int minute = 0;     // 0 to 59
    int second = 0;     // 0 to 59 (60 only in a leap second)
    int hundredths = 0; // 0 to 99, truncated, never rounded up
    int year = 1970;
    int month = 1; // 1 to 12
    int day = 1;   // 1 to 31
};

class LocalClock {
public:
    virtual ~LocalClock() = default;
    virtual LocalTime now() const = 0;
};

// The real clock: the wall clock (CLOCK_REALTIME) in the local time zone.
class SystemLocalClock final : public LocalClock {
public:
    LocalTime now() const override;
};

// The local date and time of a wall-clock time (nanoseconds since the
// epoch, as CLOCK_REALTIME gives it) in the zone of TZ, daylight saving
// time included.
LocalTime LocalTimeAt(std::int64_t realtimeNs);

// Installs clock as the current one; nullptr goes back to the system clock.
void SetLocalClock(const LocalClock* clock);
const LocalClock& CurrentLocalClock();

// Installs a clock for the lifetime of the object and restores the previous one.
class LocalClockOverride {
public:
    explicit LocalClockOverride(const LocalClock& clock);
    ~LocalClockOverride();
    LocalClockOverride(const LocalClockOverride&) = delete;
    LocalClockOverride& operator=(const LocalClockOverride&) = delete;

private:
    const LocalClock* previous_;
};

} // namespace sys
