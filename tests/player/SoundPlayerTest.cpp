// The shared handlers of the two clock windows end to end: the open button
// with the dialog standing in for the user, the media buttons, the progress
// tick driven by hand, over real WAV and MIDI files played by the multimedia
// layer through the null sound output.

#include "tests/support/PlayerFixtures.h"

#include "platform/mci/Mci.h"
#include "platform/vcl/qt/WidgetPeer.h"
#include "tests/support/HangGuard.h"

#include <QTemporaryDir>
#include <QToolTip>
#include <QWidget>
#include <QtTest>

#include <algorithm>
#include <cstdint>

using namespace vcl;
using fixtures::Buttons;

namespace {

constexpr int kMinuteMs = 60000, kLongMs = 20000, kMediumMs = 1500;

// Hands out no timer and counts the requests, so a test can tell a refused start from one that was
// never asked for.
class NoTimers : public TimerSource {
public:
    int Start(int, std::function<void()>) override {
        ++asked;
        // Zero is the answer for no timer; the callback is dropped, so no tick can come from this
        // source.
        return 0;
    }
    void Stop(int) override {}
    int asked = 0;
};

} // namespace

class SoundPlayerTest : public QObject, private fixtures::PlayerWindow {
    Q_OBJECT
private:
    QTemporaryDir dir;
    QString minuteWav, longWav, mediumWav, badWav, tune;

    // One progress tick, as the timer delivers it.
    int Tick() {
        timers.TickAll();
        return gauge().Progress();
    }
    // The interval of the progress timer running now (one runs while a
    // sound plays).
    int Interval() {
        if (timers.intervals.size() != 1)
            return -1;
        return timers.intervals.begin()->second;
    }
    // Whether the tick just run set its timer for the gauge's next change (or
    // the tooltip's next second while it shows), and no sooner than the
    // Interval: the wait the rule gives for what the gauge shows.
    bool WaitsForTheNextChange() {
        std::int64_t next = gauge().NextChangeAt();
        if (gauge().HintShown())
            next = std::min<std::int64_t>(next, (gauge().Progress() / 1000 + 1) * 1000);
        return Interval() == std::max<std::int64_t>(100, next - gauge().Progress());
    }

private slots:
    void initTestCase() {
        QVERIFY(dir.isValid());
        minuteWav = dir.filePath("minute.wav");
        QVERIFY(fixtures::WriteWav(minuteWav, kMinuteMs));
        longWav = dir.filePath("long.wav");
        mediumWav = dir.filePath("medium.wav");
        badWav = dir.filePath("bad.wav");
        tune = dir.filePath("tune.mid");
        QVERIFY(fixtures::WriteWav(longWav, kLongMs));
        QVERIFY(fixtures::WriteWav(mediumWav, kMediumMs));
        QVERIFY(fixtures::WriteText(badWav, "RIFF, but not really\n"));
        QVERIFY(fixtures::WriteMidi(tune, 1));
    }
    void init() { Start(); }
    void cleanup() { Stop(); }

    void cancel_in_the_first_dialog_changes_nothing() {
        // An empty name stands for a cancelled dialog.
        ClickOpen("");
        // One digit a button, 1 when enabled: 000 with no device, 100 when a file is ready to
        // play, 011 while it plays.
        QCOMPARE(Buttons(strip()), QString("000"));
        // The gauge's range before any file has set it.
        QCOMPARE(gauge().MaxValue(), 100);
        QCOMPARE(gauge().Progress(), 0);
        QVERIFY(!form->Timer->Enabled());
        QCOMPARE(timers.starts, 0);
        QVERIFY(strip().FileName.empty());
        QVERIFY(fixtures::boxes.empty());
    }

    void a_confirmed_file_is_opened_and_ready() {
        ClickOpen(longWav);
        QCOMPARE(QString::fromStdString(strip().FileName), longWav);
        QCOMPARE(Buttons(strip()), QString("100"));
        QCOMPARE(gauge().MaxValue(), kLongMs);
        QCOMPARE(gauge().Progress(), 0);
        QVERIFY(form->Timer->Enabled());
        QCOMPARE(timers.starts, 1);
        QVERIFY(fixtures::boxes.empty());
    }

