#pragma once
// Timers that tick only when the test says so, and count their starts and
// keep their intervals; or, with `available` false, a source that has no
// timer left to give.

#include "platform/vcl/components/TimerSource.h"

#include <functional>
#include <map>

namespace testsupport {

class ManualTimers : public vcl::TimerSource {
public:
    int Start(int intervalMs, std::function<void()> tick) override {
        if (!available)
            return 0;
        ++starts;
        ticks[++last] = std::move(tick);
        intervals[last] = intervalMs;
        return last;
    }
    void Stop(int id) override {
        ticks.erase(id);
        intervals.erase(id);
    }
    void TickAll() {
        auto copy = ticks;
        for (auto& [id, tick] : copy)
            tick();
    }
    bool available = true;
    int starts = 0;
    int last = 0;
    std::map<int, std::function<void()>> ticks;
    // The interval each running timer was started with.
    std::map<int, int> intervals;
};

// Installs a source for the life of the object; the desktop's comes back after.
class ScopedTimerSource {
public:
    explicit ScopedTimerSource(vcl::TimerSource& source) { vcl::SetTimerSource(&source); }
    ~ScopedTimerSource() { vcl::SetTimerSource(nullptr); }
    ScopedTimerSource(const ScopedTimerSource&) = delete;
    ScopedTimerSource& operator=(const ScopedTimerSource&) = delete;
};

} // namespace testsupport
