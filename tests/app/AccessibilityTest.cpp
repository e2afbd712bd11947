// What a screen reader learns of the real windows through Qt's accessibility
// interfaces: each control's role, name, state and value.

#include "tests/support/ProgramFixture.h"

#include "forms/Clock1.h"
#include "forms/Clock2.h"
#include "forms/Dcabout.h"
#include "forms/Dcreadme.h"
#include "forms/Options.h"
#include "platform/vcl/components/TGauge.h"
#include "platform/vcl/components/TLabel.h"
#include "platform/vcl/components/TMediaPlayer.h"
#include "platform/vcl/components/TPanel.h"
#include "platform/vcl/components/TPopupMenu.h"
#include "platform/vcl/components/TSpeedButton.h"
#include "platform/vcl/qt/WidgetPeer.h"
#include "tests/support/HangGuard.h"

#include <QAccessible>
#include <QStringList>
#include <QTimer>
#include <QWidget>
#include <QtTest>

namespace {

// Qt keeps one interface for each widget and hands the same one out at every query, so a test can
// hold the pointer, change the control and read the interface again, or compare two pointers to
// see whether they mean the same control. Qt owns the interface; a caller must not delete it.
QAccessibleInterface* Of(const vcl::TControl* c) {
    return QAccessible::queryAccessibleInterface(vcl::WidgetOf(c));
}

} // namespace

// Each test takes a control of the started program, gets its interface through Of and compares
// what the interface says with the control or with a fixed text. Several tests also go the other
// way: they change the control, or press through the interface, and then read both sides, so that
// neither can lag behind the other. Controls are reached by the windows' global pointers or, in
// the data-driven test, by component name.
class AccessibilityTest : public QObject {
    Q_OBJECT
    ProgramFixture program;

private slots:
    // Qt Test runs this before each test function and before each data row, with cleanup after it,
    // so a caption or a choice changed in one test is not carried into the next.
    void init() { program.Start(); }
    void cleanup() { program.Stop(); }

    // Role and name of every kind of control the library paints or
    // configures, in the windows that hold them.
    void roles_and_names_data() {
        QTest::addColumn<QString>("window");
        QTest::addColumn<QString>("control");
        // The role travels as a plain int. Qt Test wants the value streamed into a column to have
        // exactly the column's type, which is why the rows cast each enumerator.
        QTest::addColumn<int>("role");
        QTest::addColumn<QString>("name");
        const int label = QAccessible::StaticText, button = QAccessible::Button;
        // An empty control name stands for the window itself, so this row checks the form's own
        // role and title.
        QTest::newRow("chooser") << "FrmOpts"
                                 << "" << int(QAccessible::Window) << "Dalvo Clock (version 1.0)";
        QTest::newRow("chooser's design 1")
            << "FrmOpts"
            << "RB1" << int(QAccessible::RadioButton) << "1:'Night Carousel'";
        QTest::newRow("chooser's design 2")
            << "FrmOpts"
            << "RB2" << int(QAccessible::RadioButton) << "2:'Paper Lanterns'";
        QTest::newRow("chooser's frame")
            << "FrmOpts"
            << "RadioGroup1" << int(QAccessible::Grouping) << "Select Clock Design";
        QTest::newRow("chooser's Run") << "FrmOpts"
                                       << "Button1" << button << "Run Dalvo Clock";
        QTest::newRow("chooser's banner") << "FrmOpts"
                                          << "Image1" << int(QAccessible::Graphic) << "Dalvo Clock";
        QTest::newRow("design 1's photograph")
            << "Design1"
            << "Image1" << int(QAccessible::Graphic) << "A carousel lit up at night";
        QTest::newRow("design 1") << "Design1"
                                  << "" << int(QAccessible::Window) << "Dalvo Clock v1.0";
        QTest::newRow("design 1's caption")
            << "Design1"
            << "Label1" << label << "Have you lost track of time again?";
        QTest::newRow("design 1's open button") << "Design1"
                                                << "SpeedButton1" << button << "Open File";
        QTest::newRow("design 1's strip")
            << "Design1"
            << "MediaPlayer1" << int(QAccessible::ToolBar) << "Player";
        QTest::newRow("design 1's gauge")
            << "Design1"
            << "Gauge1" << int(QAccessible::ProgressBar) << "Player progress";
        QTest::newRow("design 2's open button") << "Design2"
                                                << "SpeedButton2" << button << "Open File";
        // The About box is expected to be a dialog without being shown here, whereas the read-me
        // window two rows on is a plain window until it is shown modally.
        QTest::newRow("About box") << "AboutBox"
                                   << "" << int(QAccessible::Dialog) << "About";
        QTest::newRow("About box's product") << "AboutBox"
                                             << "ProductName" << label << "Dalvo Clock";
        QTest::newRow("About box's OK") << "AboutBox"
                                        << "OKButton" << button << "OK";
        QTest::newRow("read-me window") << "ReadMe"
                                        << "" << int(QAccessible::Window) << "Read Me";
    }
    void roles_and_names() {
        QFETCH(QString, window);
        QFETCH(QString, control);
        QFETCH(int, role);
        QFETCH(QString, name);
        // An unknown name gives null, which the cast keeps and the next check reports. The cast
        // itself is unchecked, so the window column may name nothing but a form.
        auto* form =
            static_cast<vcl::TForm*>(vcl::Application->FindComponent(window.toStdString()));
        QVERIFY(form);
        // The same holds here: the named component must be a TControl, since a component of
        // another kind would pass the null check and then be used as a control.
        const vcl::TControl* c =
            control.isEmpty()
                ? form
                : static_cast<vcl::TControl*>(form->FindComponent(control.toStdString()));
        QVERIFY(c);
        QAccessibleInterface* iface = Of(c);
        QVERIFY(iface && iface->isValid());
        QCOMPARE(int(iface->role()), role);
        QCOMPARE(iface->text(QAccessible::Name), name);
    }