    void the_gauge_follows_the_sound_to_its_end_data() {
        QTest::addColumn<QString>("file");
        QTest::addColumn<int>("length");
        QTest::newRow("a WAV file") << "medium.wav" << kMediumMs;
        QTest::newRow("a MIDI file") << "tune.mid" << 500;
    }
    void the_gauge_follows_the_sound_to_its_end() {
        QFETCH(QString, file);
        QFETCH(int, length);
        ClickOpen(dir.filePath(file));
        QCOMPARE(gauge().MaxValue(), length);
        ClickMedia(TMPBtnType::btPlay);
        QCOMPARE(Buttons(strip()), QString("011"));
        bool between = false;
        QTRY_VERIFY_WITH_TIMEOUT(
            (between |= (Tick() > 0 && gauge().Progress() < length), gauge().Progress() == length),
            10000);
        QVERIFY(between);
        QCOMPARE(gauge().PercentDone(), 100);
        QTRY_COMPARE_WITH_TIMEOUT(Buttons(strip()), QString("100"), testsupport::kHangGuardMs);
        // The gauge stays at the end.
        QCOMPARE(Tick(), length);
        QVERIFY(fixtures::boxes.empty());
    }

    // Five frames, well under a millisecond: the sound is played, not skipped,
    // and its end shows as the whole of it.
    void a_sound_under_a_millisecond_plays_to_100_percent() {
        const QString blip = dir.filePath("blip.wav");
        QVERIFY(fixtures::WriteWavFrames(blip, 5));
        ClickOpen(blip);
        QCOMPARE(gauge().MaxValue(), 1);
        ClickMedia(TMPBtnType::btPlay);
        QTRY_COMPARE_WITH_TIMEOUT(Buttons(strip()), QString("100"), testsupport::kHangGuardMs);
        QCOMPARE(Tick(), 1);
        QCOMPARE(gauge().PercentDone(), 100);
        QVERIFY(fixtures::boxes.empty());
    }

    void stop_rewinds_and_shows_zero_at_once_data() {
        QTest::addColumn<bool>("paused");
        QTest::newRow("while playing") << false;
        QTest::newRow("while paused") << true;
    }
    void stop_rewinds_and_shows_zero_at_once() {
        QFETCH(bool, paused);
        ClickOpen(longWav);
        ClickMedia(TMPBtnType::btPlay);
        QTRY_VERIFY_WITH_TIMEOUT(Tick() > 0, testsupport::kHangGuardMs);
        if (paused) {
            ClickMedia(TMPBtnType::btPause);
            QVERIFY(strip().Mode() == TMPModes::mpPaused);
        }
        const int before = gauge().Progress();
        QVERIFY(before > 0);
        ClickMedia(TMPBtnType::btStop);
        QCOMPARE(gauge().Progress(), 0);
        QCOMPARE(strip().Position(), 0);
        QVERIFY(strip().Mode() == TMPModes::mpStopped);
        QCOMPARE(Buttons(strip()), QString("100"));
        QCOMPARE(Tick(), 0);
        // The next play starts at the beginning.
        ClickMedia(TMPBtnType::btPlay);
        QVERIFY(strip().Position() < before);
        QVERIFY(fixtures::boxes.empty());
    }

    // While nothing plays a tick has nothing new to show: the first tick
    // that finds the sound stopped or paused puts the progress timer to
    // sleep (Enabled stays True, no timer runs), and the strip wakes it at
    // a play, at a seek from outside the gauge (the bus) and at the end of
    // a play, which the next tick shows before the timer sleeps again.
    void the_progress_timer_sleeps_while_nothing_plays() {
        TTimer& timer = *form->Timer;
        ClickOpen(mediumWav);
        QVERIFY(!timer.Sleeping());
        QCOMPARE(Tick(), 0);
        QVERIFY(timer.Sleeping());
        QVERIFY(timer.Enabled());
        QVERIFY(timers.ticks.empty());

        ClickMedia(TMPBtnType::btPlay);
        QVERIFY(!timer.Sleeping());
        QTRY_VERIFY_WITH_TIMEOUT(Tick() > 0, testsupport::kHangGuardMs);
        QVERIFY(!timer.Sleeping());
        ClickMedia(TMPBtnType::btPause);
        Tick();
        QVERIFY(timer.Sleeping());
        QVERIFY(timers.ticks.empty());

        strip().Seek(1000);
        QVERIFY(!timer.Sleeping());
        QCOMPARE(Tick(), 1000);
        QCOMPARE(QString::fromStdString(gauge().Hint()), QString("medium.wav\n0:01 / 0:01"));
        QVERIFY(timer.Sleeping());

        ClickMedia(TMPBtnType::btPlay);
        QTRY_COMPARE_WITH_TIMEOUT(Buttons(strip()), QString("100"), testsupport::kHangGuardMs);
        QVERIFY(!timer.Sleeping());
        QCOMPARE(Tick(), kMediumMs);
        QVERIFY(timer.Sleeping());
        QVERIFY(timer.Enabled());
        QVERIFY(fixtures::boxes.empty());
    }

