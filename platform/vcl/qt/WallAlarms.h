#pragma once
// The wall clock and alarms at absolute wall times, which the timers paced by
// the wall clock (WallSecondTimers.h) run on: the desktop's own
// (DesktopWallAlarms), or a test's clock that it steps itself.

#include <cstdint>
#include <functional>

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

// The desktop's wall-clock alarms (timerfd, watched by the Qt event loop of
// the user-interface thread, so they tick behind modal windows as well),
// made by qt/DesktopWallAlarms.cpp.
WallAlarms& DesktopWallAlarms();

} // namespace vcl
