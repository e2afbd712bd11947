// The two clock windows: the time display, the four states of each window's
// toggles, the pop-up menu over every control, and where its items lead.

#include "tests/support/ManualLocalClock.h"
#include "tests/support/ProgramFixture.h"

#include "forms/Clock1.h"
#include "forms/Clock2.h"
#include "forms/Dcabout.h"
#include "forms/Dcreadme.h"
#include "forms/Options.h"
#include "platform/vcl/components/TPopupMenu.h"
#include "platform/vcl/qt/QtMenuItemPeer.h"
#include "platform/vcl/qt/WidgetPeer.h"
#include "tests/support/HangGuard.h"
#include "tests/support/ScopedEnvironment.h"

#include <QAction>
#include <QDir>
#include <QFontMetricsF>
#include <QImage>
#include <QMenu>
#include <QScreen>
#include <QTemporaryDir>
#include <QTimer>
#include <QWidget>
#include <QtTest>

namespace {
// The expected outer size and client size of one window state. Design 1 with its title bar and no
// player is {221, 253, 219, 232}: the frame takes 2 pixels of width and 21 of height. Without the
// title bar the two sizes are equal.
struct Size {
    int w, h, cw, ch;
};
} // namespace

// Most tests press Run on the chooser, after checking RB2 when design 2 is wanted, and then work
// on the clock window that appears. Menu items are pressed directly or triggered through their Qt
// actions, and the outcome is read from the window's sizes, visibility and captions. Tests that
// look at painting run the event loop first, since a repaint is only requested when a caption
// changes and is carried out later.
class ClockWindowsTest : public QObject {
    Q_OBJECT
    // The windows read the test's clock, which stands still: the time shown
    // and the time read after are the same reading's.
    testsupport::ManualLocalClock localClock{sys::local_time{.hour = 14, .minute = 5, .second = 9}};
    // Declared after the clock on purpose: members are constructed in order and destroyed in
    // reverse, so the clock exists before the fixture does and outlasts it.
    ProgramFixture program;

    // A failing comparison returns from this helper only. The test is marked as failed, but the
    // caller goes on with its next line.
    static void CheckSize(vcl::TForm* f, Size s) {
        QCOMPARE(f->Width(), s.w);
        QCOMPARE(f->Height(), s.h);
        QCOMPARE(f->ClientWidth(), s.cw);
        QCOMPARE(f->ClientHeight(), s.ch);
        // The Qt widget covers the client area without the frame, so it is compared with the
        // client size and not the outer one.
        QCOMPARE(vcl::WidgetOf(f)->size(), QSize(s.cw, s.ch));
    }

private slots:
    void init() { program.Start(); }
    void cleanup() { program.Stop(); }

    void the_time_is_shown_before_the_first_showing() {
        QVERIFY(Design1->Label3->Caption() != "00:00:00 PM");
        QVERIFY(Design2->Panel1->Caption() != "00:00:PM");
        // Both sides are separate readings of the clock. They can be compared for equality because
        // the test's clock does not advance between them.
        QCOMPARE(Design1->Label3->Caption(), clk::CurrentTimeText());
        QCOMPARE(Design2->Panel1->Caption(), clk::CurrentTimeText());
        // Right after start-up the one-second timer is already running, while the 100 ms timer is
        // set up but switched off.
        QVERIFY(Design1->Time->Enabled() && Design1->Time->Interval() == 1000);
        QVERIFY(!Design1->Timer->Enabled() && Design1->Timer->Interval() == 100);
    }

