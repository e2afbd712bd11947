// The design chooser over the real windows: the choice, Run, Help, Exit and
// the keyboard right after start-up.

#include "tests/support/ProgramFixture.h"

#include "forms/Clock1.h"
#include "forms/Clock2.h"
#include "forms/Dcreadme.h"
#include "forms/Options.h"
#include "platform/vcl/qt/WidgetPeer.h"
#include "tests/support/HangGuard.h"

#include <QTimer>
#include <QWidget>
#include <QtTest>

// Drives the chooser with presses, clicks and keys and then reads which windows are visible,
// enabled or modal. The program is started before and stopped after every test and data row, so
// each begins with design 1 chosen and only the chooser on screen. Modal windows are handled by a
// timer set beforehand, because the press that opens one returns only after it closes. Message
// boxes are collected by the fixture as pairs of title and text, which the tests read instead of
// answering a box.
class ChooserTest : public QObject {
    Q_OBJECT
    ProgramFixture program;
private slots:
    void init() { program.Start(); }
    void cleanup() { program.Stop(); }

    void after_start_up_only_the_chooser_is_visible() {
        QVERIFY(FrmOpts->Visible());
        QVERIFY(!Design1->Visible() && !Design2->Visible() && !ReadMe->Visible());
        QVERIFY(FrmOpts->RB1->Checked() && !FrmOpts->RB2->Checked());
        QVERIFY(program.boxes.empty());
        QCOMPARE(FrmOpts->Width(), 435);
        QCOMPARE(FrmOpts->Height(), 258);
    }

    void run_shows_the_chosen_design_data() {
        QTest::addColumn<bool>("second");
        QTest::newRow("design 1") << false;
        QTest::newRow("design 2") << true;
    }
    void run_shows_the_chosen_design() {
        QFETCH(bool, second);
        // Design 1 is already chosen after start-up, so only the second row has to change the
        // choice.
        if (second)
            FrmOpts->RB2->SetChecked(true);
        QCOMPARE(FrmOpts->RB1->Checked(), !second);
        FrmOpts->Button1->Press();
        QVERIFY(!FrmOpts->Visible());
        QCOMPARE(Design1->Visible(), !second);
        QCOMPARE(Design2->Visible(), second);
        // Back through the menu: the choice is kept.
        (second ? Design2->Options1 : Design1->Options1)->Press();
        QVERIFY(FrmOpts->Visible() && !Design1->Visible() && !Design2->Visible());
        QCOMPARE(FrmOpts->RB2->Checked(), second);
    }

    void clicking_the_checked_radio_button_changes_nothing() {
        // The first click lands on the button that is already checked and must not clear it; the
        // second shows that clicks do reach the buttons.
        QTest::mouseClick(vcl::WidgetOf(FrmOpts->RB1), Qt::LeftButton);
        QVERIFY(FrmOpts->RB1->Checked() && !FrmOpts->RB2->Checked());
        QTest::mouseClick(vcl::WidgetOf(FrmOpts->RB2), Qt::LeftButton);
        QVERIFY(!FrmOpts->RB1->Checked() && FrmOpts->RB2->Checked());
    }

    void enter_right_after_start_up_runs_design_1() {
        // Qt gives a widget the keyboard focus only in an active window, so activation is awaited
        // before the focus is.
        QVERIFY(QTest::qWaitForWindowActive(vcl::WidgetOf(FrmOpts)));
        QTRY_COMPARE_WITH_TIMEOUT(QApplication::focusWidget(), vcl::WidgetOf(FrmOpts->Button1),
                                  testsupport::kHangGuardMs);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        QVERIFY(Design1->Visible());
        QVERIFY(!FrmOpts->Visible());
    }

    void help_shows_the_read_me_window_modally() {
        bool chooserRefused = false;
        // The state is stored and checked later, because a failing QVERIFY in the lambda would
        // leave only the lambda, before the press that closes the window.
        QTimer::singleShot(0, [&] {
            chooserRefused = !FrmOpts->Enabled() && ReadMe->Visible() && ReadMe->Modal();
            ReadMe->BitBtn1->Press();
        });
        FrmOpts->BitBtn2->Press();
        QVERIFY(chooserRefused);
        QVERIFY(!ReadMe->Visible());
        QVERIFY(FrmOpts->Enabled());
    }

    void help_while_the_read_me_window_is_open_gives_one_box() {
        // Shown without being modal, the window is already visible when Help asks for it modally;
        // the request must end in one box and leave both windows as they were.
        ReadMe->Show();
        vcl::WidgetOf(FrmOpts->BitBtn2)->metaObject(); // the real button
        QTest::mouseClick(vcl::WidgetOf(FrmOpts->BitBtn2), Qt::LeftButton);
        QCOMPARE(program.boxes.size(), size_t(1));
        QCOMPARE(program.boxes[0].first, std::string("Dalvo Clock"));
        QCOMPARE(program.boxes[0].second, std::string("Cannot make a visible window modal."));
        QVERIFY(ReadMe->Visible() && !ReadMe->Modal() && FrmOpts->Enabled());
    }

    void exit_ends_the_program_also_with_the_read_me_window_open() {
        ReadMe->Show();
        QTest::mouseClick(vcl::WidgetOf(FrmOpts->BitBtn1), Qt::LeftButton);
        // Handles what the click left pending before the flag is read.
        vcl::Application->ProcessMessages();
        QVERIFY(vcl::Application->Terminated());
    }

    void a_moved_chooser_comes_back_where_it_was_left() {
        // Width and height are passed back unchanged, so this is purely a move to 10, 20.
        FrmOpts->SetBounds(10, 20, FrmOpts->Width(), FrmOpts->Height());
        FrmOpts->Button1->Press();
        Design1->Options1->Press();
        QCOMPARE(FrmOpts->Left(), 10);
        QCOMPARE(FrmOpts->Top(), 20);
    }
};

PROGRAM_TEST_MAIN(ChooserTest)
#include "ChooserTest.moc"
