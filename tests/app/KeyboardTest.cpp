// The program from the keyboard alone, over the real windows: the chooser's
// and the boxes' accelerators, which act at the moment of the key, the clock
// windows' pop-up menu from Shift+F10 and the Menu key, and Tab through the
// player row. Keys go through the window as a user's do, so the window sees
// them before the focused control.

#include "tests/support/ProgramFixture.h"

#include "forms/Clock1.h"
#include "forms/Clock2.h"
#include "forms/Dcabout.h"
#include "forms/Dcreadme.h"
#include "forms/Options.h"
#include "platform/vcl/components/TGauge.h"
#include "platform/vcl/components/TMediaPlayer.h"
#include "platform/vcl/components/TOpenDialog.h"
#include "platform/vcl/components/TPopupMenu.h"
#include "platform/vcl/components/TSpeedButton.h"
#include "platform/vcl/qt/WidgetPeer.h"
#include "tests/support/HangGuard.h"

#include <QApplication>
#include <QMenu>
#include <QTimer>
#include <QWidget>
#include <QWindow>
#include <QtTest>

#include <functional>

namespace {

QWindow* WindowOf(vcl::TForm* f) {
    return vcl::WidgetOf(f)->windowHandle();
}

// Shows the window and waits until it has the keyboard.
void Activate(vcl::TForm* f) {
    f->Show();
    WindowOf(f)->requestActivate();
    QTRY_COMPARE_WITH_TIMEOUT(QGuiApplication::focusWindow(), WindowOf(f),
                              testsupport::kHangGuardMs);
}

// Types one key, "alt+2", "shift+f10", "ctrl+r", "space", "menu", "tab", "r", into the
// window, as the desktop hands it over.
void Type(vcl::TForm* f, const QString& keys) {
    Qt::KeyboardModifiers mods;
    QString key = keys;
    while (key.contains('+')) {
        const QString mod = key.section('+', 0, 0);
        key = key.section('+', 1);
        mods |= mod == "alt"    ? Qt::AltModifier
                : mod == "ctrl" ? Qt::ControlModifier
                                : Qt::ShiftModifier;
    }
    static const QMap<QString, Qt::Key> named = {
        {"space", Qt::Key_Space}, {"return", Qt::Key_Return}, {"menu", Qt::Key_Menu},
        {"f10", Qt::Key_F10},     {"tab", Qt::Key_Tab},       {"escape", Qt::Key_Escape},
        {"right", Qt::Key_Right}, {"left", Qt::Key_Left}};
    if (named.contains(key)) {
        QTest::keyClick(WindowOf(f), named[key], mods);
        return;
    }
    QTest::keyClick(WindowOf(f), Qt::Key(key[0].toUpper().unicode()), mods);
}

QWidget* Focus() {
    return QApplication::focusWidget();
}

// Runs `act` once the window is shown modally, looking every few
// milliseconds; the modal wait runs the loop that delivers the look.
void WhenModal(vcl::TForm* f, std::function<void()> act) {
    auto* poll = new QTimer;
    QObject::connect(poll, &QTimer::timeout, [poll, f, act] {
        if (!f->Modal())
            return;
        poll->stop();
        poll->deleteLater();
        act();
    });
    poll->start(10);
}

} // namespace

class KeyboardTest : public QObject {
    Q_OBJECT
    ProgramFixture program;

private slots:
    void init() {
        program.Start();
        Activate(FrmOpts);
        QTRY_COMPARE_WITH_TIMEOUT(Focus(), vcl::WidgetOf(FrmOpts->Button1),
                                  testsupport::kHangGuardMs);
    }
    void cleanup() {
        vcl::TOpenDialog::ExecuteHook = nullptr;
        program.Stop();
    }