    // Each display shows the whole time: the locale's form, drawn smaller
    // where it is too wide (down to three quarters of the design's size;
    // design 1's label is seen 219 of its 230 pixels wide, so its centred
    // text has 208),
    // else in 24 hours; never a character no installed font has, so on the
    // Latin faces alone a marker or digits of another script give way to
    // 24 hours in 0 to 9. The markers are the widest of the glibc locales.
    void the_whole_time_is_shown_in_every_script_data() {
        QTest::addColumn<QByteArray>("intl");
        QTest::addColumn<QString>("design1");
        QTest::addColumn<bool>("design1Smaller");
        QTest::addColumn<QString>("design2");
        QTest::addColumn<bool>("design2Smaller");

        // The environment tells which fonts the run has. Any value other than "latin", or none at
        // all, selects the texts expected on the desktop's fonts.
        const bool latin = qgetenv("DC_TEST_FONTS") == "latin";
        // clang-format off
        // The texts on the desktop's fonts, then on the Latin faces alone;
        // a "-" after a text: drawn smaller than the design's size.
        const auto row = [latin](const char* name, const char* intl, const char* design1,
                                 const char* design2, const char* latin1, const char* latin2) {
            // The marker is cut from the expected text and turned into a flag: "05:01:22 PM -"
            // becomes the text "05:01:22 PM" with smaller set to true.
            const auto text = [](const char* t) { return QString::fromUtf8(t).remove(" -"); };
            const auto smaller = [](const char* t) { return QString::fromUtf8(t).endsWith(" -"); };
            const char* one = latin ? latin1 : design1;
            const char* two = latin ? latin2 : design2;
            QTest::newRow(name) << QByteArray(intl) << text(one) << smaller(one) << text(two) << smaller(two);
        };
        // At the same height of 17:01:22 the text fits design 1 at full size, but design 2 has to
        // draw it smaller.
        row("English, 12 hours with a zero", "iTime=0\niTLZero=1\ns1159=AM\ns2359=PM",
            "05:01:22 PM", "05:01:22 PM -", "05:01:22 PM", "05:01:22 PM -");
        // With the Latin faces alone the marker cannot be drawn, so both designs change to 24
        // hours and, needing no marker, return to full size.
        row("Hindi", "iTime=0\niTLZero=1\ns1159=पूर्वाह्न\ns2359=अपराह्न",
            "05:01:22 अपराह्न -", "05:01:22 अपराह्न -", "17:01:22", "17:01:22");
        // The two designs decide separately. Here the marker still fits design 1 when drawn
        // smaller, while in design 2 even three quarters of the size is too wide and the time goes
        // to 24 hours.
        row("Blin, the widest markers in design 2", "iTime=0\niTLZero=0\ns1159=ፋዱስ ጃብ\ns2359=ፋዱስ ደምቢ",
            "5:01:22 ፋዱስ ደምቢ -", "17:01:22", "17:01:22", "17:01:22");
        row("Malayalam, the widest in design 1", "iTime=0\niTLZero=0\ns1159=രാവിലെ\ns2359=വൈകു",
            "5:01:22 വൈകു -", "17:01:22", "17:01:22", "17:01:22");
        // These digits are expected to stay on the Latin faces too, in contrast to the Burmese
        // ones below.
        row("Persian digits", "iTime=1\niTLZero=1\nsNativeDigits=۰۱۲۳۴۵۶۷۸۹",
            "۱۷:۰۱:۲۲", "۱۷:۰۱:۲۲", "۱۷:۰۱:۲۲", "۱۷:۰۱:۲۲");
        row("Burmese digits and markers", "iTime=0\niTLZero=1\ns1159=နံနက်\ns2359=ညနေ\nsNativeDigits=၀၁၂၃၄၅၆၇၈၉",
            "၀၅:၀၁:၂၂ ညနေ -", "၀၅:၀၁:၂၂ ညနေ -", "17:01:22", "17:01:22");
        // This row already asks for 24 hours, so only the separator is at issue: it gives way to a
        // colon on either set of fonts.
        row("a separator no font has", "iTime=1\niTLZero=1\nsTime=\xCD\xB8",
            "17:01:22", "17:01:22", "17:01:22", "17:01:22");
        // clang-format on
    }
    void the_whole_time_is_shown_in_every_script() {
        QFETCH(QByteArray, intl);
        QFETCH(QString, design1);
        QFETCH(bool, design1Smaller);
        QFETCH(QString, design2);
        QFETCH(bool, design2Smaller);

        // init has already started the program with the usual settings. It is stopped so that the
        // start further down meets the row's profile, and cleanup then stops that second run.
        program.Stop();
        QTemporaryDir config;
        QVERIFY(QDir(config.path()).mkpath("dalvo-clock"));
        QFile profile(config.path() + "/dalvo-clock/profile.ini");
        QVERIFY(profile.open(QIODevice::WriteOnly));
        profile.write("[intl]\n" + intl + "\n");
        // Closing writes the buffered text to disk, which must happen before the program starts
        // and reads it.
        profile.close();
        // Set before Start so that the program looks for its profile in the temporary directory
        // and not in the user's own configuration.
        const testsupport::ScopedEnvironment xdg("XDG_CONFIG_HOME",
                                                 config.path().toLocal8Bit().constData());
        // Takes over from the fixture's 14:05:09. An hour of 17 makes the 12-hour rows show 5 with
        // the afternoon marker and the 24-hour rows show 17.
        const testsupport::ManualLocalClock afternoon{
            sys::local_time{.hour = 17, .minute = 1, .second = 22}};
        program.Start();

        const struct {
            vcl::TControl* display;
            QString text;
            bool smaller;
            // The height is that of the design's font and the width is the room the text has, both
            // in pixels: 29 and 208 for design 1, 19 and 125 for design 2.
            int height, width;
        } displays[] = {{Design1->Label3, design1, design1Smaller, 29, 208},
                        {Design2->Panel1, design2, design2Smaller, 19, 125}};
        for (const auto& d : displays) {
            QCOMPARE(QString::fromStdString(d.display->Caption()), d.text);
            // Checked in both directions: a text marked as smaller must be below the design's
            // height, and any other must not be.
            QCOMPARE(d.display->CaptionFontHeight() < d.height, d.smaller);
            // The division drops the fraction, so the lower limits are 21 for design 1 (87 / 4)
            // and 14 for design 2 (57 / 4).
            QVERIFY(d.display->CaptionFontHeight() >= d.height * 3 / 4);
            // Measured with the font the widget itself holds, so a height that is reported but not
            // used for drawing would be noticed by the width.
            const QFont drawn = vcl::WidgetOf(d.display)->font();
            QVERIFY2(QFontMetricsF(drawn).horizontalAdvance(d.text) <= d.width,
                     qPrintable(d.text + " at " + QString::number(drawn.pixelSize())));
        }
    }

