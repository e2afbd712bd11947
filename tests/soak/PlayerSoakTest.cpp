// Both clock windows' players through thousands of open, play, pause, resume,
// stop and close cycles, with WAV and MIDI files, over the real multimedia
// layer and the null sound output. Memory, descriptors and threads must be the
// same at the end as after the warm-up: every cycle gives back its decoder,
// synthesizer, file and, when it was the last sound, the output and its
// thread.

#include "tests/soak/ProcessFigures.h"
#include "tests/support/PlayerFixtures.h"
#include "tests/support/ProgramFixture.h"

#include "forms/Clock1.h"
#include "forms/Clock2.h"
#include "platform/mci/Mci.h"
#include "platform/vcl/components/TMediaPlayer.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QtTest>

using vcl::TMediaPlayer;
using vcl::TMPModes;

namespace {

// Slack for what the allocator keeps in its free lists and Qt's caches fill
// to: far less than what one leaked synthesizer (about 13 MB) or a decoder
// every few cycles would add over the run.
constexpr long long kRssSlackKb = 6 * 1024;

// $DC_SOAK_CYCLES runs more (or, to try a change quickly, fewer) cycles.
int CycleCount(int fallback) {
    const int n = qEnvironmentVariableIntValue("DC_SOAK_CYCLES");
    return n > 0 ? n : fallback;
}

} // namespace

class PlayerSoakTest : public QObject {
    Q_OBJECT
    ProgramFixture program;
    QString wav, midi;

    // One full cycle on one strip; false with a message on the first fault.
    static bool Cycle(TMediaPlayer& strip, const QString& path, QString& fault) {
        strip.FileName = path.toStdString();
        strip.Open();
        strip.Play();
        if (strip.Mode() != TMPModes::mpPlaying) {
            fault = "not playing after Play: " + QString::fromStdString(strip.ErrorMessage());
            return false;
        }
        strip.Pause();
        if (strip.Mode() != TMPModes::mpPaused) {
            fault = "not paused after Pause";
            return false;
        }
        strip.Pause(); // goes on with the paused play
        strip.Stop();
        if (strip.Mode() != TMPModes::mpStopped) {
            fault = "not stopped after Stop";
            return false;
        }
        strip.Close();
        if (strip.DeviceID() != 0 || strip.Error() != 0) {
            fault =
                "close left a device or an error: " + QString::fromStdString(strip.ErrorMessage());
            return false;
        }
        return true;
    }

    // n cycles, the two windows' strips in turn; every midiEvery-th cycle
    // plays the MIDI file (0: never), the others the WAV file.
    void Run(int n, int midiEvery) {
        TMediaPlayer* strips[] = {Design1->MediaPlayer1, Design2->MediaPlayer2};
        for (int i = 0; i < n; ++i) {
            QString fault;
            const bool useMidi = midiEvery > 0 && i % midiEvery == midiEvery - 1;
            if (!Cycle(*strips[i % 2], useMidi ? midi : wav, fault)) {
                QFAIL(qPrintable(QString("cycle %1: %2").arg(i).arg(fault)));
            }
            // The completions of the stopped plays are posted to this thread;
            // let them be delivered so the queue does not grow.
            QCoreApplication::processEvents();
        }
    }

    // What the process holds once the sound thread has freed every closed sound.
    static ProcessFigures Settled() {
        mci::wait_for_closed_sounds();
        return ProcessFigures::Now();
    }

    void CheckFlat(const ProcessFigures& before, qint64 ms, int cycles) {
        const ProcessFigures after = Settled();
        qInfo("%d cycles in %lld ms; after the warm-up %s, at the end %s", cycles,
              static_cast<long long>(ms), before.Describe().c_str(), after.Describe().c_str());
        QVERIFY(program.boxes.empty());
        QCOMPARE(after.fds, before.fds);
        QCOMPARE(after.threads, before.threads);
        QVERIFY2(after.rssKb - before.rssKb <= kRssSlackKb, after.Describe().c_str());
    }

private slots:
    void initTestCase() {
        wav = program.dir.filePath("short.wav");
        midi = program.dir.filePath("short.mid");
        QVERIFY(fixtures::WriteWav(wav, 200));
        QVERIFY(fixtures::WriteMidi(midi, 1));
        program.Start();
    }
    void cleanupTestCase() { program.Stop(); }

    // With one more sound open throughout, the output stays open and every
    // cycle is the devices' own: the decoder or the synthesizer with its
    // sound bank, the file, the resampling stream. Every fifth cycle is a MIDI
    // one, since loading a sound bank is what makes a MIDI cycle slow.
    void cycles_while_the_output_stays_open() {
        mci::device_id idle = 0;
        QCOMPARE(mci::open(wav.toStdString(), idle), mci::error_code(0));
        Run(50, 5);
        const ProcessFigures before = Settled();
        QElapsedTimer clock;
        clock.start();
        const int cycles = CycleCount(2000);
        Run(cycles, 5);
        // Measured with the idle sound still open, as it was after the warm-up.
        CheckFlat(before, clock.elapsed(), cycles);
        QCOMPARE(mci::close(idle), mci::error_code(0));
    }

    // Alone, each sound opens the output and closes it again with its thread.
    void cycles_that_open_and_close_the_output() {
        Run(10, 0);
        const ProcessFigures before = Settled();
        QElapsedTimer clock;
        clock.start();
        const int cycles = CycleCount(200);
        Run(cycles, 0);
        CheckFlat(before, clock.elapsed(), cycles);
    }
};

PROGRAM_TEST_MAIN(PlayerSoakTest)
#include "PlayerSoakTest.moc"
