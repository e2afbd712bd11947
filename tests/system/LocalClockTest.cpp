// The system clock against Qt's reading of the same local time, and the
// replacement of the clock by a test's own.

#include "platform/system/LocalClock.h"
#include "platform/system/LocalClockOverride.h"

#include <QDateTime>
#include <QTest>

namespace {

class FixedClock : public sys::local_clock {
public:
    sys::local_time now() const override {
        sys::local_time t;
        t.hour = 7;
        return t;
    }
};

QDateTime asDateTime(const sys::local_time& t) {
    return QDateTime(QDate(t.year, t.month, t.day),
                     QTime(t.hour, t.minute, t.second, t.hundredths * 10));
}

} // namespace

class LocalClockTest : public QObject {
    Q_OBJECT

private slots:
    void system_clock_reads_local_time();
    void replacement_and_restore();
};

void LocalClockTest::system_clock_reads_local_time() {
    // The tests run in Europe/Berlin, so a clock that read UTC, or a month or
    // year off by one, falls outside the window Qt reads around it.
    const QDateTime before = QDateTime::currentDateTime().addMSecs(-10);
    const sys::local_time t = sys::current_local_clock().now();
    const QDateTime after = QDateTime::currentDateTime();

    QVERIFY(t.hundredths >= 0 && t.hundredths <= 99);
    const QDateTime read = asDateTime(t);
    QVERIFY2(read.isValid(), "the date and time read form no valid local time");
    QVERIFY2(read >= before && read <= after,
             qPrintable(read.toString(Qt::ISODateWithMs) + " not within " +
                        before.toString(Qt::ISODateWithMs) + " .. " +
                        after.toString(Qt::ISODateWithMs)));
}

void LocalClockTest::replacement_and_restore() {
    const sys::local_clock& system = sys::current_local_clock();
    const FixedClock fixed;
    sys::set_local_clock(&fixed);
    QCOMPARE(sys::current_local_clock().now().hour, 7);
    {
        const FixedClock inner;
        const sys::local_clock_override scoped(inner);
        QCOMPARE(&sys::current_local_clock(), static_cast<const sys::local_clock*>(&inner));
    }
    QCOMPARE(&sys::current_local_clock(), static_cast<const sys::local_clock*>(&fixed));
    sys::set_local_clock(nullptr);
    QCOMPARE(&sys::current_local_clock(), &system);
}

QTEST_GUILESS_MAIN(LocalClockTest)
#include "LocalClockTest.moc"