    void a_caption_set_to_its_own_text_repaints_nothing() {
        Design1->Show();
        // Waits for the first painting, since a count taken earlier would still rise for reasons
        // unrelated to the caption.
        QTRY_VERIFY_WITH_TIMEOUT(Design1->Label3->PaintCount() > 0, testsupport::kHangGuardMs);
        const int before = Design1->Label3->PaintCount();
        Design1->Label3->SetCaption(Design1->Label3->Caption());
        // Gives a requested repaint the chance to happen. Without this the count would be
        // unchanged even if the caption had asked for one.
        QCoreApplication::processEvents();
        QCOMPARE(Design1->Label3->PaintCount(), before);
    }

    // A new time text is drawn only where the old or the new glyphs lie
    // (only the glyphs that changed, when the text is laid out glyph by
    // glyph), with the player's row across the label or without it; the
    // window must then look exactly as if it had been drawn afresh.
    void a_new_time_text_leaves_no_trace_of_the_old_data() {
        QTest::addColumn<QString>("before");
        QTest::addColumn<QString>("after");
        QTest::addColumn<bool>("player");
        const struct {
            const char* name;
            const char* before;
            const char* after;
        } rows[] = {
            {"wide to narrow", "88:88:88 PM", "1:01:11 AM"},
            {"narrow to wide", "1:11", "00:00:00 nachm."},
            {"same width, other digits", "12:34:56", "98:76:50"},
            {"the last digit", "12:34:56 PM", "12:34:57 PM"},
            {"a pair of ones", "11:59:10 AM", "11:59:11 AM"},
            {"the hour's ones", "11:59:59 AM", "12:00:00 PM"},
            {"a mnemonic", "12:00 &am", "12:01 &am"},
            {"to empty", "12:00:00 PM", ""},
            {"from empty", "", "12:00:00 PM"},
        };
        // Nine pairs of texts, each with the player and without it, make 18 rows.
        for (const bool player : {true, false})
            for (const auto& row : rows)
                QTest::addRow("%s, %s", row.name, player ? "player shown" : "no player")
                    << row.before << row.after << player;
    }
    void a_new_time_text_leaves_no_trace_of_the_old() {
        QFETCH(QString, before);
        QFETCH(QString, after);
        QFETCH(bool, player);
        FrmOpts->Button1->Press();
        if (player)
            Design1->Player1->Press();
        // The events processed below would otherwise let a tick replace the test's captions with
        // the time.
        Design1->Time->SetEnabled(false);
        QWidget* window = vcl::WidgetOf(Design1)->window();
        QTRY_VERIFY_WITH_TIMEOUT(window->isVisible() && Design1->Label3->PaintCount() > 0,
                                 testsupport::kHangGuardMs);
        // Carries out pending repaints and then copies the pixels from the screen, so the image
        // holds whatever earlier paintings left behind.
        const auto shown = [window] {
            QCoreApplication::processEvents();
            return window->screen()->grabWindow(window->winId()).toImage();
        };
        Design1->Label3->SetCaption(before.toStdString());
        // The image is dropped; the call is needed for its painting. Without it both captions
        // would be drawn in one repaint, and the old text would never be on screen to leave a
        // trace.
        shown();
        Design1->Label3->SetCaption(after.toStdString());
        const QImage changed = shown();
        // grab draws the whole window anew, which gives the picture without any history. Two
        // QImages of different formats never compare equal, so the format is matched first.
        const QImage afresh = window->grab().toImage().convertToFormat(changed.format());
        QCOMPARE(changed, afresh);
    }

