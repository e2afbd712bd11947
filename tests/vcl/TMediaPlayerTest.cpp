// The media-button strip over the real multimedia layer (the null sound output
// plays in real time): the auto-enabled buttons, clicks with the mouse, the
// buttons' own actions, opening and closing devices, and notifications.

#include "tests/support/PlayerFixtures.h"

#include "platform/mci/Mci.h"
#include "platform/vcl/layout/Exceptions.h"
#include "platform/vcl/qt/WidgetPeer.h"
#include "tests/support/HangGuard.h"

#include <QImage>
#include <QSet>
#include <QTemporaryDir>
#include <QWidget>
#include <QtTest>

#include <memory>

using namespace vcl;
using fixtures::Buttons;
using fixtures::TPlayerForm;

// Drives a three-button strip on a freshly created form with synthesized mouse events, then checks
// the open device, the enabled buttons and the recorded error. The sound files are written once
// into a temporary folder and shared, while init builds a new form, strip and click log before
// each test. Buttons gives one digit for each visible button in the order play, pause, stop, so
// "011" means that play alone is disabled. The effect of a click is checked right after it, but
// the end of a sound needs the event loop to run and is awaited with a timeout. The tests that
// destroy a strip midway create one of their own, apart from the form.
Q_DECLARE_METATYPE(std::vector<std::string>)

namespace {

// The long sound must outlast the steps of a test, so that it cannot end by itself between a click
// and a check; the short one is for tests that wait for the end.
constexpr int kLongMs = 20000, kShortMs = 300;

// The point is in the strip's own coordinates. For pause it is 28 + 29 / 2 = 42 across, at half
// the strip's height. The button must be one the strip shows, since an absent one has -1 as its
// left edge.
QPoint Centre(const TMediaPlayer& s, TMPBtnType b) {
    return QPoint(s.ButtonLeft(b) + s.ButtonWidth(b) / 2, s.Height() / 2);
}

} // namespace

class TMediaPlayerTest : public QObject {
    Q_OBJECT
private:
    // The folder and the files in it go when the test object is destroyed, so they last for all
    // the tests of a run.
    QTemporaryDir dir;
    QString longWav, shortWav, badWav, tune;
    // Both pointers are set by init for one test. After cleanup they must not be used until the
    // next init has set them again.
    TPlayerForm* form = nullptr;
    TMediaPlayer* strip = nullptr;
    std::vector<std::string> clicks;

    // An open that fails raises out of this helper, so a test that expects a failure calls Open
    // itself.
    void OpenFile(const QString& path) {
        strip->FileName = path.toStdString();
        strip->Open();
    }
    // Press and Release are separate so that a test can look at the button while it is held, or
    // let go over a different one.
    void Press(TMPBtnType b) {
        QTest::mousePress(vcl::WidgetOf(strip), Qt::LeftButton, {}, Centre(*strip, b));
    }
    void Release(TMPBtnType b) {
        QTest::mouseRelease(vcl::WidgetOf(strip), Qt::LeftButton, {}, Centre(*strip, b));
    }
    // Press and release land on the same point. A disabled button ignores them without any sign,
    // so the caller has to check the outcome.
    void Click(TMPBtnType b) {
        QTest::mouseClick(vcl::WidgetOf(strip), Qt::LeftButton, {}, Centre(*strip, b));
    }

private slots:
    void initTestCase() {
        QVERIFY(dir.isValid());
        longWav = dir.filePath("long.wav");
        shortWav = dir.filePath("short.wav");
        badWav = dir.filePath("bad.wav");
        tune = dir.filePath("tune.mid");
        QVERIFY(fixtures::WriteWav(longWav, kLongMs));
        QVERIFY(fixtures::WriteWav(shortWav, kShortMs));
        // The extension is a known one and only the content is wrong, so opening it fails later
        // than a file with an unknown extension does.
        QVERIFY(fixtures::WriteText(badWav, "this is no sound at all\n"));
        QVERIFY(fixtures::WriteMidi(tune, 1));
    }
    void init() {
        Application->ResetForTesting();
        fixtures::RecordBoxes();
        // The layout has to be in place before CreateForm, which builds the form and its strip
        // from it.
        fixtures::InstallPlayerLayout();
        Application->CreateForm(form);
        strip = form->MediaPlayer1;
        // One test object serves all the tests, so clicks of the previous test would otherwise
        // still be in the log.
        clicks.clear();
        // Logs each click and what the device was doing when OnClick ran, so
        // the order of OnClick and the button's own action shows.
        strip->OnClick = [this](TObject* sender, TMPBtnType b, bool& doDefault) {
            // A failed check in here returns from the handler only: the test is marked as failed,
            // and the click is missing from the log.
            QCOMPARE(sender, static_cast<TObject*>(strip));
            QVERIFY(doDefault);
            // The device number is tested first, so the mode is asked for only when a device is
            // open.
            const bool playing = strip->DeviceID() && strip->Mode() == TMPModes::mpPlaying;
            clicks.push_back(std::to_string(int(b)) + (playing ? " playing" : " still"));
        };
        form->Show();
        // The tests send mouse events and grab the picture, so none starts before the window is on
        // the screen.
        QVERIFY(QTest::qWaitForWindowExposed(vcl::WidgetOf(form)->window()));
    }
    void cleanup() { Application->DestroyForms(); }

