// Timers of whole seconds tick just after the turn of the wall-clock second,
// and a clock they drive shows the true second through steps of the system
// clock and daylight-saving changes. The wall clock here is a fake one that
// the test moves and steps; its alarms behave as the kernel's absolute
// CLOCK_REALTIME timers armed to wake when the clock is set.

#include "clock/TimeSettings.h"
#include "platform/system/LocalClock.h"
#include "platform/system/LocalClockOverride.h"
#include "platform/vcl/components/TApplication.h"
#include "platform/vcl/components/TTimer.h"
#include "platform/vcl/components/TimerSource.h"
#include "platform/vcl/qt/WallSecondTimers.h"

#include <QElapsedTimer>
#include <QEventLoop>
#include <QStringList>
#include <QTest>
#include <QTimer>

#include <cstdint>
#include <ctime>
#include <map>
#include <optional>
#include <vector>

using namespace vcl;

namespace {

constexpr std::int64_t kMs = 1'000'000;
constexpr std::int64_t kSecond = 1000 * kMs;

// A wall clock that moves only when told, with alarms on it, a timer source
// whose whole-second timers run on those alarms, and the local clock read
// from it.
class FakeWallClock : public WallAlarms, public TimerSource, public sys::local_clock {
public:
    explicit FakeWallClock(std::int64_t startNs) : now_(startNs) {}

    // WallAlarms
    std::int64_t NowNs() const override { return now_; }
    int Create(std::function<void()> wake) override {
        alarms_[++lastAlarm_] = Alarm{std::nullopt, std::move(wake)};
        return lastAlarm_;
    }
    void Arm(int handle, std::int64_t atNs) override {
        auto it = alarms_.find(handle);
        if (it != alarms_.end()) {
            it->second.at = atNs;
        }
    }
    void Destroy(int handle) override { alarms_.erase(handle); }

    // TimerSource
    int Start(int intervalMs, std::function<void()>) override {
        plainIntervals.push_back(intervalMs);
        return 1000 + static_cast<int>(plainIntervals.size());
    }
    int StartOnSecond(int seconds, std::function<void()> tick) override {
        secondTimers.push_back(seconds);
        return wall_.Start(seconds, std::move(tick));
    }
    void Stop(int id) override {
        if (id < 1000) {
            wall_.Stop(id);
        }
    }

    // LocalClock
    sys::local_time now() const override { return sys::local_time_at(now_); }

    // Moves the clock on to t, firing each alarm whose time comes, at its time.
    void AdvanceTo(std::int64_t t) {
        for (;;) {
            int due = 0;
            std::int64_t dueAt = t;
            for (const auto& [handle, alarm] : alarms_) {
                if (alarm.at && *alarm.at <= dueAt) {
                    due = handle;
                    dueAt = *alarm.at;
                }
            }
            if (due == 0) {
                break;
            }
            now_ = std::max(now_, dueAt);
            alarms_[due].at.reset();
            auto wake = alarms_[due].wake;
            wake();
        }
        now_ = t;
    }
    // Sets the clock by delta: every armed alarm is cancelled and wakes.
    void Step(std::int64_t delta) {
        now_ += delta;
        std::vector<int> armed;
        for (const auto& [handle, alarm] : alarms_) {
            if (alarm.at) {
                armed.push_back(handle);
            }
        }
        for (int handle : armed) {
            auto it = alarms_.find(handle);
            if (it == alarms_.end()) {
                continue;
            }
            it->second.at.reset();
            auto wake = it->second.wake;
            wake();
        }
    }