    void toggles_data() {
        QTest::addColumn<int>("design");
        QTest::addColumn<bool>("player");
        QTest::addColumn<bool>("title");
        QTest::addColumn<int>("w");
        QTest::addColumn<int>("h");
        QTest::addColumn<int>("cw");
        QTest::addColumn<int>("ch");
        // In design 1 the player adds 34 pixels of height, 253 to 287 outside and 232 to 266
        // inside, and leaves the width alone.
        QTest::newRow("design 1, title, no player")
            << 1 << false << true << 221 << 253 << 219 << 232;
        QTest::newRow("design 1, title, player") << 1 << true << true << 221 << 287 << 219 << 266;
        QTest::newRow("design 1, no title, no player")
            << 1 << false << false << 221 << 232 << 221 << 232;
        QTest::newRow("design 1, no title, player")
            << 1 << true << false << 221 << 266 << 221 << 266;
        // In design 2 the player adds width instead: 98 pixels, 302 to 400 outside and 300 to 398
        // inside. Removing the title bar also makes the client area one pixel narrower, 300 to
        // 299.
        QTest::newRow("design 2, title, no player")
            << 2 << false << true << 302 << 130 << 300 << 109;
        QTest::newRow("design 2, title, player") << 2 << true << true << 400 << 130 << 398 << 109;
        QTest::newRow("design 2, no title, no player")
            << 2 << false << false << 299 << 109 << 299 << 109;
        QTest::newRow("design 2, no title, player")
            << 2 << true << false << 397 << 109 << 397 << 109;
    }
    void toggles() {
        QFETCH(int, design);
        QFETCH(bool, player);
        QFETCH(bool, title);
        QFETCH(int, w);
        QFETCH(int, h);
        QFETCH(int, cw);
        QFETCH(int, ch);
        if (design == 2)
            FrmOpts->RB2->SetChecked(true);
        FrmOpts->Button1->Press();
        // The two windows are of different classes, so one side is cast to give the conditional a
        // common type.
        vcl::TForm* window = design == 1 ? static_cast<vcl::TForm*>(Design1) : Design2;
        vcl::TMenuItem* playerItem = design == 1 ? Design1->Player1 : Design2->Player2;
        vcl::TMenuItem* titleItem = design == 1 ? Design1->TitleBar1 : Design2->TitleBar2;
        // Chosen from the menu as the user chooses them.
        auto choose = [](vcl::TMenuItem* item) { vcl::ActionOfItem(*item)->trigger(); };
        // Read once the window is shown and before any toggle, to prove below that resizing does
        // not move it.
        const int left = window->Left(), top = window->Top();
        // A window starts with the player off and the title bar on, so an item is chosen only
        // where the row differs from that.
        if (player)
            choose(playerItem);
        if (!title)
            choose(titleItem);
        QCOMPARE(playerItem->Checked(), player);
        QCOMPARE(titleItem->Checked(), title);
        CheckSize(window, {w, h, cw, ch});
        QCOMPARE(window->Left(), left);
        QCOMPARE(window->Top(), top);
        QVERIFY(window->Visible());
        // Each toggle twice comes back to exactly the same size.
        choose(playerItem);
        choose(playerItem);
        choose(titleItem);
        choose(titleItem);
        CheckSize(window, {w, h, cw, ch});
    }