    void a_new_strip_has_no_device() {
        // Buttons are enabled automatically from the start, and without a device that means none
        // of them.
        QCOMPARE(Buttons(*strip), QString("000"));
        QVERIFY(strip->AutoEnabledButtons().Empty());
        QVERIFY(strip->AutoEnable && !strip->AutoOpen && strip->AutoRewind && !strip->Shareable);
        QVERIFY(strip->DeviceType == TMPDevTypes::dtAutoSelect);
        QCOMPARE(strip->DeviceID(), 0);
        // Tab reaches it, a click never gives it the focus.
        QCOMPARE(vcl::WidgetOf(strip)->focusPolicy(), Qt::TabFocus);
        QVERIFY(strip->CanFocus());
    }

    void three_buttons_share_their_borders() {
        // Neighbours overlap by one pixel: 3 * 29 - 2 = 85. Each left edge is 28 after the one
        // before, and the last button ends at 56 + 29 = 85.
        QCOMPARE(strip->Width(), 85);
        QCOMPARE(strip->ButtonLeft(TMPBtnType::btPlay), 0);
        QCOMPARE(strip->ButtonLeft(TMPBtnType::btPause), 28);
        QCOMPARE(strip->ButtonLeft(TMPBtnType::btStop), 56);
        for (TMPBtnType b : {TMPBtnType::btPlay, TMPBtnType::btPause, TMPBtnType::btStop})
            QCOMPARE(strip->ButtonWidth(b), 29);
        // A button the strip does not show has no place, which is reported as -1.
        QCOMPARE(strip->ButtonLeft(TMPBtnType::btEject), -1);
    }

    // Actions that need a device raise without one; reading the position
    // never does.
    void without_a_device() {
        QCOMPARE(strip->Position(), -1);
        // The failed read has left its error behind. It is checked here, before the calls below
        // can record theirs.
        QVERIFY(strip->Error() != 0);
        QVERIFY_THROWS_EXCEPTION(EMCIDeviceError, strip->Length());
        QVERIFY_THROWS_EXCEPTION(EMCIDeviceError, strip->SetPosition(0));
        QVERIFY_THROWS_EXCEPTION(EMCIDeviceError, strip->Stop());
        QVERIFY_THROWS_EXCEPTION(EMCIDeviceError, strip->Play());
        QVERIFY_THROWS_EXCEPTION(EMCIDeviceError, strip->Pause());
        // The check above has already shown that Stop raises; this second call is there to read
        // the text of the exception.
        try {
            strip->Stop();
        } catch (const EMCIDeviceError& e) {
            QCOMPARE(e.Message(), std::string("No MCI device open"));
        }
        strip->Close(); // nothing to close: no error
    }

