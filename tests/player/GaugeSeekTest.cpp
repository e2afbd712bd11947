// Seeking on the gauge through the shared handler, over real WAV and MIDI
// files played by the multimedia layer: a click, a drag and the arrow keys
// move the sound and the gauge at once, and the sound keeps its state; the
// tooltip names what is playing.

#include "platform/vcl/qt/WidgetPeer.h"
#include "tests/support/HangGuard.h"
#include "tests/support/PlayerFixtures.h"

#include <QTemporaryDir>
#include <QToolTip>
#include <QWidget>
#include <QtTest>

using namespace vcl;
using fixtures::Buttons;

namespace {

// Length of both test sounds in milliseconds. The tolerance kLongMs / 86 used below is 232 ms, the
// time one pixel covers on an 89-pixel gauge, whose first and last inner columns lie 86 steps
// apart.
constexpr int kLongMs = 20000;

} // namespace

class GaugeSeekTest : public QObject, private fixtures::PlayerWindow {
    Q_OBJECT
private:
    // Holds the generated sounds; QTemporaryDir deletes the directory with the test object, so the
    // files last through all the tests.
    QTemporaryDir dir;
    QString longWav, longTune;

    QWidget* gaugeWidget() { return vcl::WidgetOf(&gauge()); }
    void Open(const QString& file) {
        ClickOpen(file);
        QVERIFY(strip().DeviceID() != 0);
    }
    // The gauge's x for a fraction of its inner width (one-pixel border).
    int XFor(double fraction) { return 1 + int(fraction * (gauge().Width() - 3) + 0.5); }
    void ClickGauge(double fraction) {
        QTest::mouseClick(gaugeWidget(), Qt::LeftButton, {}, QPoint(XFor(fraction), 10));
    }
    // Brings the sound into the state named: stopped (ready), playing or paused.
    void Reach(const QString& state) {
        if (state == "stopped")
            return;
        ClickMedia(TMPBtnType::btPlay);
        QTRY_VERIFY_WITH_TIMEOUT(strip().Position() > 0, testsupport::kHangGuardMs);
        if (state == "paused")
            ClickMedia(TMPBtnType::btPause);
    }

private slots:
    // Qt Test calls this once before the first test, while init and cleanup run around every test
    // and data row. The sounds are therefore written once and only read afterwards.
    void initTestCase() {
        QVERIFY(dir.isValid());
        longWav = dir.filePath("long.wav");
        longTune = dir.filePath("long tune.mid");
        QVERIFY(fixtures::WriteWav(longWav, kLongMs));
        // 40 quarter notes at 120 a minute: 20 s.
        QVERIFY(fixtures::WriteMidi(longTune, 40));
    }
    void init() { Start(); }
    void cleanup() { Stop(); }

    // With nothing opened the gauge must keep its default range of 0 to 100 and its progress of 0,
    // and no button may become enabled.
    void without_a_sound_a_click_changes_nothing() {
        ClickGauge(0.5);
        QCOMPARE(gauge().Progress(), 0);
        QCOMPARE(gauge().MaxValue(), 100);
        QCOMPARE(Buttons(strip()), QString("000"));
        QVERIFY(fixtures::boxes.empty());
    }

    void a_click_moves_the_sound_and_keeps_its_state_data() {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QString>("state");
        QTest::addColumn<QString>("buttons");
        for (const char* file : {"long.wav", "long tune.mid"}) {
            QTest::addRow("%s stopped", file) << file << "stopped"
                                              << "100";
            QTest::addRow("%s playing", file) << file << "playing"
                                              << "011";
            QTest::addRow("%s paused", file) << file << "paused"
                                             << "111";
        }
    }
    void a_click_moves_the_sound_and_keeps_its_state() {
        QFETCH(QString, file);
        QFETCH(QString, state);
        QFETCH(QString, buttons);
        Open(dir.filePath(file));
        Reach(state);
        ClickGauge(0.75);
        const int target = kLongMs * 3 / 4;
        // The gauge shows the new place at once, before any tick.
        QVERIFY2(std::abs(gauge().Progress() - target) <= kLongMs / 86,
                 qPrintable(QString::number(gauge().Progress())));
        QCOMPARE(Buttons(strip()), buttons);
        const int at = strip().Position();
        QVERIFY2(std::abs(at - target) <= kLongMs / 86, qPrintable(QString::number(at)));
        if (state == "playing") {
            QVERIFY(strip().Mode() == TMPModes::mpPlaying);
            QTRY_VERIFY_WITH_TIMEOUT(strip().Position() > at, testsupport::kHangGuardMs);
        } else {
            QVERIFY(strip().Mode() ==
                    (state == "paused" ? TMPModes::mpPaused : TMPModes::mpStopped));
            // It stays there.
            QTest::qWait(300);
            QCOMPARE(strip().Position(), at);
            timers.TickAll();
            QCOMPARE(gauge().Progress(), at);
            // Play goes on from the new place.
            ClickMedia(TMPBtnType::btPlay);
            QVERIFY(strip().Mode() == TMPModes::mpPlaying);
            QVERIFY(strip().Position() >= at);
            QVERIFY(strip().Position() < at + 1000);
            QCOMPARE(Buttons(strip()), QString("011"));
        }
        QVERIFY(fixtures::boxes.empty());
    }

