#pragma once
// Timers paced by the wall clock: each ticks just after the turn of the
// second (every n-th second), whatever the phase of the machine's monotonic
// clock, so a clock display shows the true second from a few milliseconds
// after it begins.
//
// The wall clock and its alarms come from a WallAlarms back end: on the
// desktop a timerfd on CLOCK_REALTIME armed at an absolute time and told to
// wake when the clock is set, so that a step of the clock (forward or back,
// resume from suspend) is noticed at once and not a step's length later. An
// absolute alarm never fires before its time, so a tick never reads the
// second before the one it was armed for; each tick arms the next turn of
// the second from the time it reads, so no second is passed over and none
// is ticked twice, beyond what a step of the clock itself does.
//
// The tick may stop its own timer.

#include "platform/vcl/qt/WallAlarms.h"

#include <cstdint>
#include <functional>
#include <map>
#include <memory>

namespace vcl {

// The first turn of a second at least `seconds` whole seconds after the
// second that holds nowNs: the next tick's time.
std::int64_t NextTurnOfSecond(std::int64_t nowNs, int seconds);

class WallSecondTimers {
public:
    explicit WallSecondTimers(WallAlarms& alarms) : alarms_(alarms) {}
    ~WallSecondTimers();
    WallSecondTimers(const WallSecondTimers&) = delete;
    WallSecondTimers& operator=(const WallSecondTimers&) = delete;

    // As TimerSource::StartOnSecond: the id, or 0 when no alarm can be had.
    int Start(int seconds, std::function<void()> tick);
    void Stop(int id);

private:
    struct Timer {
        int handle = 0;
        int seconds = 1;
        std::function<void()> tick;
    };
    void Wake(int id);

    WallAlarms& alarms_;
    std::map<int, std::shared_ptr<Timer>> timers_;
    int lastId_ = 0;
};

} // namespace vcl