    std::vector<int> plainIntervals;
    std::vector<int> secondTimers;

private:
    struct Alarm {
        std::optional<std::int64_t> at;
        std::function<void()> wake;
    };
    std::int64_t now_;
    std::map<int, Alarm> alarms_;
    int lastAlarm_ = 0;
    WallSecondTimers wall_{*this};
};

// A UTC time as wall-clock nanoseconds.
qint64 Utc(int year, int month, int day, int hour, int minute, int second, int ms = 0) {
    std::tm tm{};
    tm.tm_year = year - 1900;
    tm.tm_mon = month - 1;
    tm.tm_mday = day;
    tm.tm_hour = hour;
    tm.tm_min = minute;
    tm.tm_sec = second;
    return static_cast<qint64>(::timegm(&tm)) * kSecond + ms * kMs;
}

clk::TimeSettings TwentyFourHours() {
    clk::TimeSettings s;
    s.Pattern = "hh:mm:ss";
    return s;
}

QString TextAt(std::int64_t t) {
    const sys::local_time lt = sys::local_time_at(t);
    return QString::fromStdString(
        clk::FormatTimeText(lt.hour, lt.minute, lt.second, TwentyFourHours()));
}

// The texts of every second from the one holding `from` to the one holding `to`.
void AppendSeconds(QStringList& texts, std::int64_t from, std::int64_t to) {
    for (std::int64_t t = from - ((from % kSecond) + kSecond) % kSecond; t <= to; t += kSecond) {
        const QString text = TextAt(t);
        if (texts.isEmpty() || texts.back() != text) {
            texts << text;
        }
    }
}

} // namespace

class WallSecondTimerTest : public QObject {
    Q_OBJECT

private slots:
    void cleanup() { SetTimerSource(nullptr); }

    void nextTurnOfSecond_data() {
        QTest::addColumn<qint64>("now");
        QTest::addColumn<int>("seconds");
        QTest::addColumn<qint64>("next");
        QTest::newRow("mid-second") << qint64(5 * kSecond + 300 * kMs) << 1 << qint64(6 * kSecond);
        QTest::newRow("on the turn") << qint64(5 * kSecond) << 1 << qint64(6 * kSecond);
        QTest::newRow("just before the turn")
            << qint64(6 * kSecond - 1) << 1 << qint64(6 * kSecond);
        QTest::newRow("every second second") << qint64(5 * kSecond + 1) << 2 << qint64(7 * kSecond);
        QTest::newRow("before the epoch") << qint64(-kSecond / 2) << 1 << qint64(0);
    }
    void nextTurnOfSecond() {
        QFETCH(qint64, now);
        QFETCH(int, seconds);
        QFETCH(qint64, next);
        QCOMPARE(NextTurnOfSecond(now, seconds), next);
    }

    // Which timers the wall clock paces: whole seconds only.
    void wholeSecondsArePacedByTheWallClock() {
        FakeWallClock clock(Utc(2026, 12, 22, 10, 0, 0, 250));
        SetTimerSource(&clock);
        TTimer second(nullptr);
        second.SetOnTimer([](TObject*) {});
        TTimer progress(nullptr);
        progress.SetInterval(100);
        progress.SetOnTimer([](TObject*) {});
        TTimer slow(nullptr);
        slow.SetInterval(2000);
        slow.SetOnTimer([](TObject*) {});
        QCOMPARE(clock.secondTimers, (std::vector<int>{1, 2}));
        QCOMPARE(clock.plainIntervals, (std::vector<int>{100}));
    }