    // Pause works as a toggle here: the first press after the seek resumes, the next one pauses
    // again. The seek must not make it lose track of which is due.
    void pause_pressed_again_after_a_seek_plays_on_from_there() {
        Open(longWav);
        Reach("paused");
        ClickGauge(0.5);
        QVERIFY(strip().Mode() == TMPModes::mpPaused);
        ClickMedia(TMPBtnType::btPause);
        QVERIFY(strip().Mode() == TMPModes::mpPlaying);
        QVERIFY(std::abs(strip().Position() - kLongMs / 2) < 1000);
        // As after a resume, play stays enabled.
        QCOMPARE(Buttons(strip()), QString("111"));
        ClickMedia(TMPBtnType::btPause);
        QVERIFY(strip().Mode() == TMPModes::mpPaused);
    }

    // Stop goes to 0, not back to the place last sought, and the gauge follows without a tick.
    void stop_after_a_seek_rewinds() {
        Open(longWav);
        Reach("paused");
        ClickGauge(0.5);
        ClickMedia(TMPBtnType::btStop);
        QVERIFY(strip().Mode() == TMPModes::mpStopped);
        QCOMPARE(strip().Position(), 0);
        QCOMPARE(gauge().Progress(), 0);
        QCOMPARE(Buttons(strip()), QString("100"));
    }

    // A drag that runs through the gauge's right end and back lands where it
    // is released: the sound keeps its state and plays on from there, as
    // after a click there. Past the left edge it holds the start.
    void a_drag_lands_where_it_is_released_data() {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QString>("state");
        QTest::addColumn<double>("release");
        for (const char* file : {"long.wav", "long tune.mid"}) {
            for (const char* state : {"playing", "paused", "stopped"})
                QTest::addRow("%s %s, back to a quarter", file, state) << file << state << 0.25;
        }
        QTest::addRow("long.wav playing, past the left edge") << "long.wav"
                                                              << "playing" << -0.5;
    }
    void a_drag_lands_where_it_is_released() {
        QFETCH(QString, file);
        QFETCH(QString, state);
        QFETCH(double, release);
        Open(dir.filePath(file));
        Reach(state);
        const TMPModes mode = strip().Mode();
        auto drag = [this](double f) {
            QMouseEvent move(QEvent::MouseMove, QPointF(XFor(f), 10),
                             gaugeWidget()->mapToGlobal(QPointF(XFor(f), 10)), Qt::NoButton,
                             Qt::LeftButton, {});
            QApplication::sendEvent(gaugeWidget(), &move);
        };
        QTest::mousePress(gaugeWidget(), Qt::LeftButton, {}, QPoint(XFor(0.5), 10));
        // QTest's moves carry no button; a real one does.
        for (double f : {0.75, 0.99, 1.0, 1.5, 1.0, 0.6})
            drag(f);
        // The gauge shows the pointer's place; the sound is where it was.
        QVERIFY(std::abs(gauge().ShownProgress() - int(0.6 * kLongMs)) <= kLongMs / 86);
        QVERIFY(strip().Mode() == mode);
        QVERIFY2(strip().Position() < kLongMs / 4, qPrintable(QString::number(strip().Position())));
        drag(release);
        QTest::mouseRelease(gaugeWidget(), Qt::LeftButton, {}, QPoint(XFor(release), 10));
        const int target = std::max(0, int(release * kLongMs));
        QVERIFY(strip().Mode() == mode);
        const int at = strip().Position();
        QVERIFY2(std::abs(at - target) <= kLongMs / 86, qPrintable(QString::number(at)));
        QVERIFY(std::abs(gauge().Progress() - target) <= kLongMs / 86);
        QCOMPARE(gauge().ShownProgress(), gauge().Progress());
        if (state == "playing") {
            QTRY_VERIFY_WITH_TIMEOUT(strip().Position() > at, testsupport::kHangGuardMs);
            QVERIFY(strip().Mode() == TMPModes::mpPlaying);
        } else {
            ClickMedia(TMPBtnType::btPlay);
            QVERIFY(strip().Mode() == TMPModes::mpPlaying);
            QVERIFY(strip().Position() >= at);
            QVERIFY(strip().Position() < at + 1000);
        }
        QVERIFY(fixtures::boxes.empty());
    }

