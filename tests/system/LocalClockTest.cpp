// The system clock against Qt's reading of the same local time, and the
// replacement of the clock by a test's own.

#include "platform/system/LocalClock.h"

#include <QDateTime>
#include <QTest>

namespace {

class FixedClock : public sys::LocalClock {
public:
    sys::LocalTime now() const override {
        sys::LocalTime t;
        t.hour = 7;
        return t;
    }
};

QDateTime asDateTime(const sys::LocalTime& t) {
    return QDateTime(QDate(t.year, t.month, t.day),
                     QTime(t.hour, t.minute, t.second, t.hundredths * 10));
}

} // namespace

class LocalClockTest : public QObject {
    Q_OBJECT

private slots:
    void systemClockReadsLocalTime();
    void replacementAndRestore();
};

void LocalClockTest::systemClockReadsLocalTime() {
    // The tests run in Europe/Berlin, so a clock that read UTC, or a month or
    // year off by one, falls outside the window Qt reads around it.
    const QDateTime before = QDateTime::currentDateTime().addMSecs(-10);
    const sys::LocalTime t = sys::CurrentLocalClock().now();
    const QDateTime after = QDateTime::currentDateTime();

    QVERIFY(t.hundredths >= 0 && t.hundredths <= 99);
    const QDateTime read = asDateTime(t);
    QVERIFY2(read.isValid(), "the date and time read form no valid local time");
    QVERIFY2(read >= before && read <= after,
             qPrintable(read.toString(Qt::ISODateWithMs) + " not within " +
                        before.toString(Qt::ISODateWithMs) + " .. " +
                        after.toString(Qt::ISODateWithMs)));
}

void LocalClockTest::replacementAndRestore() {
    const sys::LocalClock& system = sys::CurrentLocalClock();
    const FixedClock fixed;
    sys::SetLocalClock(&fixed);
    QCOMPARE(sys::CurrentLocalClock().now().hour, 7);
    {
        const FixedClock inner;
        const sys::LocalClockOverride scoped(inner);
        QCOMPARE(&sys::CurrentLocalClock(), static_cast<const sys::LocalClock*>(&inner));
    }
    QCOMPARE(&sys::CurrentLocalClock(), static_cast<const sys::LocalClock*>(&fixed));
    sys::SetLocalClock(nullptr);
    QCOMPARE(&sys::CurrentLocalClock(), &system);
}

QTEST_GUILESS_MAIN(LocalClockTest)
#include "LocalClockTest.moc"