    // The time display is static text named by the time it shows, in both
    // designs, and follows each new text.
    void the_time_display_is_named_by_the_time() {
        // The interface is fetched once and read again after the new caption, which shows that the
        // name is looked up at each reading and not stored when the interface is made.
        QAccessibleInterface* d1 = Of(Design1->Label3);
        QCOMPARE(int(d1->role()), int(QAccessible::StaticText));
        QCOMPARE(d1->text(QAccessible::Name), QString::fromStdString(Design1->Label3->Caption()));
        // The comparison above would also hold if the label still had this text, so it is ruled
        // out separately.
        QVERIFY(d1->text(QAccessible::Name) != "00:00:00 PM");
        // No events are processed before the next line, so a tick of the clock cannot replace this
        // text first.
        Design1->Label3->SetCaption("1:02:03 pm");
        QCOMPARE(d1->text(QAccessible::Name), QString("1:02:03 pm"));
        QAccessibleInterface* d2 = Of(Design2->Panel1);
        QCOMPARE(int(d2->role()), int(QAccessible::StaticText));
        QCOMPARE(d2->text(QAccessible::Name), QString::fromStdString(Design2->Panel1->Caption()));
    }

    // The strip's buttons are push buttons named after their action, enabled
    // as the strip draws them; pressing one through the interface is a click.
    void the_media_buttons_are_named_push_buttons() {
        QAccessibleInterface* strip = Of(Design1->MediaPlayer1);
        QCOMPARE(strip->childCount(), 3);
        const QString names[] = {"Play", "Pause", "Stop"};
        for (int i = 0; i < 3; ++i) {
            QAccessibleInterface* b = strip->child(i);
            QVERIFY(b && b->isValid());
            QCOMPARE(int(b->role()), int(QAccessible::Button));
            QCOMPARE(b->text(QAccessible::Name), names[i]);
            // No sound is open: every button is disabled.
            QVERIFY(b->state().disabled);
            // Parent and index have to lead back to where the child was found, or a screen reader
            // could go down into the strip but not up or sideways.
            QCOMPARE(b->parent(), strip);
            QCOMPARE(strip->indexOfChild(b), i);
            QVERIFY(b->actionInterface());
            QCOMPARE(b->actionInterface()->actionNames(),
                     QStringList{QAccessibleActionInterface::pressAction()});
        }
        // With the buttons disabled, a press does nothing.
        int clicks = 0;
        // The counter shows whether a press got through. The zero below depends on no sound being
        // open, which is what keeps Play, child 0, disabled.
        Design1->MediaPlayer1->OnPostClick = [&](vcl::TObject*, vcl::TMPBtnType) { ++clicks; };
        strip->child(0)->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
        QCOMPARE(clicks, 0);
    }