    // The steps are clicks on the named button, except "end", which waits for the sound to finish.
    // The mode is kept as an int and compared as one.
    void auto_enabled_buttons_data() {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QStringList>("steps");
        QTest::addColumn<QString>("buttons");
        QTest::addColumn<int>("mode");
        QTest::newRow("after open") << "long" << QStringList{} << "100" << int(TMPModes::mpStopped);
        QTest::newRow("after open of a MIDI file")
            << "tune" << QStringList{} << "100" << int(TMPModes::mpStopped);
        QTest::newRow("after play")
            << "long" << QStringList{"play"} << "011" << int(TMPModes::mpPlaying);
        QTest::newRow("after play, pause")
            << "long" << QStringList{"play", "pause"} << "111" << int(TMPModes::mpPaused);
        QTest::newRow("after play, pause, play")
            << "long" << QStringList{"play", "pause", "play"} << "011" << int(TMPModes::mpPlaying);
        // The buttons follow the button clicked, not the mode reached. The second pause resumes
        // the sound but leaves "111", whereas play after a pause gives "011" in the same mode.
        QTest::newRow("after play, pause, pause: playing, play stays on")
            << "long" << QStringList{"play", "pause", "pause"} << "111" << int(TMPModes::mpPlaying);
        QTest::newRow("after play, stop")
            << "long" << QStringList{"play", "stop"} << "100" << int(TMPModes::mpStopped);
        QTest::newRow("after play, pause, stop")
            << "long" << QStringList{"play", "pause", "stop"} << "100" << int(TMPModes::mpStopped);
        QTest::newRow("after the end of the sound")
            << "short" << QStringList{"play", "end"} << "100" << int(TMPModes::mpStopped);
        QTest::newRow("after the end of a MIDI file")
            << "tune" << QStringList{"play", "end"} << "100" << int(TMPModes::mpStopped);
    }
    void auto_enabled_buttons() {
        QFETCH(QString, file);
        QFETCH(QStringList, steps);
        QFETCH(QString, buttons);
        QFETCH(int, mode);
        OpenFile(file == "long" ? longWav : file == "short" ? shortWav : tune);
        // The automatic set also holds buttons that this strip does not show, which the three
        // digits of Buttons cannot tell.
        QVERIFY(strip->AutoEnabledButtons().Has(TMPBtnType::btNext));
        QVERIFY(strip->AutoEnabledButtons().Has(TMPBtnType::btPrev));
        for (const QString& step : steps) {
            if (step == "end") {
                // The wait is for the row's final buttons, so "end" has to be the last step. While
                // the sound plays they are "011", so the wait for "100" cannot succeed too early.
                QTRY_COMPARE_WITH_TIMEOUT(Buttons(*strip), buttons, testsupport::kHangGuardMs);
                continue;
            }
            Click(step == "play"    ? TMPBtnType::btPlay
                  : step == "pause" ? TMPBtnType::btPause
                                    : TMPBtnType::btStop);
        }
        QCOMPARE(Buttons(*strip), buttons);
        QCOMPARE(int(strip->Mode()), mode);
        // An exception raised in a click would show up as a recorded message box.
        QVERIFY(fixtures::boxes.empty());
    }

    void onclick_runs_before_the_buttons_own_action() {
        OpenFile(longWav);
        Click(TMPBtnType::btPlay);
        // The digit is the button's number, 0 for play and 2 for stop. "0 still" means that the
        // device had not yet started when OnClick ran, and "2 playing" that it had not yet been
        // stopped.
        QCOMPARE(clicks, std::vector<std::string>{"0 still"});
        QVERIFY(strip->Mode() == TMPModes::mpPlaying);
        Click(TMPBtnType::btStop);
        QCOMPARE(clicks, (std::vector<std::string>{"0 still", "2 playing"}));
        QVERIFY(strip->Mode() == TMPModes::mpStopped);
    }

    void dodefault_false_skips_the_own_action() {
        OpenFile(longWav);
        // This replaces the logging handler from init, so the click log stays empty in this test.
        strip->OnClick = [](TObject*, TMPBtnType, bool& doDefault) { doDefault = false; };
        Click(TMPBtnType::btPlay);
        QVERIFY(strip->Mode() == TMPModes::mpStopped);
        // The buttons follow the click all the same: the last command went
        // well and a device is open.
        QCOMPARE(Buttons(*strip), QString("011"));
    }

    void a_press_on_a_disabled_button_is_ignored() {
        OpenFile(longWav);
        // After an open only play is enabled, which makes pause the disabled button here.
        Press(TMPBtnType::btPause);
        QVERIFY(!strip->IsButtonDown(TMPBtnType::btPause));
        Release(TMPBtnType::btPause);
        QVERIFY(clicks.empty());
        QVERIFY(strip->Mode() == TMPModes::mpStopped);
    }

