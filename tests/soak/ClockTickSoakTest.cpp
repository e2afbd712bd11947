// Both clock windows ticking a hundred thousand times, shown, each tick
// delivered as the loop delivers it and painted when the text changes. The
// local clock is the test's own and moves one second a tick, so every tick
// brings a new text. A tick may cost nothing that stays: memory, descriptors
// and threads are the same at the end as after the warm-up.

#include "tests/soak/ProcessFigures.h"
#include "tests/support/ManualLocalClock.h"
#include "tests/support/ProgramFixture.h"

#include "forms/Clock1.h"
#include "forms/Clock2.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QtTest>

namespace {

constexpr int kWarmUpTicks = 2000;
constexpr int kTicks = 100000;
// Let the windows paint every so many ticks, as the loop would between them.
constexpr int kTicksBetweenPaints = 100;
constexpr long long kRssSlackKb = 2 * 1024;

} // namespace

class ClockTickSoakTest : public QObject {
    Q_OBJECT
    testsupport::ManualLocalClock localClock{
        sys::local_time{.hour = 9, .minute = 59, .second = 30}};
    ProgramFixture program;

    void Tick(int n) {
        for (int i = 0; i < n; ++i) {
            localClock.NextSecond();
            Design1->Time->Tick();
            Design2->Time2->Tick();
            if (i % kTicksBetweenPaints == 0) {
                QCoreApplication::processEvents();
            }
        }
        QCoreApplication::processEvents();
    }

private slots:
    void initTestCase() { program.Start(); }
    void cleanupTestCase() { program.Stop(); }

    void both_clocks_tick_without_growth() {
        Design1->Show();
        Design2->Show();
        Tick(kWarmUpTicks);
        const ProcessFigures before = ProcessFigures::Now();
        QElapsedTimer clock;
        clock.start();
        Tick(kTicks);
        const ProcessFigures after = ProcessFigures::Now();
        qInfo("%d ticks of both clocks in %lld ms; after the warm-up %s, at the end %s", kTicks,
              static_cast<long long>(clock.elapsed()), before.Describe().c_str(),
              after.Describe().c_str());
        QVERIFY(program.boxes.empty());
        QCOMPARE(Design1->Label3->Caption(), clk::CurrentTimeText());
        QCOMPARE(Design2->Panel1->Caption(), clk::CurrentTimeText());
        QCOMPARE(after.fds, before.fds);
        QCOMPARE(after.threads, before.threads);
        QVERIFY2(after.rssKb - before.rssKb <= kRssSlackKb, after.Describe().c_str());
    }
};

PROGRAM_TEST_MAIN(ClockTickSoakTest)
#include "ClockTickSoakTest.moc"
