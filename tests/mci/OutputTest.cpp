// The sound output chosen at the first open: without a sound server, open fails with the
// reason, and the layer works once an output can be had.

#include "tests/mci/MciFixture.h"

#include <QTest>

using namespace mcitest;

class OutputTest : public QObject, private SoundFiles {
    Q_OBJECT

private slots:
    void initTestCase() { QVERIFY(prepare()); }
    void cleanup() { ui.runPosted(); }

    void no_sound_server_data();
    void no_sound_server();
};

void OutputTest::no_sound_server_data() {
    QTest::addColumn<QByteArray>("output");
    QTest::newRow("PulseAudio with no server") << QByteArray();
    QTest::newRow("an output that does not exist") << QByteArray("no-such-output");
}

void OutputTest::no_sound_server() {
    QFETCH(QByteArray, output);
    // The output is chosen when the first device opens: every test closes what it
    // opens, so none is open here. Anything but the null output is the sound server.
    const QByteArray saved = qgetenv("DALVO_CLOCK_SOUND_OUTPUT");
    const QString config = fixture("pulse-client.conf");
    QVERIFY(writeBytes(config,
                       Bytes{'a', 'u', 't', 'o', 's', 'p', 'a', 'w', 'n', '=', 'n', 'o', '\n'}));
    if (output.isEmpty()) {
        qunsetenv("DALVO_CLOCK_SOUND_OUTPUT");
    } else {
        qputenv("DALVO_CLOCK_SOUND_OUTPUT", output);
    }
    qputenv("PULSE_SERVER", "unix:/nonexistent/pulse/native");
    qputenv("PULSE_CLIENTCONFIG", QFile::encodeName(config));
    device_id id = 0;
    CloseAtExit closeAtExit_id(id);
    const error_code code = mci::open(fixture("tone.wav").toStdString(), id);
    qputenv("DALVO_CLOCK_SOUND_OUTPUT", saved);
    qunsetenv("PULSE_SERVER");
    qunsetenv("PULSE_CLIENTCONFIG");

    QCOMPARE(code, mci::error::no_sound_output);
    QCOMPARE(id, device_id(0));
    const QString message = QString::fromStdString(text(code));
    QVERIFY2(message.contains("sound server"), qPrintable(message));
    QVERIFY2(message.contains('('), qPrintable(message)); // the library's own reason

    device_id good = 0;

    CloseAtExit closeAtExit_good(good);
    MCI_OK(mci::open(fixture("tone.wav").toStdString(), good));
    MCI_OK(mci::close(good));
}

QTEST_APPLESS_MAIN(OutputTest)
#include "OutputTest.moc"
