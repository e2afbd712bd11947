// The players of both clock windows against a real PulseAudio daemon that
// fails under them: killed in the middle of a play, started only after the
// program, stopped for a while so that it does not answer, and the sound bank
// deleted while the program runs. Whatever happens to the sound, the clocks
// keep ticking, every command returns at once with a clear error or works,
// and the next open after the cause is gone plays again.

#include "tests/faults/PulseDaemon.h"
#include "tests/support/PlayerFixtures.h"
#include "tests/support/ProgramFixture.h"

#include "forms/Clock1.h"
#include "forms/Clock2.h"
#include "platform/mci/Mci.h"
#include "platform/vcl/components/TMediaPlayer.h"
#include "platform/vcl/layout/Exceptions.h"
#include "tests/support/HangGuard.h"

#include <QElapsedTimer>
#include <QFile>
#include <QtTest>

#include <optional>
#include <string>
#include <vector>

using vcl::TMediaPlayer;
using vcl::TMPModes;
using vcl::TMPNotifyValues;

// A helper's failed check ends the test function that called it too.
#define BAIL_OUT_IF_FAILED()                                                                       \
    do {                                                                                           \
        if (QTest::currentTestFailed())                                                            \
            return;                                                                                \
    } while (false)

namespace {

// A command that waits on a server which is gone must still come back well
// within this.
constexpr qint64 kPromptMs = 2000;

using testsupport::kHangGuardMs;

// Opens path on strip; the message of the error the open raised, if any.
std::optional<std::string> TryOpen(TMediaPlayer& strip, const QString& path) {
    strip.FileName = path.toStdString();
    try {
        strip.Open();
    } catch (const vcl::EMCIDeviceError& e) {
        return std::string(e.what());
    }
    return std::nullopt;
}

} // namespace

class SoundServerFaultTest : public QObject {
    Q_OBJECT
    ProgramFixture program;
    // The daemon's folder: its socket's name goes into a module argument,
    // which may hold no blank (the program's own folder has one).
    QTemporaryDir soundDir{QDir::tempPath() + "/dc-faults-XXXXXX"};
    std::optional<PulseDaemon> daemon;
    QString longWav, shortWav, midi, bank;

    TMediaPlayer& First() { return *Design1->MediaPlayer1; }
    TMediaPlayer& Second() { return *Design2->MediaPlayer2; }

    void StartDaemon() {
        QString why;
        QVERIFY2(daemon->Start(why), qPrintable(why));
    }

    // Opens path on strip, plays it and waits until it is heard.
    void PlayHeard(TMediaPlayer& strip, const QString& path) {
        const auto failed = TryOpen(strip, path);
        QVERIFY2(!failed, failed ? failed->c_str() : "");
        strip.Play();
        QCOMPARE(strip.Error(), 0u);
        QTRY_VERIFY_WITH_TIMEOUT(strip.Position() > 100, kHangGuardMs);
    }

    void ClockStillTicks() {
        const std::string shown = Design1->Label3->Caption();
        const std::string shown2 = Design2->Panel1->Caption();
        // The clock's own timer, a second apart.
        QTRY_VERIFY_WITH_TIMEOUT(Design1->Label3->Caption() != shown, kHangGuardMs);
        QTRY_VERIFY_WITH_TIMEOUT(Design2->Panel1->Caption() != shown2, kHangGuardMs);
    }

    // Kills the daemon under the play on strip and waits until the strip has
    // noticed: stopped, with the play reported as failed, and the user told so
    // in one error box that names the sound server.
    void KillUnderPlay(TMediaPlayer& strip) {
        const std::size_t boxes = program.boxes.size();
        daemon->Kill();
        QTRY_COMPARE_WITH_TIMEOUT(strip.Mode(), TMPModes::mpStopped, kHangGuardMs);
        QTRY_COMPARE_WITH_TIMEOUT(strip.NotifyValue(), TMPNotifyValues::nvFailure, kHangGuardMs);
        QTRY_COMPARE_WITH_TIMEOUT(program.boxes.size(), boxes + 1, kHangGuardMs);
        const std::string& shown = program.boxes.back().second;
        QVERIFY2(shown.find("sound server") != std::string::npos, shown.c_str());
        // Only once, however long the server stays away.
        QTest::qWait(500);
        QCOMPARE(program.boxes.size(), boxes + 1);
    }

    static void CloseIfOpen(TMediaPlayer& strip) {
        if (strip.DeviceID() != 0) {
            try {
                strip.Close();
            } catch (const vcl::Exception&) {
            }
        }
    }

private slots:
    void initTestCase() {
        QVERIFY(soundDir.isValid());
        daemon.emplace(soundDir.path());
        daemon->Configure();
        longWav = program.dir.filePath("long.wav");
        shortWav = program.dir.filePath("short.wav");
        midi = program.dir.filePath("tune.mid");
        QVERIFY(fixtures::WriteWav(longWav, 30000));
        QVERIFY(fixtures::WriteWav(shortWav, 500));
        QVERIFY(fixtures::WriteMidi(midi, 8));
        // A sound bank of the test's own, the only one the layer may find, so
        // that deleting it leaves none.
        bank = program.dir.filePath("bank.sf2");
        QVERIFY(QFile::copy("/usr/share/sounds/sf2/TimGM6mb.sf2", bank));
        qputenv("DALVO_CLOCK_SOUND_BANK", bank.toUtf8());
        mci::set_sound_bank_defaults_for_testing(std::vector<std::string>{});
        program.Start();
        Design1->Show();
        Design2->Show();
    }
    void cleanup() {
        CloseIfOpen(First());
        CloseIfOpen(Second());
    }
    void cleanupTestCase() {
        program.Stop();
        daemon.reset();
    }

