#include "platform/vcl/components/TimerSource.h"
#include "platform/vcl/qt/WallSecondTimers.h"

#include <QObject>
#include <QTimerEvent>

#include <unordered_map>

namespace vcl {
namespace {

// Qt's timers on one object; coarse timers let the system bundle wake-ups,
// which keeps an idle clock cheap. The timers paced by the wall clock are
// the desktop's wall-clock alarms; their ids are negative, so they never
// meet Qt's, which are positive.
class QtTimerSource : public QObject, public TimerSource {
public:
    int Start(int intervalMs, std::function<void()> tick) override {
        int id = startTimer(intervalMs, Qt::CoarseTimer);
        if (id != 0)
            ticks_[id] = std::move(tick);
        return id;
    }
    int StartPrecise(int intervalMs, std::function<void()> tick) override {
        int id = startTimer(intervalMs, Qt::PreciseTimer);
        if (id != 0)
            ticks_[id] = std::move(tick);
        return id;
    }
    int StartOnSecond(int seconds, std::function<void()> tick) override {
        return -wall_.Start(seconds, std::move(tick));
    }
    void Stop(int id) override {
        if (id < 0)
            wall_.Stop(-id);
        else if (ticks_.erase(id))
            killTimer(id);
    }

protected:
    void timerEvent(QTimerEvent* e) override {
        auto it = ticks_.find(e->timerId());
        if (it != ticks_.end()) {
            // Copy: the tick may stop its own timer.
            auto tick = it->second;
            tick();
        }
    }

private:
    std::unordered_map<int, std::function<void()>> ticks_;
    // Made while this source is: the alarms then outlive the timers on them.
    WallSecondTimers wall_{DesktopWallAlarms()};
};

} // namespace

TimerSource& DesktopTimerSource() {
    static QtTimerSource source;
    return source;
}

} // namespace vcl