    void main_screen_round_trip_keeps_toggles_size_and_place() {
        FrmOpts->Button1->Press();
        Design1->Player1->Press();
        Design1->TitleBar1->Press();
        // Moves the window without resizing it, so the size checked after the round trip comes
        // from the toggles alone: 221 by 266, player shown and no title bar.
        Design1->SetBounds(50, 60, Design1->Width(), Design1->Height());
        Design1->Options1->Press();
        QVERIFY(!Design1->Visible() && FrmOpts->Visible());
        FrmOpts->Button1->Press();
        QVERIFY(Design1->Player1->Checked() && !Design1->TitleBar1->Checked());
        CheckSize(Design1, {221, 266, 221, 266});
        QCOMPARE(Design1->Left(), 50);
        QCOMPARE(Design1->Top(), 60);
    }

    void right_press_over_every_control_opens_the_menu_data() {
        QTest::addColumn<int>("design");
        QTest::addColumn<QString>("control");
        // The empty name stands for the window itself, pressed where the test looks up no control.
        for (const char* c :
             {"", "Image1", "Label1", "Label2", "Label3", "SpeedButton1", "Gauge1", "MediaPlayer1"})
            QTest::newRow(QString("design 1 %1").arg(c).toUtf8()) << 1 << c;
        for (const char* c : {"", "Image2", "Panel1", "SpeedButton2", "Gauge2", "MediaPlayer2"})
            QTest::newRow(QString("design 2 %1").arg(c).toUtf8()) << 2 << c;
    }
    void right_press_over_every_control_opens_the_menu() {
        QFETCH(int, design);
        QFETCH(QString, control);
        vcl::TForm* form = design == 1 ? static_cast<vcl::TForm*>(Design1) : Design2;
        if (design == 2)
            FrmOpts->RB2->SetChecked(true);
        FrmOpts->Button1->Press();
        (design == 1 ? Design1->Player1 : Design2->Player2)->Press();
        QWidget* target = vcl::WidgetOf(form);
        if (!control.isEmpty())
            target = vcl::WidgetOf(
                static_cast<vcl::TControl*>(form->FindComponent(control.toStdString())));
        // Only the press is sent before the menu is awaited, so a menu that waited for the release
        // would fail here. The release follows once the menu is closed, to leave no button held
        // down.
        QTest::mousePress(target, Qt::RightButton, {}, QPoint(3, 3));
        QTRY_VERIFY_WITH_TIMEOUT(form->PopupMenu()->IsOpen(), testsupport::kHangGuardMs);
        form->PopupMenu()->CloseMenu();
        QTest::mouseRelease(target, Qt::RightButton, {}, QPoint(3, 3));
    }

