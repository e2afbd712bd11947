// The desktop's wall-clock alarms: one timerfd on CLOCK_REALTIME for each,
// armed at an absolute time with TFD_TIMER_CANCEL_ON_SET, so that it wakes
// both when its time comes and when the wall clock is set. The event loop
// watches the descriptors.

#include "platform/vcl/qt/WallAlarms.h"

#include <QObject>
#include <QSocketNotifier>

#include <cerrno>
#include <cstdint>
#include <ctime>
#include <map>
#include <memory>
#include <sys/timerfd.h>
#include <unistd.h>

namespace vcl {
namespace {

class TimerFdAlarms : public WallAlarms {
public:
    ~TimerFdAlarms() override {
        for (auto& [handle, alarm] : alarms_) {
            Close(alarm);
        }
    }

    std::int64_t NowNs() const override {
        timespec ts{};
        ::clock_gettime(CLOCK_REALTIME, &ts);
        return static_cast<std::int64_t>(ts.tv_sec) * 1'000'000'000 + ts.tv_nsec;
    }

    int Create(std::function<void()> wake) override {
        const int fd = ::timerfd_create(CLOCK_REALTIME, TFD_NONBLOCK | TFD_CLOEXEC);
        if (fd < 0) {
            return 0;
        }
        const int handle = ++last_;
        Alarm& alarm = alarms_[handle];
        alarm.fd = fd;
        alarm.wake = std::move(wake);
        alarm.notifier = std::make_unique<QSocketNotifier>(fd, QSocketNotifier::Read);
        QObject::connect(alarm.notifier.get(), &QSocketNotifier::activated,
                         [this, handle] { Readable(handle); });
        return handle;
    }

    void Arm(int handle, std::int64_t atNs) override {
        auto it = alarms_.find(handle);
        if (it == alarms_.end()) {
            return;
        }
        itimerspec spec{};
        spec.it_value.tv_sec = static_cast<time_t>(atNs / 1'000'000'000);
        spec.it_value.tv_nsec = static_cast<long>(atNs % 1'000'000'000);
        ::timerfd_settime(it->second.fd, TFD_TIMER_ABSTIME | TFD_TIMER_CANCEL_ON_SET, &spec,
                          nullptr);
    }

    void Destroy(int handle) override {
        auto it = alarms_.find(handle);
        if (it == alarms_.end()) {
            return;
        }
        Close(it->second);
        alarms_.erase(it);
    }

private:
    struct Alarm {
        int fd = -1;
        std::unique_ptr<QSocketNotifier> notifier;
        std::function<void()> wake;
    };

    static void Close(Alarm& alarm) {
        alarm.notifier.reset();
        ::close(alarm.fd);
    }

    void Readable(int handle) {
        auto it = alarms_.find(handle);
        if (it == alarms_.end()) {
            return;
        }
        std::uint64_t expirations = 0;
        const ssize_t n = ::read(it->second.fd, &expirations, sizeof expirations);
        // ECANCELED: the wall clock was set; the alarm stays cancelled until
        // it is armed again, which the wake does. EAGAIN: nothing is due.
        if (n == static_cast<ssize_t>(sizeof expirations) || (n < 0 && errno == ECANCELED)) {
            auto wake = it->second.wake; // the wake may destroy its alarm
            wake();
        }
    }

    std::map<int, Alarm> alarms_;
    int last_ = 0;
};

} // namespace

WallAlarms& DesktopWallAlarms() {
    static TimerFdAlarms alarms;
    return alarms;
}

} // namespace vcl
