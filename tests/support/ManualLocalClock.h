#pragma once
// A local clock that shows the time the test sets and moves on only when the
// test says so; installed for the life of the object, the system's clock
// comes back after. A window's time text read from it can be compared with
// the text of the same reading, with no turn of the second between.

#include "platform/system/LocalClock.h"
#include "platform/system/LocalClockOverride.h"

namespace testsupport {

class ManualLocalClock : public sys::local_clock {
public:
    explicit ManualLocalClock(sys::local_time start) : now_(start), use_(*this) {}

    sys::local_time now() const override { return now_; }

    // Moves the clock on by one second, across minutes, hours and midnight.
    void NextSecond() {
        if (++now_.second < 60)
            return;
        now_.second = 0;
        if (++now_.minute < 60)
            return;
        now_.minute = 0;
        now_.hour = (now_.hour + 1) % 24;
    }

private:
    sys::local_time now_;
    sys::local_clock_override use_;
};

} // namespace testsupport