    // The chooser's accelerators, each typed right after start-up with the
    // focus on Run (a button, which takes no text, so the letter alone works
    // too).
    void chooser_accelerators_data() {
        QTest::addColumn<QString>("keys");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<bool>("second");
        QTest::addColumn<QString>("focus");
        QTest::newRow("Alt+R runs design 1") << "alt+r"
                                             << "Design1" << false << "";
        QTest::newRow("R alone runs design 1") << "r"
                                               << "Design1" << false << "";
        QTest::newRow("Alt+2 chooses design 2 and focuses it") << "alt+2"
                                                               << "" << true << "RB2";
        QTest::newRow("2 alone does the same") << "2"
                                               << "" << true << "RB2";
        QTest::newRow("Shift+R, a capital, runs design 1") << "shift+r"
                                                           << "Design1" << false << "";
        QTest::newRow("Ctrl+R runs nothing") << "ctrl+r"
                                             << "" << false << "Button1";
        QTest::newRow("Ctrl+Alt+2 chooses nothing") << "ctrl+alt+2"
                                                    << "" << false << "Button1";
        QTest::newRow("Alt+1 on the chosen design focuses it") << "alt+1"
                                                               << "" << false << "RB1";
        QTest::newRow("Alt+S, the frame's, moves the focus nowhere") << "alt+s"
                                                                     << "" << false << "Button1";
        QTest::newRow("Alt+H shows the read-me window") << "alt+h"
                                                        << "ReadMe" << false << "";
        QTest::newRow("Alt+X ends the program") << "alt+x"
                                                << "exit" << false << "";
    }
    void chooser_accelerators() {
        QFETCH(QString, keys);
        QFETCH(QString, shown);
        QFETCH(bool, second);
        QFETCH(QString, focus);
        bool readMeModal = false;
        if (shown == "ReadMe")
            WhenModal(ReadMe, [&] {
                readMeModal = ReadMe->Visible() && ReadMe->Modal() && !FrmOpts->Enabled();
                ReadMe->BitBtn1->Press();
            });
        Type(FrmOpts, keys);
        QCOMPARE(Design1->Visible(), shown == "Design1");
        QCOMPARE(FrmOpts->Visible(), shown != "Design1");
        QCOMPARE(readMeModal, shown == "ReadMe");
        vcl::Application->ProcessMessages();
        QCOMPARE(vcl::Application->Terminated(), shown == "exit");
        QCOMPARE(FrmOpts->RB2->Checked(), second);
        QCOMPARE(FrmOpts->RB1->Checked(), !second);
        if (!focus.isEmpty())
            QCOMPARE(Focus(), vcl::WidgetOf(static_cast<vcl::TControl*>(
                                  FrmOpts->FindComponent(focus.toStdString()))));
        QVERIFY(program.boxes.empty());
    }

    // Alt+2 acts at the moment of the key: a Space typed at once after it
    // lands on the design 2 button, already checked, and runs nothing; Run
    // then runs design 2. Nothing is left to happen a moment later.
    void an_accelerator_acts_before_the_next_key() {
        Type(FrmOpts, "alt+2");
        Type(FrmOpts, "space");
        QVERIFY(FrmOpts->RB2->Checked() && !FrmOpts->RB1->Checked());
        QCOMPARE(Focus(), vcl::WidgetOf(FrmOpts->RB2));
        QVERIFY(FrmOpts->Visible() && !Design1->Visible() && !Design2->Visible());
        QTest::qWait(150);
        QVERIFY(FrmOpts->Visible() && !Design1->Visible() && !Design2->Visible());
        Type(FrmOpts, "alt+r");
        QVERIFY(Design2->Visible() && !Design1->Visible() && !FrmOpts->Visible());
    }

    // An accelerator whose handler fails is used up all the same: Help while
    // the read-me window is open gives one error box, not one more from the
    // key handed on.
    void a_failing_accelerator_runs_once() {
        ReadMe->Show();
        Activate(FrmOpts);
        Type(FrmOpts, "alt+h");
        QCOMPARE(program.boxes.size(), size_t(1));
        QCOMPARE(program.boxes[0].second, std::string("Cannot make a visible window modal."));
    }

