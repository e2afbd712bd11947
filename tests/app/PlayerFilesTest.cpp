// The files the program is asked to play, with the real windows and the
// null sound output: a file waits for the first clock window shown and plays
// there; later it goes to the clock window on the screen, or waits again
// while the chooser is back; of several files one plays and one box refuses
// the rest; what cannot be played gets the open's error box.

#include "tests/support/ProgramFixture.h"

#include "app/PlayerFiles.h"
#include "forms/Clock1.h"
#include "forms/Clock2.h"
#include "forms/Options.h"
#include "tests/support/HangGuard.h"
#include "tests/support/PlayerFixtures.h"

#include <QtTest>

#include <memory>
#include <sys/stat.h>

using vcl::TMPModes;

class PlayerFilesTest : public QObject {
    Q_OBJECT
    ProgramFixture program;
    std::unique_ptr<PlayerFiles> files;
    QString low, high, notes;

    static bool Plays(vcl::TMediaPlayer* strip, const QString& file) {
        return strip->DeviceID() != 0 && QString::fromStdString(strip->FileName) == file &&
               strip->Mode() == TMPModes::mpPlaying;
    }
    // The chooser's Run, as the user clicks it, for design 1 or 2.
    void Run(int design) {
        (design == 1 ? FrmOpts->RB1 : FrmOpts->RB2)->SetChecked(true);
        FrmOpts->Button1->Press();
    }
    void Request(std::initializer_list<QString> paths) {
        std::vector<std::string> list;
        for (const QString& p : paths)
            list.push_back(p.toStdString());
        files->Request(list);
    }

private slots:
    void initTestCase() {
        low = program.dir.filePath("low tone.wav");
        high = program.dir.filePath("high.wav");
        notes = program.dir.filePath("notes.mid");
        QVERIFY(fixtures::WriteWav(low, 20000));
        QVERIFY(fixtures::WriteWav(high, 20000));
        QVERIFY(fixtures::WriteMidi(notes, 40));
    }
    void init() {
        program.Start();
        files = std::make_unique<PlayerFiles>(*vcl::Application);
    }
    void cleanup() {
        files.reset();
        program.Stop();
    }

    void a_file_waits_for_the_first_clock_window_shown() {
        Request({low});
        QCoreApplication::processEvents();
        QCOMPARE(Design1->MediaPlayer1->DeviceID(), 0);
        QCOMPARE(Design2->MediaPlayer2->DeviceID(), 0);
        Run(2);
        QTRY_VERIFY_WITH_TIMEOUT(Plays(Design2->MediaPlayer2, low), testsupport::kHangGuardMs);
        QCOMPARE(Design1->MediaPlayer1->DeviceID(), 0);
        // Opened as the dialog opens: the gauge is sized to the sound.
        QCOMPARE(Design2->Gauge2->MaxValue(), Design2->MediaPlayer2->Length());
        QVERIFY(program.boxes.empty());
    }

    void a_file_goes_to_the_clock_window_on_the_screen() {
        Run(1);
        QTRY_VERIFY_WITH_TIMEOUT(Design1->Visible(), testsupport::kHangGuardMs);
        QCoreApplication::processEvents();
        Request({low});
        QVERIFY(Plays(Design1->MediaPlayer1, low));
        // Back to the chooser, then design 2: the next file goes there.
        Design1->Options1->Press();
        Run(2);
        QCoreApplication::processEvents();
        Request({high});
        QVERIFY(Plays(Design2->MediaPlayer2, high));
        QVERIFY(Plays(Design1->MediaPlayer1, low));
        QVERIFY(program.boxes.empty());
    }

    void while_the_chooser_is_back_a_file_waits_for_the_next_clock_window() {
        Run(1);
        QCoreApplication::processEvents();
        Design1->Options1->Press();
        QVERIFY(FrmOpts->Visible());
        Request({low});
        // A later request replaces the one that waits.
        Request({notes});
        QCoreApplication::processEvents();
        QCOMPARE(Design1->MediaPlayer1->DeviceID(), 0);
        Run(1);
        QTRY_VERIFY_WITH_TIMEOUT(Plays(Design1->MediaPlayer1, notes), testsupport::kHangGuardMs);
        QVERIFY(program.boxes.empty());
    }

    void a_request_without_files_opens_nothing() {
        Run(1);
        QCoreApplication::processEvents();
        files->Request({});
        QCoreApplication::processEvents();
        QCOMPARE(Design1->MediaPlayer1->DeviceID(), 0);
        QVERIFY(Design1->Visible());
        QVERIFY(program.boxes.empty());
    }

    void of_several_files_the_first_plays_and_one_box_refuses_the_others() {
        Request({high, notes, low});
        Run(1);
        QTRY_COMPARE_WITH_TIMEOUT(program.boxes.size(), size_t(1), testsupport::kHangGuardMs);
        QVERIFY(Plays(Design1->MediaPlayer1, high));
        QCOMPARE(program.boxes.front().first, std::string("Dalvo Clock"));
        QCOMPARE(program.boxes.front().second,
                 std::string(
                     "The player plays one file at a time; not opened: notes.mid, low tone.wav."));
    }

    // The open's own messages, as the dialog's choice would get them; the
    // FIFO is refused without waiting for a writer. The program goes on: a
    // good file plays next.
    void what_cannot_be_played_gets_the_open_error_box_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("says");
        QTest::newRow("a missing file") << "gone.wav"
                                        << "does not exist";
        QTest::newRow("a folder") << "folder.mid"
                                  << "is a folder";
        QTest::newRow("a FIFO") << "fifo.wav"
                                << "is a pipe";
        QTest::newRow("not a sound") << "Intro.Txt"
                                     << "No sound device plays";
        QTest::newRow("damaged") << "damaged.wav"
                                 << "damaged.wav";
    }
    void what_cannot_be_played_gets_the_open_error_box() {
        QFETCH(QString, name);
        QFETCH(QString, says);
        const QString path = program.dir.filePath(name);
        QDir(program.dir.path()).mkdir("folder.mid");
        if (!QFileInfo::exists(program.dir.filePath("fifo.wav")))
            QCOMPARE(
                ::mkfifo(QFile::encodeName(program.dir.filePath("fifo.wav")).constData(), 0600), 0);
        QFile damaged(program.dir.filePath("damaged.wav"));
        QVERIFY(damaged.open(QIODevice::WriteOnly));
        damaged.write(QByteArray("RIFF\x10\x00\x00\x00WAVEjunk", 16));
        damaged.close();
        Request({path});
        Run(1);
        QTRY_COMPARE_WITH_TIMEOUT(program.boxes.size(), size_t(1), testsupport::kHangGuardMs);
        QVERIFY2(QString::fromStdString(program.boxes.front().second).contains(says),
                 program.boxes.front().second.c_str());
        QCOMPARE(Design1->MediaPlayer1->DeviceID(), 0);
        Request({low});
        QVERIFY(Plays(Design1->MediaPlayer1, low));
    }
};

PROGRAM_TEST_MAIN(PlayerFilesTest)
#include "PlayerFilesTest.moc"
