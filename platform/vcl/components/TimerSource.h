#pragma once
// Where timers come from. The desktop's timers are behind this small
// interface so that tests can stand in a source of their own: one that has
// none left, one that ticks when told, or one on a clock that the test steps.

#include <functional>

namespace vcl {

class TimerSource {
public:
    virtual ~TimerSource() = default;
    // Starts a repeating timer; returns its id, or 0 when no timer can be had.
    virtual int Start(int intervalMs, std::function<void()> tick) = 0;
    // Starts a repeating timer that ticks just after every `seconds`-th turn
    // of the wall-clock second, and at once when the wall clock is set (a
    // time synchronisation step, a manual change, a resume from suspend).
    // Returns its id, or 0 when no timer can be had; Stop ends it. A source
    // without a wall clock of its own ticks it as an ordinary timer.
    virtual int StartOnSecond(int seconds, std::function<void()> tick) {
        return Start(seconds * 1000, std::move(tick));
    }
    // Starts a repeating timer that keeps to its interval, for a wait whose
    // end shows something: an ordinary timer may come a twentieth of its
    // interval early or late, bundled with other wake-ups. Returns its id, or
    // 0; Stop ends it. A source without such timers starts an ordinary one.
    virtual int StartPrecise(int intervalMs, std::function<void()> tick) {
        return Start(intervalMs, std::move(tick));
    }
    virtual void Stop(int id) = 0;
};

// The source in use: the desktop's own unless a test installed another.
TimerSource& CurrentTimerSource();
// The desktop's own timers, made by the back end (qt/DesktopTimerSource.cpp)
// when first asked for.
TimerSource& DesktopTimerSource();
// Installs `source` (not owned); nullptr restores the desktop's.
void SetTimerSource(TimerSource* source);

} // namespace vcl
