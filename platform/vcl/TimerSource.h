#pragma once
// Where timers come from. The desktop's timers are behind this small
// interface so that tests can stand in a source that has none left.

#include <functional>

namespace vcl {

class TimerSource {
public:
    virtual ~TimerSource() = default;
    // Starts a repeating timer; returns its id, or 0 when no timer can be had.
    virtual int Start(int intervalMs, std::function<void()> tick) = 0;
    virtual void Stop(int id) = 0;
};

// The source in use: the desktop's own unless a test installed another.
TimerSource& CurrentTimerSource();
// Installs `source` (not owned); nullptr restores the desktop's.
void SetTimerSource(TimerSource* source);

} // namespace vcl