    // The sound is never started, so positions stand still and can be compared exactly. The click
    // gives 10000; two presses right give 15000 and 20000, which is the end.
    void the_arrow_keys_move_five_seconds() {
        Open(longWav);
        ClickGauge(0.5);
        QVERIFY(gaugeWidget()->hasFocus());
        const int start = strip().Position();
        QTest::keyClick(gaugeWidget(), Qt::Key_Right);
        QCOMPARE(strip().Position(), start + 5000);
        QCOMPARE(gauge().Progress(), start + 5000);
        QTest::keyClick(gaugeWidget(), Qt::Key_Right);
        QCOMPARE(strip().Position(), kLongMs);
        QTest::keyClick(gaugeWidget(), Qt::Key_Left);
        QCOMPARE(strip().Position(), kLongMs - 5000);
        // From 15000 the first three presses give 10000, 5000 and 0; the fourth must stay at 0 and
        // not go negative.
        for (int i = 0; i < 4; ++i)
            QTest::keyClick(gaugeWidget(), Qt::Key_Left);
        QCOMPARE(strip().Position(), 0);
        QVERIFY(strip().Mode() == TMPModes::mpStopped);
    }

    void the_tooltip_names_what_is_playing() {
        QCOMPARE(QString::fromStdString(gauge().Hint()), QString());
        timers.TickAll();
        QCOMPARE(QString::fromStdString(gauge().Hint()), QString());
        Open(longWav);
        timers.TickAll();
        QCOMPARE(QString::fromStdString(gauge().Hint()), QString("long.wav\n0:00 / 0:20"));
        ClickGauge(0.5);
        timers.TickAll();
        QCOMPARE(QString::fromStdString(gauge().Hint()), QString("long.wav\n0:10 / 0:20"));
        // Shown, it follows the sound.
        QHelpEvent help(QEvent::ToolTip, QPoint(10, 10),
                        gaugeWidget()->mapToGlobal(QPoint(10, 10)));
        QApplication::sendEvent(gaugeWidget(), &help);
        QTRY_VERIFY_WITH_TIMEOUT(QToolTip::isVisible(), testsupport::kHangGuardMs);
        QCOMPARE(QToolTip::text(), QString("long.wav\n0:10 / 0:20"));
        QTest::keyClick(gaugeWidget(), Qt::Key_Right);
        timers.TickAll();
        QCOMPARE(QToolTip::text(), QString("long.wav\n0:15 / 0:20"));
        QToolTip::hideText();
    }

    // Times are cut to whole seconds, not rounded: 61999 ms is 61 s and shows as 1:01, 999 ms
    // shows as 0:00. Minutes run on past 59, so 4000000 ms is 4000 s, or 66:40.
    void the_tooltip_text_data() {
        QTest::addColumn<QString>("file");
        QTest::addColumn<int>("position");
        QTest::addColumn<int>("length");
        QTest::addColumn<QString>("text");
        QTest::newRow("a path gives its file name")
            << "/music/a folder/song.mid" << 61999 << 125000 << "song.mid\n1:01 / 2:05";
        QTest::newRow("a failed read counts as the start")
            << "tone.wav" << -1 << 999 << "tone.wav\n0:00 / 0:00";
        QTest::newRow("an hour and more in minutes")
            << "long.flac" << 3600000 << 4000000 << "long.flac\n60:00 / 66:40";
    }
    void the_tooltip_text() {
        QFETCH(QString, file);
        QFETCH(int, position);
        QFETCH(int, length);
        QFETCH(QString, text);
        QCOMPARE(QString::fromStdString(player::PlayingText(file.toStdString(), position, length)),
                 text);
    }
};

// The application object must exist before any widget does, so it comes before the test object.
// The exit code is qExec's result, 0 when every test passed.
int main(int argc, char** argv) {
    TApplication app(argc, argv);
    app.SetTitle("Dalvo Clock");
    GaugeSeekTest t;
    return QTest::qExec(&t, argc, argv);
}
#include "GaugeSeekTest.moc"
