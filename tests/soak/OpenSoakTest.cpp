// The clock windows' open handlers through hundreds of live dialogs, each
// cancelled or confirmed with a name typed into its name box, and hundreds of
// WAV and MIDI opens on the media strips, over the real multimedia layer and
// SDL's dummy output. Resident memory is sampled throughout: after a warm-up
// it may not grow by more than what the allocator keeps about, since a few
// kilobytes kept by every dialog or every open would add up to more over the
// run.

#include "tests/soak/ProcessFigures.h"
#include "tests/support/PlayerFixtures.h"
#include "tests/support/ProgramFixture.h"

#include "forms/Clock1.h"
#include "forms/Clock2.h"
#include "platform/vcl/components/TMediaPlayer.h"
#include "platform/vcl/qt/WidgetPeer.h"
#include "tests/support/HangGuard.h"

#include <QApplication>
#include <QCoreApplication>
#include <QFileDialog>
#include <QLineEdit>
#include <QTimer>
#include <QWindow>
#include <QtTest>

#include <algorithm>
#include <cstdio>
#include <functional>

namespace {

constexpr int kWarmUp = 40;
constexpr int kRounds = 300;
constexpr int kSampleEvery = 20;
constexpr long long kRssSlackKb = 1024;

// $DC_SOAK_CYCLES runs more (or, to try a change quickly, fewer) rounds.
int RoundCount() {
    const int n = qEnvironmentVariableIntValue("DC_SOAK_CYCLES");
    return n > 0 ? n : kRounds;
}

// Answers the dialog that is about to open, from inside its wait: with
// `path` typed into its name box and Enter, as a user does, or cancelled when
// `path` is empty.
void AnswerNextDialog(const QString& path, int* answered) {
    QTimer::singleShot(0, [path, answered] {
        QFileDialog* d = nullptr;
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* found = qobject_cast<QFileDialog*>(w); found && found->isVisible())
                d = found;
        if (!d) {
            AnswerNextDialog(path, answered);
            return;
        }
        ++*answered;
        auto* edit = d->findChild<QLineEdit*>("fileNameEdit");
        if (path.isEmpty() || !edit) {
            d->reject();
            return;
        }
        d->windowHandle()->requestActivate();
        QTRY_COMPARE_WITH_TIMEOUT(QGuiApplication::focusWindow(), d->windowHandle(),
                                  testsupport::kHangGuardMs);
        edit->setFocus();
        QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(edit, path);
        QTest::keyClick(edit, Qt::Key_Return);
        if (d->isVisible())
            d->reject();
    });
}

} // namespace

class OpenSoakTest : public QObject {
    Q_OBJECT
    ProgramFixture program;
    QString wav, midi;

    // Runs `round` kWarmUp times, then the counted rounds with resident
    // memory sampled every kSampleEvery of them; fails when a sample lies more
    // than the slack above the figure after the warm-up.
    void Soak(const char* what, const std::function<bool(int)>& round) {
        for (int i = 0; i < kWarmUp; ++i)
            QVERIFY2(round(i), qPrintable(QString("%1, warm-up round %2").arg(what).arg(i)));
        QCoreApplication::processEvents();
        const ProcessFigures before = ProcessFigures::Now();
        long long highest = before.rssKb;
        QString samples;
        const int rounds = RoundCount();
        for (int i = 0; i < rounds; ++i) {
            QVERIFY2(round(kWarmUp + i), qPrintable(QString("%1, round %2").arg(what).arg(i)));
            if ((i + 1) % kSampleEvery == 0 || i + 1 == rounds) {
                QCoreApplication::processEvents();
                const long long rss = ProcessFigures::Now().rssKb;
                highest = std::max(highest, rss);
                samples += QString(" %1").arg(rss - before.rssKb);
            }
        }
        const ProcessFigures after = ProcessFigures::Now();
        // Printed, not logged: the offscreen platform's warnings about each
        // dialog would soon use up the test's allowance of messages.
        std::printf("%s: %d rounds; after the warm-up %s, at the end %s; growth sampled (KiB):%s\n",
                    what, rounds, before.Describe().c_str(), after.Describe().c_str(),
                    qPrintable(samples));
        QVERIFY(program.boxes.empty());
        QVERIFY2(highest - before.rssKb <= kRssSlackKb,
                 qPrintable(QString("%1 grew by %2 KiB").arg(what).arg(highest - before.rssKb)));
    }

    // One open of `path` on the strip; the previous sound is closed by it.
    static bool Open(vcl::TMediaPlayer& strip, const QString& path) {
        strip.FileName = path.toStdString();
        strip.Open();
        QCoreApplication::processEvents();
        return strip.DeviceID() != 0 && strip.Error() == 0;
    }

private slots:
    void initTestCase() {
        wav = program.dir.filePath("Short.wav");
        midi = program.dir.filePath("Short.mid");
        QVERIFY(fixtures::WriteWav(wav, 200));
        QVERIFY(fixtures::WriteMidi(midi, 1));
        program.Start();
        Design1->Show();
        QVERIFY(QTest::qWaitForWindowExposed(vcl::WidgetOf(Design1)->window()));
    }
    void cleanupTestCase() {
        Design1->MediaPlayer1->Close();
        Design2->MediaPlayer2->Close();
        program.Stop();
    }

    // The first window's open button pressed: every other dialog confirms
    // the WAV file, which the strip opens; the others are cancelled.
    void dialogs_cancelled_and_confirmed() {
        vcl::TOpenDialog::ExecuteHook = nullptr;
        Soak("dialogs", [this](int i) {
            int answered = 0;
            const bool confirm = i % 2 == 0;
            AnswerNextDialog(confirm ? wav : QString(), &answered);
            Design1->SpeedButton1->Press();
            QCoreApplication::processEvents();
            return answered == 1 && Design1->OpenDialog1->FileName == wav.toStdString() &&
                   Design1->MediaPlayer1->DeviceID() != 0;
        });
    }

    void wav_opens() {
        Soak("WAV opens", [this](int) { return Open(*Design2->MediaPlayer2, wav); });
    }

    void midi_opens() {
        Soak("MIDI opens", [this](int) { return Open(*Design2->MediaPlayer2, midi); });
    }
};

PROGRAM_TEST_MAIN(OpenSoakTest)
#include "OpenSoakTest.moc"
