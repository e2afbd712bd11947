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

#include <cstdint>
#include <functional>
#include <map>
#include <memory>

namespace vcl {

class WallAlarms {
public:
    virtual ~WallAlarms() = default;
    // The wall clock (CLOCK_REALTIME) in nanoseconds since the epoch.
    virtual std::int64_t NowNs() const = 0;
    // A new alarm that calls wake when it fires or when the wall clock has
    // been set; returns its handle, or 0 when none can be had.
    virtual int Create(std::function<void()> wake) = 0;
    // Arms the alarm once at the absolute wall time atNs, replacing what it had.
    virtual void Arm(int handle, std::int64_t atNs) = 0;
    virtual void Destroy(int handle) = 0;
};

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

// The desktop's wall-clock alarms (timerfd, watched by the Qt event loop of
// the user-interface thread, so they tick behind modal windows as well).
WallAlarms& DesktopWallAlarms();

} // namespace vcl