    // Play without a device raises, so a click that got through would leave a message box. The
    // automatic enabling stops it before OnClick.
    void a_press_without_a_device_is_ignored() {
        Click(TMPBtnType::btPlay);
        QVERIFY(clicks.empty());
        QVERIFY(fixtures::boxes.empty());
    }

    void the_pressed_button_follows_the_pointer_and_a_release_elsewhere_does_nothing() {
        OpenFile(longWav);
        QWidget* w = vcl::WidgetOf(strip);
        Press(TMPBtnType::btPlay);
        QVERIFY(strip->IsButtonDown(TMPBtnType::btPlay));
        QTest::mouseMove(w, Centre(*strip, TMPBtnType::btStop));
        // The move may reach the strip only when the event loop runs, so the state is awaited
        // instead of read at once.
        QTRY_VERIFY_WITH_TIMEOUT(!strip->IsButtonDown(TMPBtnType::btPlay),
                                 testsupport::kHangGuardMs);
        QTest::mouseMove(w, Centre(*strip, TMPBtnType::btPlay));
        QTRY_VERIFY_WITH_TIMEOUT(strip->IsButtonDown(TMPBtnType::btPlay),
                                 testsupport::kHangGuardMs);
        // Released over another, enabled button: still no click.
        Release(TMPBtnType::btStop);
        QVERIFY(!strip->IsButtonDown(TMPBtnType::btPlay));
        QVERIFY(clicks.empty());
        QVERIFY(strip->Mode() == TMPModes::mpStopped);
        // No command was given, so the buttons are still those of a newly opened file.
        QCOMPARE(Buttons(*strip), QString("100"));
    }

    void play_at_the_end_starts_again_at_the_beginning() {
        OpenFile(shortWav);
        const int length = strip->Length();
        // Lengths and positions are in milliseconds, the unit the file was written with.
        QCOMPARE(length, kShortMs);
        Click(TMPBtnType::btPlay);
        QTRY_COMPARE_WITH_TIMEOUT(Buttons(*strip), QString("100"), testsupport::kHangGuardMs);
        // The device stays at the end after playing. Without this check, the lower position after
        // the next click would not prove a rewind.
        QCOMPARE(strip->Position(), length);
        QVERIFY(strip->NotifyValue() == TMPNotifyValues::nvSuccessful);
        Click(TMPBtnType::btPlay);
        QVERIFY(strip->Mode() == TMPModes::mpPlaying);
        QVERIFY(strip->Position() < length);
    }

    void pause_twice_goes_on_from_the_paused_position() {
        OpenFile(longWav);
        Click(TMPBtnType::btPlay);
        // The sound must have moved on before the pause. With a held position of 0, going on could
        // not be told from starting again.
        QTRY_VERIFY_WITH_TIMEOUT(strip->Position() > 0, testsupport::kHangGuardMs);
        Click(TMPBtnType::btPause);
        QVERIFY(strip->Mode() == TMPModes::mpPaused);
        const int held = strip->Position();
        Click(TMPBtnType::btPause);
        QVERIFY(strip->Mode() == TMPModes::mpPlaying);
        QVERIFY(strip->Position() >= held);
        QTRY_VERIFY_WITH_TIMEOUT(strip->Position() > held, testsupport::kHangGuardMs);
        // The upper bound of 10000 catches a jump far ahead, which the two lower bounds would let
        // through.
        QVERIFY(strip->Position() < kLongMs / 2);
    }

    // With a device open, a refused seek is only recorded in Error, while the same call without a
    // device raises. A caller therefore has to look at Error after setting the position.
    void position_write_seeks_and_leaves_the_device_stopped() {
        OpenFile(longWav);
        Click(TMPBtnType::btPlay);
        strip->SetPosition(5000);
        QCOMPARE(strip->Error(), 0u);
        QVERIFY(strip->Mode() == TMPModes::mpStopped);
        QCOMPARE(strip->Position(), 5000);
        // Past the end: refused and recorded, never raised.
        strip->SetPosition(kLongMs + 1);
        // The target is 20001 in a sound of 20000, one past the last valid position, and the
        // refused seek leaves the device where it was.
        QVERIFY(strip->Error() != 0);
        QCOMPARE(strip->Position(), 5000);
    }