    // A minute's sound moves its gauge's whole percent every 600 ms: each
    // tick sets the timer for the place where the gauge can next change, the
    // Interval at the least, and the strip's changes and the tooltip, whose
    // time played changes every second, wake it at once.
    void a_playing_sound_ticks_when_its_gauge_can_change() {
        TTimer& timer = *form->Timer;
        ClickOpen(minuteWav);
        ClickMedia(TMPBtnType::btPlay);
        bool rule = true;
        QTRY_VERIFY_WITH_TIMEOUT(
            (Tick(), rule &= WaitsForTheNextChange(), gauge().Progress() > 0 && Interval() > 100),
            testsupport::kHangGuardMs);
        QVERIFY(rule);
        QVERIFY(timer.Sleeping());
        QVERIFY(timer.Enabled());
        QCOMPARE(timer.Interval(), 100);

        ClickMedia(TMPBtnType::btPause);
        QVERIFY(!timer.Sleeping());
        QCOMPARE(Interval(), 100);
        Tick();
        QVERIFY(timers.ticks.empty());

        ClickMedia(TMPBtnType::btPlay);
        QTRY_VERIFY_WITH_TIMEOUT((Tick(), rule &= WaitsForTheNextChange(), Interval() > 100),
                                 testsupport::kHangGuardMs);
        QVERIFY(rule);
        QHelpEvent help(QEvent::ToolTip, QPoint(10, 10),
                        vcl::WidgetOf(&gauge())->mapToGlobal(QPoint(10, 10)));
        QApplication::sendEvent(vcl::WidgetOf(&gauge()), &help);
        QTRY_VERIFY_WITH_TIMEOUT(QToolTip::isVisible(), testsupport::kHangGuardMs);
        QVERIFY(gauge().HintShown());
        QVERIFY(!timer.Sleeping());
        QCOMPARE(Interval(), 100);
        for (int i = 0; i < 5; ++i) {
            Tick();
            QVERIFY(WaitsForTheNextChange());
            QVERIFY(Interval() <= 1000);
        }
        QToolTip::hideText();
        QVERIFY(fixtures::boxes.empty());
    }

    // A window hidden while its sound plays on (the clock's other design
    // shown instead) shows nothing: the first tick off the screen puts the
    // timer to sleep, the end of the play wakes it to show the end, and the
    // gauge is brought up to date as the window comes back, before it is
    // painted.
    void a_gauge_off_the_screen_ticks_no_more() {
        TTimer& timer = *form->Timer;
        ClickOpen(minuteWav);
        ClickMedia(TMPBtnType::btPlay);
        QTRY_VERIFY_WITH_TIMEOUT(Tick() > 0, testsupport::kHangGuardMs);
        form->Hide();
        QVERIFY(!gauge().Showing());
        const int hidden = Tick();
        QVERIFY(timer.Sleeping());
        QVERIFY(timers.ticks.empty());
        QTRY_VERIFY_WITH_TIMEOUT(strip().Position() > hidden + 100, testsupport::kHangGuardMs);
        form->Show();
        QVERIFY(gauge().Showing());
        QVERIFY(gauge().Progress() > hidden + 100);
        QVERIFY(WaitsForTheNextChange());

        form->Hide();
        Tick();
        QVERIFY(timers.ticks.empty());
        strip().Seek(kMinuteMs - 300);
        QVERIFY(!timers.ticks.empty());
        QTRY_COMPARE_WITH_TIMEOUT(Buttons(strip()), QString("100"), testsupport::kHangGuardMs);
        QCOMPARE(Tick(), kMinuteMs);
        QVERIFY(timers.ticks.empty());
        QVERIFY(fixtures::boxes.empty());
    }