    // The shown time, sampled every 10 ms, is the true time; the texts shown
    // are each second once, in order, with only the step itself between.
    void shownSecondIsTheTrueSecond_data() {
        QTest::addColumn<qint64>("start");
        QTest::addColumn<qint64>("step");
        QTest::addColumn<QString>("atStep");

        const qint64 winter = Utc(2026, 12, 22, 10, 0, 0, 250);
        QTest::newRow("no step") << winter << qint64(0) << QString();
        QTest::newRow("forward 1 h") << winter << qint64(3600 * kSecond) << "12:00:05";
        QTest::newRow("back 10 s") << winter << qint64(-10 * kSecond) << "10:59:55";
        QTest::newRow("back 0.5 s") << winter << qint64(-500 * kMs) << "11:00:04";
        QTest::newRow("forward 0.3 s") << winter << qint64(300 * kMs) << "11:00:05";
        QTest::newRow("forward 0.8 s") << winter << qint64(800 * kMs) << "11:00:06";
        QTest::newRow("resume after a night")
            << winter << qint64((9 * 3600 + 17 * 60) * kSecond + 370 * kMs) << "20:17:05";
        // Berlin's clocks go from 01:59:59 to 03:00:00 and from 02:59:59 back to 02:00:00.
        QTest::newRow("into summer time")
            << Utc(2026, 3, 29, 0, 59, 54, 900) << qint64(0) << QString();
        QTest::newRow("out of summer time")
            << Utc(2026, 10, 25, 0, 59, 54, 10) << qint64(0) << QString();
    }
    void shownSecondIsTheTrueSecond() {
        QFETCH(qint64, start);
        QFETCH(qint64, step);
        QFETCH(QString, atStep);

        FakeWallClock clock(start);
        const sys::local_clock_override local(clock);
        SetTimerSource(&clock);

        QString shown;
        QStringList texts;
        int ticks = 0;
        TTimer timer(nullptr);
        timer.SetOnTimer([&](TObject*) {
            ++ticks;
            shown = QString::fromStdString(clk::CurrentTimeText(TwentyFourHours()));
            if (texts.isEmpty() || texts.back() != shown) {
                texts << shown;
            }
        });
        timer.Tick(); // the window's own first call, before it is shown

        // The loop runs on the machine's own time; the step moves the wall
        // clock away from it 0.3 s into a second.
        const std::int64_t stepAfter = 5 * kSecond + 50 * kMs;
        const std::int64_t span = 12 * kSecond;
        bool stepped = false;
        for (std::int64_t e = 0; e <= span; e += 10 * kMs) {
            if (step != 0 && e == stepAfter) {
                clock.AdvanceTo(start + e);
                clock.Step(step);
                stepped = true;
                QCOMPARE(shown, atStep);
            }
            const std::int64_t wall = start + e + (stepped ? step : 0);
            clock.AdvanceTo(wall);
            QCOMPARE(shown, TextAt(wall));
        }
        QStringList expected;
        if (step != 0) {
            AppendSeconds(expected, start, start + stepAfter);
            AppendSeconds(expected, start + stepAfter + step, start + span + step);
        } else {
            AppendSeconds(expected, start, start + span);
        }
        QCOMPARE(texts, expected);
        // One tick a second, and one more for the step.
        QCOMPARE(ticks, 1 + 12 + (step != 0 ? 1 : 0));
    }

    void tickMayStopItsOwnTimer() {
        FakeWallClock clock(Utc(2026, 12, 22, 10, 0, 0, 250));
        SetTimerSource(&clock);
        int ticks = 0;
        TTimer timer(nullptr);
        timer.SetOnTimer([&](TObject*) {
            ++ticks;
            timer.SetEnabled(false);
        });
        clock.AdvanceTo(Utc(2026, 12, 22, 10, 0, 5));
        QCOMPARE(ticks, 1);
        QVERIFY(!timer.Running());
        clock.Step(kSecond);
        QCOMPARE(ticks, 1);
    }

    // On the desktop's own alarms: each tick reads a second of its own, the
    // next one after the last, and the ticks keep coming in a nested loop
    // as they do behind a modal window.
    void desktopTicksAfterTheTurnOfTheSecond() {
        std::vector<std::int64_t> seconds;
        TTimer timer(nullptr);
        QEventLoop loop;
        timer.SetOnTimer([&](TObject*) {
            timespec ts{};
            ::clock_gettime(CLOCK_REALTIME, &ts);
            seconds.push_back(ts.tv_sec);
            if (seconds.size() == 3) {
                loop.quit();
            }
        });
        QTimer::singleShot(10'000, &loop, &QEventLoop::quit);
        loop.exec();
        QCOMPARE(seconds.size(), std::size_t(3));
        QVERIFY(seconds[1] > seconds[0]);
        QVERIFY(seconds[2] > seconds[1]);
    }
};

int main(int argc, char** argv) {
    TApplication app(argc, argv);
    WallSecondTimerTest t;
    return QTest::qExec(&t, argc, argv);
}
#include "WallSecondTimerTest.moc"