    // The boxes: O, with or without Alt, presses OK; Esc does nothing, since
    // neither box has a Cancel button.
    void box_accelerators_data() {
        QTest::addColumn<QString>("box");
        QTest::addColumn<QString>("keys");
        QTest::addColumn<bool>("closes");
        QTest::newRow("About box, Alt+O") << "about"
                                          << "alt+o" << true;
        QTest::newRow("About box, O alone") << "about"
                                            << "o" << true;
        QTest::newRow("About box, Esc") << "about"
                                        << "escape" << false;
        QTest::newRow("read-me window, Alt+O") << "readme"
                                               << "alt+o" << true;
        QTest::newRow("read-me window, Esc") << "readme"
                                             << "escape" << false;
    }
    void box_accelerators() {
        QFETCH(QString, box);
        QFETCH(QString, keys);
        QFETCH(bool, closes);
        vcl::TForm* form = box == "about" ? static_cast<vcl::TForm*>(AboutBox) : ReadMe;
        bool closedByKey = false;
        WhenModal(form, [&] {
            // The box is closed below whatever happens, so the wait ends.
            if (QTest::qWaitFor([&] { return QGuiApplication::focusWindow() == WindowOf(form); }))
                Type(form, keys);
            closedByKey = !form->Visible() || form->ModalResult() != vcl::mrNone;
            if (form->Visible())
                form->Close();
        });
        if (box == "about") {
            FrmOpts->Button1->Press();
            AboutBox->ShowModal();
        } else {
            ReadMe->ShowModal();
        }
        QCOMPARE(closedByKey, closes);
    }

    // Shift+F10 and the Menu key open a clock window's menu at the top-left
    // of its client area, where every item is then reached by its letter;
    // Esc closes the menu.
    void the_menu_opens_from_the_keyboard_data() {
        QTest::addColumn<int>("design");
        QTest::addColumn<QString>("keys");
        QTest::newRow("design 1, Shift+F10") << 1 << "shift+f10";
        QTest::newRow("design 1, the Menu key") << 1 << "menu";
        QTest::newRow("design 2, Shift+F10") << 2 << "shift+f10";
        QTest::newRow("design 2, the Menu key") << 2 << "menu";
    }
    void the_menu_opens_from_the_keyboard() {
        QFETCH(int, design);
        QFETCH(QString, keys);
        vcl::TForm* form = design == 1 ? static_cast<vcl::TForm*>(Design1) : Design2;
        vcl::TMenuItem* player = design == 1 ? Design1->Player1 : Design2->Player2;
        if (design == 2)
            FrmOpts->RB2->SetChecked(true);
        FrmOpts->Button1->Press();
        Activate(form);
        Type(form, keys);
        QTRY_VERIFY_WITH_TIMEOUT(form->PopupMenu()->IsOpen(), testsupport::kHangGuardMs);
        QWidget* menu = QApplication::activePopupWidget();
        QVERIFY(menu);
        QCOMPARE(menu->pos(), vcl::WidgetOf(form)->mapToGlobal(QPoint(0, 0)));
        QTest::keyClick(menu, Qt::Key_Escape);
        QTRY_VERIFY_WITH_TIMEOUT(!form->PopupMenu()->IsOpen(), testsupport::kHangGuardMs);
        QVERIFY(!player->Checked());
        // Options, Player by their letters.
        Type(form, keys);
        QTRY_VERIFY_WITH_TIMEOUT(form->PopupMenu()->IsOpen(), testsupport::kHangGuardMs);
        QTest::keyClick(QApplication::activePopupWidget(), Qt::Key_O);
        QTRY_VERIFY_WITH_TIMEOUT(QApplication::activePopupWidget() != menu,
                                 testsupport::kHangGuardMs);
        QTest::keyClick(QApplication::activePopupWidget(), Qt::Key_P);
        QTRY_VERIFY_WITH_TIMEOUT(!form->PopupMenu()->IsOpen(), testsupport::kHangGuardMs);
        QVERIFY(player->Checked());
    }