    void exit_ends_the_program_from_either_window_data() {
        QTest::addColumn<int>("design");
        QTest::newRow("design 1") << 1;
        QTest::newRow("design 2") << 2;
    }
    void exit_ends_the_program_from_either_window() {
        QFETCH(int, design);
        // A second window is open as well, so the program must end on Exit itself and not because
        // its last window closed.
        ReadMe->Show();
        if (design == 1)
            Design1->Exit1->Press();
        else
            Design2->Exit2->Press();
        vcl::Application->ProcessMessages();
        QVERIFY(vcl::Application->Terminated());
    }

    // Help > About in either clock window opens the About box modally over
    // it; the clock goes on ticking behind the box, and the box's OK closes
    // it with OK and gives the window back.
    void about_is_modal_and_the_clock_ticks_behind_it_data() {
        QTest::addColumn<int>("design");
        QTest::newRow("design 1") << 1;
        QTest::newRow("design 2") << 2;
    }
    void about_is_modal_and_the_clock_ticks_behind_it() {
        QFETCH(int, design);
        if (design == 2)
            FrmOpts->RB2->SetChecked(true);
        FrmOpts->Button1->Press();
        vcl::TForm* window = design == 1 ? static_cast<vcl::TForm*>(Design1) : Design2;
        vcl::TTimer* timer = design == 1 ? Design1->Time : Design2->Time2;
        vcl::TMenuItem* about = design == 1 ? Design1->About1 : Design2->About1;
        int ticks = 0;
        bool refused = false;
        // SetOnTimer replaces the handler, so the clock's own is copied first and called from the
        // new one. It is captured by value, while the counter is captured by reference.
        const auto tick = timer->OnTimer;
        timer->SetOnTimer([&, tick](vcl::TObject* s) {
            ++ticks;
            tick(s);
        });
        // Ticks every 10 ms instead of every second, so the test does not wait long for two of
        // them.
        timer->SetInterval(10);
        // Has to be set before the menu item is triggered, because that call returns only when the
        // box closes. The lambda runs inside the box's modal loop, records the state and ends the
        // loop by clicking OK.
        QTimer::singleShot(0, [&] {
            refused = !window->Enabled() && AboutBox->Modal() && AboutBox->Visible();
            // Two ticks are wanted, since a single one might have been due already when the box
            // opened.
            QTRY_VERIFY_WITH_TIMEOUT(ticks >= 2, testsupport::kHangGuardMs);
            QTest::mouseClick(vcl::WidgetOf(AboutBox->OKButton), Qt::LeftButton);
        });
        vcl::ActionOfItem(*about)->trigger();
        QVERIFY(refused);
        QCOMPARE(AboutBox->ModalResult(), vcl::mrOk);
        QVERIFY(window->Enabled() && !AboutBox->Visible());
    }

    // No timer is needed here: the press returns at once because the window opens beside the
    // clock, unlike the chooser's Help, which shows the same window modally.
    void read_me_from_the_menu_is_modeless() {
        FrmOpts->Button1->Press();
        Design1->ReadMe1->Press();
        QVERIFY(ReadMe->Visible() && !ReadMe->Modal());
        QVERIFY(Design1->Enabled() && Design1->Visible());
    }
};

PROGRAM_TEST_MAIN(ClockWindowsTest)
#include "ClockWindowsTest.moc"