    void a_failed_open_closes_the_previous_device() {
        OpenFile(longWav);
        Click(TMPBtnType::btPlay);
        // The strip forgets this number when the open fails, so it is kept to ask the multimedia
        // layer about the old device directly.
        const mci::device_id previous = strip->DeviceID();
        QVERIFY(previous != 0);
        strip->FileName = badWav.toStdString();
        std::string message;
        try {
            strip->Open();
            QFAIL("the open of a file that is no sound succeeded");
        } catch (const EMCIDeviceError& e) {
            message = e.Message();
        }
        std::string expected;
        // The expected text is made from the error the strip still holds, so nothing that could
        // change that error may come between the open and this call.
        QVERIFY(mci::error_text(strip->Error(), expected));
        QCOMPARE(message, expected);
        QVERIFY(message.find("bad.wav") != std::string::npos);
        QCOMPARE(strip->DeviceID(), 0);
        mci::device_mode m;
        // The layer no longer knows the number, so the old device is really closed and not merely
        // dropped by the strip.
        QCOMPARE(mci::mode(previous, m), mci::error::invalid_device);
        QCOMPARE(Buttons(*strip), QString("000"));
        // The aborted play's notification changes nothing any more.
        Application->ProcessMessages();
        QCOMPARE(Buttons(*strip), QString("000"));
    }

    void an_unknown_extension_is_a_device_error() {
        strip->FileName = dir.filePath("notes.txt").toStdString();
        // The file does exist when Open runs, so the error comes from its extension and not from a
        // missing file.
        QVERIFY(fixtures::WriteText(dir.filePath("notes.txt"), "text"));
        QVERIFY_THROWS_EXCEPTION(EMCIDeviceError, strip->Open());
        QCOMPARE(strip->Error(), mci::error::unknown_extension);
    }

    void opening_again_closes_the_playing_device_first() {
        OpenFile(longWav);
        Click(TMPBtnType::btPlay);
        const mci::device_id previous = strip->DeviceID();
        OpenFile(shortWav);
        QVERIFY(strip->DeviceID() != 0);
        mci::device_mode m;
        QCOMPARE(mci::mode(previous, m), mci::error::invalid_device);
        // These are the buttons of a fresh open; the "011" of the sound that was playing has not
        // been carried over.
        QCOMPARE(Buttons(*strip), QString("100"));
        QCOMPARE(strip->Length(), kShortMs);
    }

    void the_end_calls_onnotify() {
        int notified = 0;
        strip->OnNotify = [&notified](TObject*) { ++notified; };
        OpenFile(shortWav);
        Click(TMPBtnType::btPlay);
        // The notification arrives through the event loop, which runs during this wait.
        QTRY_COMPARE_WITH_TIMEOUT(notified, 1, testsupport::kHangGuardMs);
        QVERIFY(strip->NotifyValue() == TMPNotifyValues::nvSuccessful);
    }

    // The strip's listeners hear of an open, a seek and its going, in the
    // order added; one that removes another while told leaves it untold, and
    // a listener is told nothing once the strip has said it is going.
    void listeners_hear_of_the_strips_changes_while_they_listen() {
        struct Listener : MediaPlayerListener {
            // Both listeners write to one list, which is what shows their order. The pointer must
            // be set before the listener is added, because every callback uses it.
            std::vector<std::string>* heard;
            std::string name;
            MediaPlayerListener* removes = nullptr;
            void StripChanged(TMediaPlayer& s) override {
                heard->push_back(name + " changed");
                // This changes the strip's list while the strip is going through it.
                if (removes)
                    s.RemoveListener(removes);
            }
            void StripSeeked(TMediaPlayer&) override { heard->push_back(name + " seeked"); }
            void StripGoing(TMediaPlayer&) override { heard->push_back(name + " going"); }
        };
        std::vector<std::string> heard;
        Listener first, second;
        first.heard = second.heard = &heard;
        first.name = "first";
        second.name = "second";
        // The strip is declared after the list and the listeners, so it is destroyed before them.
        // A check that fails midway returns from the test, and the strip still tells its listeners
        // that it is going.
        auto own = std::make_unique<TMediaPlayer>(nullptr);
        own->AddListener(&first);
        own->AddListener(&second);
        own->FileName = longWav.toStdString();
        own->Open();
        QVERIFY(!heard.empty());
        // An open may report more than one change, so only the first round is compared.
        QCOMPARE(heard.front(), std::string("first changed"));
        QCOMPARE(heard.at(1), std::string("second changed"));
        heard.clear();
        own->Seek(1000);
        QCOMPARE(heard.at(0), std::string("first seeked"));
        QCOMPARE(heard.at(1), std::string("second seeked"));
        QCOMPARE(heard.at(2), std::string("first changed"));
        // The removal happens in StripChanged, so the second listener still hears of the seek. It
        // is then removed before its turn to hear of the change, which leaves three entries.
        first.removes = &second;
        heard.clear();
        own->Seek(2000);
        QCOMPARE(heard,
                 (std::vector<std::string>{"first seeked", "second seeked", "first changed"}));
        heard.clear();
        own.reset();
        QCOMPARE(heard, std::vector<std::string>{"first going"});
    }