    // Tab reaches the player's strip, open button and gauge once the row is
    // shown, and none of them while the window cuts the row off. A click on
    // the strip does not give it the focus.
    void tab_reaches_the_player_when_it_is_shown_data() {
        QTest::addColumn<int>("design");
        QTest::newRow("design 1") << 1;
        QTest::newRow("design 2") << 2;
    }
    void tab_reaches_the_player_when_it_is_shown() {
        QFETCH(int, design);
        vcl::TForm* form = design == 1 ? static_cast<vcl::TForm*>(Design1) : Design2;
        vcl::TMenuItem* player = design == 1 ? Design1->Player1 : Design2->Player2;
        vcl::TMediaPlayer* strip = design == 1 ? Design1->MediaPlayer1 : Design2->MediaPlayer2;
        vcl::TSpeedButton* open = design == 1 ? Design1->SpeedButton1 : Design2->SpeedButton2;
        vcl::TGauge* gauge = design == 1 ? Design1->Gauge1 : Design2->Gauge2;
        if (design == 2)
            FrmOpts->RB2->SetChecked(true);
        FrmOpts->Button1->Press();
        Activate(form);
        Type(form, "tab");
        QVERIFY(!Focus() || Focus()->window() != vcl::WidgetOf(form));

        player->Press();
        Type(form, "tab");
        QCOMPARE(Focus(), vcl::WidgetOf(strip));
        Type(form, "tab");
        QCOMPARE(Focus(), vcl::WidgetOf(open));
        Type(form, "tab");
        QCOMPARE(Focus(), vcl::WidgetOf(gauge));
        Type(form, "tab");
        QCOMPARE(Focus(), vcl::WidgetOf(strip));
        Type(form, "shift+tab");
        QCOMPARE(Focus(), vcl::WidgetOf(gauge));

        // The open button opens the file dialog from Space.
        Type(form, "shift+tab");
        QCOMPARE(Focus(), vcl::WidgetOf(open));
        int dialogs = 0;
        vcl::TOpenDialog::ExecuteHook = [&](vcl::TOpenDialog&) {
            ++dialogs;
            return false;
        };
        Type(form, "space");
        QCOMPARE(dialogs, 1);

        // Hiding the row takes the focus away from it.
        player->Press();
        QVERIFY(!Focus() || Focus()->window() != vcl::WidgetOf(form));
        Type(form, "tab");
        QVERIFY(!Focus() || Focus()->window() != vcl::WidgetOf(form));

        player->Press();
        QTest::mouseClick(vcl::WidgetOf(strip), Qt::LeftButton, {}, QPoint(5, 5));
        QVERIFY(Focus() != vcl::WidgetOf(strip));
    }

    // In the strip Left and Right move the focus mark between the buttons,
    // and Space presses the marked one when it takes clicks.
    void the_strip_is_worked_from_the_keyboard() {
        FrmOpts->Button1->Press();
        Activate(Design1);
        Design1->Player1->Press();
        Type(Design1, "tab");
        vcl::TMediaPlayer* strip = Design1->MediaPlayer1;
        QCOMPARE(Focus(), vcl::WidgetOf(strip));
        QCOMPARE(strip->FocusedButton(), int(vcl::TMPBtnType::btPlay));
        Type(Design1, "right");
        QCOMPARE(strip->FocusedButton(), int(vcl::TMPBtnType::btPause));
        Type(Design1, "right");
        Type(Design1, "right");
        QCOMPARE(strip->FocusedButton(), int(vcl::TMPBtnType::btPlay));
        Type(Design1, "left");
        QCOMPARE(strip->FocusedButton(), int(vcl::TMPBtnType::btStop));
        // No sound is open: the buttons take no clicks, and Space does nothing.
        int clicks = 0;
        strip->OnPostClick = [&](vcl::TObject*, vcl::TMPBtnType) { ++clicks; };
        Type(Design1, "space");
        QCOMPARE(clicks, 0);
        QVERIFY(program.boxes.empty());
    }
};

PROGRAM_TEST_MAIN(KeyboardTest)
#include "KeyboardTest.moc"