    // The gauge is a progress bar whose value is the percentage it shows.
    void the_gauge_has_its_value() {
        vcl::TGauge* g = Design1->Gauge1;
        // 1000 of 4000 is 25 percent. The interface must report 25 on a scale of 0 to 100, not the
        // gauge's own 1000 of 4000.
        g->SetMaxValue(4000);
        g->SetProgress(1000);
        QAccessibleValueInterface* value = Of(g)->valueInterface();
        QVERIFY(value);
        QCOMPARE(value->currentValue().toInt(), 25);
        QCOMPARE(value->minimumValue().toInt(), 0);
        QCOMPARE(value->maximumValue().toInt(), 100);
        QCOMPARE(Of(g)->text(QAccessible::Value), QString("25%"));
    }

    // A radio button tells whether it is checked, and pressing it checks it.
    void radio_buttons_tell_their_state() {
        QAccessibleInterface* rb1 = Of(FrmOpts->RB1);
        QAccessibleInterface* rb2 = Of(FrmOpts->RB2);
        QVERIFY(rb1->state().checkable && rb1->state().checked);
        QVERIFY(rb2->state().checkable && !rb2->state().checked);
        // The press goes in through the interface; the result is read first from the controls and
        // then from the interfaces. Checking the second button must also clear the first.
        rb2->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
        QVERIFY(FrmOpts->RB2->Checked() && !FrmOpts->RB1->Checked());
        QVERIFY(rb2->state().checked && !rb1->state().checked);
    }

    // The open pop-up menu is in its window's tree, with its items and,
    // once open, a submenu as its item's child; closed, it is gone.
    void the_open_menu_is_in_its_window_s_tree() {
        // Looks at the window's direct children only and returns null if none is a pop-up menu, so
        // the same helper proves both the menu's presence and its absence.
        const auto menuOf = [](QAccessibleInterface* window) -> QAccessibleInterface* {
            for (int i = 0; i < window->childCount(); ++i)
                if (QAccessibleInterface* c = window->child(i);
                    c && c->role() == QAccessible::PopupMenu)
                    return c;
            return nullptr;
        };
        const auto itemNames = [](QAccessibleInterface* menu) {
            QStringList names;
            for (int i = 0; i < menu->childCount(); ++i)
                names << menu->child(i)->text(QAccessible::Name);
            return names;
        };
        Design1->Show();
        QAccessibleInterface* window = Of(Design1);
        QVERIFY(!menuOf(window));
        Design1->PopupMenu1->Popup(Design1->Left() + 20, Design1->Top() + 40);
        // The waiting macro runs the event loop until the menu reports itself open; the limit
        // matters only if that never happens.
        QTRY_VERIFY_WITH_TIMEOUT(Design1->PopupMenu1->IsOpen(), testsupport::kHangGuardMs);
        QAccessibleInterface* menu = menuOf(window);
        QVERIFY(menu);
        QCOMPARE(menu->parent() == nullptr, false);
        const QStringList names = itemNames(menu);
        QVERIFY2(names.contains("Options") && names.contains("Exit"), qPrintable(names.join(',')));
        QVERIFY(window->indexOfChild(menu) >= 0);
        // The other window's tree holds no menu of this one.
        QVERIFY(!menuOf(Of(FrmOpts)));
        Design1->PopupMenu1->CloseMenu();
        QTRY_VERIFY_WITH_TIMEOUT(!Design1->PopupMenu1->IsOpen(), testsupport::kHangGuardMs);
        QVERIFY(!menuOf(window));
    }

    // The read-me window is a dialog while it is shown modally.
    void a_window_shown_modally_is_a_dialog() {
        // No role has the value -1, so the comparison fails if the lambda never runs.
        int roleWhileModal = -1;
        // The timer has to be set before ShowModal, which does not return until the window closes.
        // It fires in the modal loop, reads the role there and presses the button that ends the
        // loop.
        QTimer::singleShot(0, [&] {
            roleWhileModal = int(Of(ReadMe)->role());
            ReadMe->BitBtn1->Press();
        });
        ReadMe->ShowModal();
        QCOMPARE(roleWhileModal, int(QAccessible::Dialog));
        QCOMPARE(int(Of(ReadMe)->role()), int(QAccessible::Window));
    }
};

// The class with Q_OBJECT is defined in this source file, so its generated moc code has to be
// included here, after the class.
PROGRAM_TEST_MAIN(AccessibilityTest)
#include "AccessibilityTest.moc"
