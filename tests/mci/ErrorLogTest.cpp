// The layer's error texts: a code it does not know has none, and a failure's text stays with
// the thread whose call failed.

#include "tests/mci/MciFixture.h"

#include <QTest>

#include <string>
#include <thread>

using namespace mcitest;

class ErrorLogTest : public QObject, private SoundFiles {
    Q_OBJECT

private slots:
    void initTestCase() { QVERIFY(prepare()); }
    void cleanup() { ui.runPosted(); }

    void unknown_code_has_no_text();
    void a_failures_text_stays_with_its_thread();
};

void ErrorLogTest::unknown_code_has_no_text() {
    std::string message = "unchanged";
    QVERIFY(!mci::error_text(9999, message));
    QVERIFY(!mci::error_text(0, message));
}

// Two threads fail with the same code, one after the other: each is told its own file.
void ErrorLogTest::a_failures_text_stays_with_its_thread() {
    const std::string first = fixture("first missing.wav").toStdString();
    const std::string second = fixture("second missing.wav").toStdString();
    device_id id = 0;
    QCOMPARE(mci::open(first, id), mci::error::file_not_found);
    std::string otherText;
    std::thread other([&] {
        device_id otherId = 0;
        if (mci::open(second, otherId) == mci::error::file_not_found)
            mci::error_text(mci::error::file_not_found, otherText);
    });
    other.join();
    QVERIFY2(otherText.find("second missing.wav") != std::string::npos, otherText.c_str());
    const std::string mine = text(mci::error::file_not_found);
    QVERIFY2(mine.find("first missing.wav") != std::string::npos, mine.c_str());
}

QTEST_APPLESS_MAIN(ErrorLogTest)
#include "ErrorLogTest.moc"