    void opening_another_file_while_playing() {
        ClickOpen(longWav);
        ClickMedia(TMPBtnType::btPlay);
        // At a tick that keeps the timer at its Interval, as a short sound's do.
        QTRY_VERIFY_WITH_TIMEOUT(Tick() > 0 && !form->Timer->Sleeping(), testsupport::kHangGuardMs);
        const mci::device_id previous = strip().DeviceID();
        const int starts = timers.starts;
        ClickOpen(mediumWav);
        mci::device_mode m;
        QCOMPARE(mci::mode(previous, m), mci::error::invalid_device);
        QCOMPARE(gauge().MaxValue(), kMediumMs);
        QCOMPARE(gauge().Progress(), 0);
        QCOMPARE(Buttons(strip()), QString("100"));
        // The running timer is not started again.
        QCOMPARE(timers.starts, starts);
        QVERIFY(form->Timer->Enabled());
    }

    void cancel_while_playing_lets_the_sound_go_on() {
        ClickOpen(longWav);
        ClickMedia(TMPBtnType::btPlay);
        QTRY_VERIFY_WITH_TIMEOUT(Tick() > 0, testsupport::kHangGuardMs);
        const int progress = gauge().Progress();
        ClickOpen("");
        QVERIFY(strip().Mode() == TMPModes::mpPlaying);
        QCOMPARE(Buttons(strip()), QString("011"));
        QCOMPARE(gauge().Progress(), progress);
        QCOMPARE(gauge().MaxValue(), kLongMs);
    }

    void a_failed_open_after_a_good_one() {
        ClickOpen(longWav);
        ClickMedia(TMPBtnType::btPlay);
        // At a tick that keeps the timer at its Interval, so that it runs on.
        QTRY_VERIFY_WITH_TIMEOUT(Tick() > 0 && !form->Timer->Sleeping(), testsupport::kHangGuardMs);
        const int starts = timers.starts;
        ClickMedia(TMPBtnType::btPause);
        const int progress = gauge().Progress();
        const mci::device_id previous = strip().DeviceID();
        ClickOpen(badWav);
        QCOMPARE(fixtures::boxes.size(), size_t(1));
        std::string text;
        QVERIFY(mci::error_text(strip().Error(), text));
        QCOMPARE(fixtures::boxes[0].first, std::string("Dalvo Clock"));
        QCOMPARE(fixtures::boxes[0].second, text + ".");
        mci::device_mode m;
        QCOMPARE(mci::mode(previous, m), mci::error::invalid_device);
        QCOMPARE(strip().DeviceID(), 0);
        QCOMPARE(Buttons(strip()), QString("000"));
        QCOMPARE(gauge().MaxValue(), kLongMs);
        QCOMPARE(gauge().Progress(), progress);
        QVERIFY(form->Timer->Enabled());
        QCOMPARE(timers.starts, starts);
        // The tick goes on without a device and raises nothing.
        QCOMPARE(Tick(), progress);
        QCOMPARE(fixtures::boxes.size(), size_t(1));
    }

    void a_failed_first_open() {
        ClickOpen(badWav);
        QCOMPARE(fixtures::boxes.size(), size_t(1));
        QCOMPARE(Buttons(strip()), QString("000"));
        QCOMPARE(gauge().Progress(), 0);
        QCOMPARE(gauge().MaxValue(), 100);
        // The timer is started only after a successful open.
        QVERIFY(!form->Timer->Enabled());
        QCOMPARE(timers.starts, 0);
    }

    void the_tick_without_a_device_raises_nothing() {
        // Called on the timer component directly, since before the first open the source has no
        // timer to fire.
        form->Timer->Tick();
        QVERIFY(fixtures::boxes.empty());
        QCOMPARE(gauge().Progress(), 0);
    }

    // With no timer left the open still succeeds up to the timer; the timer
    // counts as enabled, so later opens do not ask again.
    void no_timer_left() {
        NoTimers none;
        SetTimerSource(&none);
        ClickOpen(longWav);
        QCOMPARE(fixtures::boxes.size(), size_t(1));
        QCOMPARE(fixtures::boxes[0].second, std::string("Not enough timers available."));
        QCOMPARE(Buttons(strip()), QString("100"));
        QCOMPARE(gauge().Progress(), 0);
        QVERIFY(form->Timer->Enabled());
        ClickOpen(mediumWav);
        QCOMPARE(fixtures::boxes.size(), size_t(1));
        // The second open finds the timer enabled, so it neither asks the source nor shows another
        // box.
        QCOMPARE(none.asked, 1);
        SetTimerSource(&timers);
    }
};

int main(int argc, char** argv) {
    TApplication app(argc, argv);
    // The title is what the failure boxes carry as their caption.
    app.SetTitle("Dalvo Clock");
    SoundPlayerTest t;
    return QTest::qExec(&t, argc, argv);
}
#include "SoundPlayerTest.moc"