    // A strip destroyed while its sound plays closes the device; the
    // notification of the cut-off play arrives at nothing.
    void destroying_the_strip_closes_its_device() {
        auto own = std::make_unique<TMediaPlayer>(nullptr);
        int notified = 0;
        own->OnNotify = [&notified](TObject*) { ++notified; };
        own->FileName = longWav.toStdString();
        own->Open();
        own->Play();
        const mci::device_id id = own->DeviceID();
        own.reset();
        mci::device_mode m;
        QCOMPARE(mci::mode(id, m), mci::error::invalid_device);
        // A late notification gets its chance to arrive here; without this the count of 0 would
        // prove little.
        Application->ProcessMessages();
        QCOMPARE(notified, 0);
        QVERIFY(fixtures::boxes.empty());
    }

    void glyph_looks_data() {
        QTest::addColumn<bool>("open");
        QTest::addColumn<bool>("colored");
        QTest::addColumn<QString>("look");
        QTest::newRow("enabled in colour") << true << true << "green";
        QTest::newRow("enabled without colour") << true << false << "black";
        QTest::newRow("disabled, coloured or not") << false << true << "grey";
    }
    void glyph_looks() {
        QFETCH(bool, open);
        QFETCH(bool, colored);
        QFETCH(QString, look);
        if (open)
            OpenFile(longWav);
        // The set leaves out play, pause and stop, so the play button checked below is drawn
        // without its colour.
        if (!colored)
            strip->SetColoredButtons(TButtonSet{TMPBtnType::btNext, TMPBtnType::btPrev,
                                                TMPBtnType::btStep, TMPBtnType::btBack,
                                                TMPBtnType::btRecord, TMPBtnType::btEject});
        const QImage image =
            vcl::WidgetOf(strip)->grab().toImage().convertToFormat(QImage::Format_RGB32);
        // The play button's face, inside its frame and bevel.
        QSet<QRgb> colours;
        // The play button is 29 wide, so columns 3 to 25 leave out three pixels on either side.
        for (int y = 3; y < 30; ++y)
            for (int x = 3; x < 26; ++x)
                colours.insert(image.pixel(x, y));
        const QRgb green = qRgb(0, 128, 0), black = qRgb(0, 0, 0), grey = qRgb(128, 128, 128);
        QCOMPARE(colours.contains(green), look == "green");
        // Black is expected in the green look too, so only the green tells the two enabled looks
        // apart.
        QCOMPARE(colours.contains(black), look != "grey");
        QCOMPARE(colours.contains(grey), look == "grey");
    }

    void autoenable_off_uses_the_enabled_buttons() {
        strip->AutoEnable = false;
        // Stop is enabled by hand although no device is open, a state the automatic enabling does
        // not produce.
        strip->SetEnabledButtons(TButtonSet{TMPBtnType::btStop});
        QCOMPARE(Buttons(*strip), QString("001"));
        // With no device the click reaches the action, which raises.
        Click(TMPBtnType::btStop);
        // A failed comparison returns from the test, so the first box is read only if there is
        // one.
        QCOMPARE(fixtures::boxes.size(), size_t(1));
        // The exception's own text has no full stop; the one in the box is added on the way there.
        QCOMPARE(fixtures::boxes[0].second, std::string("No MCI device open."));
    }
};

int main(int argc, char** argv) {
    // Widgets need the application object, so it is created first and, as a local, destroyed last.
    TApplication app(argc, argv);
    app.SetTitle("Dalvo Clock");
    TMediaPlayerTest t;
    return QTest::qExec(&t, argc, argv);
}
#include "TMediaPlayerTest.moc"