    void a_daemon_started_after_the_program_serves_the_next_open() {
        daemon->Kill();
        QElapsedTimer clock;
        clock.start();
        const auto failed = TryOpen(First(), shortWav);
        QVERIFY(clock.elapsed() < kPromptMs);
        QVERIFY2(failed, "the open worked without a sound server");
        QVERIFY2(failed->find("sound server") != std::string::npos, failed->c_str());
        QCOMPARE(First().DeviceID(), 0);
        ClockStillTicks();
        BAIL_OUT_IF_FAILED();

        StartDaemon();
        BAIL_OUT_IF_FAILED();
        PlayHeard(First(), shortWav);
        BAIL_OUT_IF_FAILED();
    }

    void the_daemon_killed_during_a_play() {
        StartDaemon();
        BAIL_OUT_IF_FAILED();
        PlayHeard(First(), longWav);
        BAIL_OUT_IF_FAILED();
        KillUnderPlay(First());
        BAIL_OUT_IF_FAILED();
        ClockStillTicks();
        BAIL_OUT_IF_FAILED();

        // The next play tries a new output at once; with no server it fails
        // promptly and names the sound server.
        QElapsedTimer clock;
        clock.start();
        First().Play();
        QVERIFY(clock.elapsed() < kPromptMs);
        QCOMPARE(First().Error(), mci::error::no_sound_output);
        QVERIFY2(First().ErrorMessage().find("sound server") != std::string::npos,
                 First().ErrorMessage().c_str());
        QVERIFY(First().Position() >= 0);
        clock.restart();
        First().Close();
        QVERIFY(clock.elapsed() < kPromptMs);

        // Once the server is back, opening the file again plays it.
        StartDaemon();
        BAIL_OUT_IF_FAILED();
        PlayHeard(First(), longWav);
        BAIL_OUT_IF_FAILED();
    }

    void the_daemon_killed_while_the_other_player_holds_a_sound() {
        StartDaemon();
        BAIL_OUT_IF_FAILED();
        QVERIFY(!TryOpen(Second(), shortWav));
        PlayHeard(First(), longWav);
        BAIL_OUT_IF_FAILED();
        KillUnderPlay(First());
        BAIL_OUT_IF_FAILED();
        QCOMPARE(Second().Mode(), TMPModes::mpStopped);
        First().Close();
        StartDaemon();
        BAIL_OUT_IF_FAILED();

        // The error told the user to open the file again; with the server
        // back, that must be enough, even while the other window's player
        // still has its file open.
        const auto failed = TryOpen(First(), longWav);
        QVERIFY(!failed);
        First().Play();
        QCOMPARE(First().Error(), 0u);

        // With both closed, the output is opened afresh.
        First().Close();
        Second().Close();
        PlayHeard(First(), longWav);
        BAIL_OUT_IF_FAILED();
    }

    // A stop, and a play after it, while the server does not answer: neither waits for
    // it, nor is a server slow to answer taken for none; once it answers, the sound
    // plays.
    void a_server_that_does_not_answer_holds_up_no_command() {
        StartDaemon();
        BAIL_OUT_IF_FAILED();
        PlayHeard(First(), longWav);
        BAIL_OUT_IF_FAILED();
        struct ReleaseAtExit {
            PulseDaemon& daemon;
            ~ReleaseAtExit() { daemon.Release(); }
        } releaseAtExit{*daemon};
        daemon->Hold();
        First().Stop();
        QCOMPARE(First().Error(), 0u);
        QCOMPARE(First().Mode(), TMPModes::mpStopped);
        const int stoppedAt = First().Position();
        First().Play();
        QCOMPARE(First().Error(), 0u);
        QCOMPARE(First().Mode(), TMPModes::mpPlaying);
        daemon->Release();
        QTRY_VERIFY_WITH_TIMEOUT(First().Position() > stoppedAt + 100, kHangGuardMs);
        QCOMPARE(First().Mode(), TMPModes::mpPlaying);
    }

    void the_sound_bank_deleted_while_running() {
        StartDaemon();
        BAIL_OUT_IF_FAILED();
        PlayHeard(First(), midi);
        BAIL_OUT_IF_FAILED();
        First().Close();

        QVERIFY(QFile::remove(bank));
        const auto failed = TryOpen(First(), midi);
        QVERIFY2(failed, "a MIDI file opened without a sound bank");
        QCOMPARE(First().Error(), mci::error::no_sound_bank);
        QVERIFY2(failed->find("timgm6mb-soundfont") != std::string::npos, failed->c_str());
        QCOMPARE(First().DeviceID(), 0);

        // WAV files need no sound bank.
        PlayHeard(Second(), shortWav);
        BAIL_OUT_IF_FAILED();
        ClockStillTicks();
        BAIL_OUT_IF_FAILED();
    }
};

PROGRAM_TEST_MAIN(SoundServerFaultTest)
#include "SoundServerFaultTest.moc"
