#pragma once
// A repeating timer. It runs while Enabled, Interval and OnTimer allow it;
// an Interval of whole seconds ticks just after the turn of the wall-clock
// second (see WallSecondTimers.h), any other one every Interval ms.
// Enabled is recorded before the timer is asked for, so a timer that cannot
// be had still counts as enabled, and the error "Not enough timers
// available" (EOutOfResources) is raised at that moment.

#include "platform/vcl/components/TComponent.h"

namespace vcl {

class TTimer : public TComponent {
public:
    explicit TTimer(TComponent* owner);
    ~TTimer() override;
    bool Enabled() const { return enabled_; }
    void SetEnabled(bool v);
    int Interval() const { return interval_; }
    void SetInterval(int ms);
    void SetOnTimer(TNotifyEvent e);
    bool Running() const { return id_ != 0; }
    // Stops the ticks until Wake, leaving Enabled and Interval as they are:
    // a timer whose ticks would show nothing new (the progress gauge's while
    // no sound plays) then costs no wake-up. Setting Enabled, Interval or
    // OnTimer wakes it too.
    void Sleep();
    // Skips the ticks of the next `ms` milliseconds: one tick comes when they
    // have passed, on time, and from it on one every Interval again. For a
    // tick that knows when it next has something to show (the progress
    // gauge's next whole percent). Wake ends the wait at once, as it ends a
    // Sleep; a timer that does not run is left as it is.
    void SleepFor(int ms);
    void Wake();
    // Asleep, with or without a wake-up set.
    bool Sleeping() const { return sleeping_; }
    // Runs one tick as the loop would deliver it (for tests driving time).
    void Tick();
    TNotifyEvent OnTimer;

private:
    void UpdateTimer();
    bool enabled_ = true;
    bool sleeping_ = false;
    int interval_ = 1000;
    int id_ = 0;
};

} // namespace vcl
