// The position trace that DALVO_CLOCK_TRACE_POSITION asks for: one line a
// progress tick, with the time, the position read and the device, over a
// real WAV file played through the null sound output. The variable is set in
// main(), before the first tick opens the trace.

#include "platform/vcl/qt/WidgetPeer.h"
#include "tests/support/HangGuard.h"
#include "tests/support/PlayerFixtures.h"

#include <QDateTime>
#include <QFile>
#include <QTemporaryDir>
#include <QWidget>
#include <QtTest>

#include <cstdlib>

using namespace vcl;
using fixtures::Buttons;

namespace {

QTemporaryDir* traceDir = nullptr;

QString TracePath() {
    return traceDir->filePath("trace");
}

// The trace's lines, each split into its fields. The trace stays open for
// the whole run, so each test reads the lines after those before it.
QList<QStringList> AllTraceLines() {
    QFile f(TracePath());
    if (!f.open(QIODevice::ReadOnly))
        return {};
    QList<QStringList> lines;
    for (const QByteArray& line : f.readAll().split('\n'))
        if (!line.isEmpty())
            lines.append(QString::fromLatin1(line).split(' '));
    return lines;
}

} // namespace

class PositionTraceTest : public QObject, private fixtures::PlayerWindow {
    Q_OBJECT
private:
    QTemporaryDir dir;
    qsizetype earlier = 0; // lines of the tests before

    QList<QStringList> TraceLines() { return AllTraceLines().mid(earlier); }

private slots:
    void init() {
        earlier = AllTraceLines().size();
        Start();
    }
    void cleanup() { Stop(); }

    // A tick with no device open reads no position, and says so.
    void a_tick_without_a_device() {
        const qint64 before = QDateTime::currentMSecsSinceEpoch();
        form->Timer->Tick();
        const qint64 after = QDateTime::currentMSecsSinceEpoch();
        const QList<QStringList> lines = TraceLines();
        QCOMPARE(lines.size(), 1);
        QCOMPARE(lines[0].size(), 3);
        const qint64 at = lines[0][0].toLongLong();
        QVERIFY(at >= before && at <= after);
        QCOMPARE(lines[0][1], QString("-1"));
        QCOMPARE(lines[0][2], QString("0"));
        QVERIFY(fixtures::boxes.empty());
    }

    // While a sound plays, each tick's line holds the position the gauge
    // was given and the strip's device, in the order of the ticks.
    void ticks_while_playing() {
        const QString wav = dir.filePath("tone.wav");
        QVERIFY(fixtures::WriteWav(wav, 3000));
        chosen = wav;
        QTest::mouseClick(vcl::WidgetOf(form->SpeedButton1), Qt::LeftButton);
        QVERIFY(strip().DeviceID() != 0);
        ClickMedia(TMPBtnType::btPlay);
        QList<int> given;
        QTRY_VERIFY_WITH_TIMEOUT(
            (timers.TickAll(), given.append(gauge().Progress()), gauge().Progress() > 200),
            testsupport::kHangGuardMs);
        const QList<QStringList> lines = TraceLines();
        QCOMPARE(lines.size(), given.size());
        qint64 last = 0;
        for (int i = 0; i < lines.size(); ++i) {
            QCOMPARE(lines[i][1].toInt(), given[i]);
            QCOMPARE(lines[i][2].toUInt(), unsigned(strip().DeviceID()));
            QVERIFY(lines[i][0].toLongLong() >= last);
            last = lines[i][0].toLongLong();
        }
    }
};

int main(int argc, char** argv) {
    QTemporaryDir trace;
    traceDir = &trace;
    if (!trace.isValid())
        return 1;
    setenv("DALVO_CLOCK_TRACE_POSITION", TracePath().toLocal8Bit().constData(), 1);
    TApplication app(argc, argv);
    app.SetTitle("Dalvo Clock");
    PositionTraceTest t;
    return QTest::qExec(&t, argc, argv);
}
#include "PositionTraceTest.moc"
