// The About box: its layout, its placement, how it closes, and how it and the
// read-me window share the screen while the box waits.

#include "WindowTestSupport.h"

#include "forms/Dcabout.h"
#include "forms/Dcreadme.h"

#include <QApplication>
#include <QGuiApplication>
#include <QScreen>
#include <QTabBar>

#include <memory>

using namespace vcl;
using namespace windowtest;

namespace {

void Click(TControl* c) {
    QTest::mouseClick(c->Widget(), Qt::LeftButton);
}

// Waits until the window is the active one, as it is by the time the user
// can act in it, and its first activation has placed the focus.
void WaitActive(TForm* form) {
    QTRY_COMPARE_WITH_TIMEOUT(QApplication::activeWindow(), form->Widget(), 5000);
}

void FocusOn(TControl* c) {
    c->SetFocus();
    QTRY_COMPARE_WITH_TIMEOUT(QApplication::focusWidget(), c->Widget(), 5000);
}

} // namespace

class AboutBoxTest : public QObject {
    Q_OBJECT

    BoxRecorder recorder;
    std::unique_ptr<CurrentFolder> folder;

private slots:
    void initTestCase() {
        if (!QFile::exists(":/art/icon.png"))
            QSKIP("the program icon (resources/art/icon.png) is not there yet; the About box "
                  "cannot be made without it");
        InstallCallerLayout();
    }

    void init() {
        Application->ResetForTesting();
        folder = std::make_unique<CurrentFolder>();
        for (const char* name : {"Intro.Txt", "Instruct.Txt", "Contact.Txt"})
            folder->Write(name, QByteArray(name) + " text\r\n");
        recorder.Install();
        // In the program's order: the window that opens the box, the box, then
        // the read-me window.
        Application->CreateForm(Caller);
        Application->CreateForm(AboutBox);
        Application->CreateForm(ReadMe);
        QVERIFY(AboutBox && ReadMe);
        QVERIFY(recorder.boxes.empty());
        // The window that opens the box is the active one, as it is when the
        // user opens the box from it.
        Caller->Show();
        WaitActive(Caller);
    }
    void cleanup() {
        Application->DestroyForms();
        folder.reset();
        AboutBox = nullptr;
        ReadMe = nullptr;
        Caller = nullptr;
    }

    void the_window() {
        QCOMPARE(AboutBox->Caption(), std::string("About"));
        QCOMPARE(AboutBox->BorderStyle(), TBorderStyle::bsDialog);
        QCOMPARE(AboutBox->BorderIcons(), unsigned(biSystemMenu));
        QCOMPARE(AboutBox->ClientWidth(), 298);
        QCOMPARE(AboutBox->ClientHeight(), 213);
        QCOMPARE(AboutBox->Position(), TPosition::poScreenCenter);
        QCOMPARE(AboutBox->Color(), clWindow);
        QVERIFY(!AboutBox->Visible());
        QVERIFY(!AboutBox->OnCreate);
    }

    // Width and height 0: the label sizes itself to its text.
    void the_controls_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("parent");
        QTest::addColumn<QRect>("bounds");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<int>("fontHeight");
        QTest::addColumn<int>("style");
        const int bold = int(TFontStyle::fsBold);
        QTest::newRow("Panel1") << "Panel1"
                                << "AboutBox" << QRect(8, 8, 281, 161) << "" << 13 << 0;
        QTest::newRow("ProgramIcon") << "ProgramIcon"
                                     << "Panel1" << QRect(8, 8, 32, 32) << "" << 13 << 0;
        QTest::newRow("ProductName") << "ProductName"
                                     << "Panel1" << QRect(48, 2, 0, 0) << "Dalvo Clock" << 16
                                     << (bold | int(TFontStyle::fsUnderline));
        QTest::newRow("Version") << "Version"
                                 << "Panel1" << QRect(56, 32, 0, 0) << "Version 1.0" << 11 << bold;
        QTest::newRow("CreditLabel") << "CreditLabel"
                                     << "Panel1" << QRect(8, 80, 0, 0) << "*" << 11 << bold;
        QTest::newRow("Comments") << "Comments"
                                  << "Panel1" << QRect(8, 104, 193, 39)
                                  << "Comments: None at this time" << 11 << bold;
        QTest::newRow("OKButton") << "OKButton"
                                  << "AboutBox" << QRect(7, 176, 82, 33) << "&OK" << 11 << bold;
        QTest::newRow("BitBtn1") << "BitBtn1"
                                 << "AboutBox" << QRect(200, 176, 89, 33) << "&Read Me" << 13 << 0;
    }
    void the_controls() {
        QFETCH(QString, name);
        QFETCH(QString, parent);
        QFETCH(QRect, bounds);
        QFETCH(QString, caption);
        QFETCH(int, fontHeight);
        QFETCH(int, style);
        auto* c = dynamic_cast<TControl*>(AboutBox->FindComponent(name.toStdString()));
        QVERIFY(c);
        QCOMPARE(QString::fromStdString(c->Parent()->Name), parent);
        QCOMPARE(QPoint(c->Left(), c->Top()), bounds.topLeft());
        if (bounds.width() > 0)
            QCOMPARE(QSize(c->Width(), c->Height()), bounds.size());
        if (caption == "*")
            QVERIFY(!c->Caption().empty());
        else
            QCOMPARE(QString::fromStdString(c->Caption()), caption);
        QCOMPARE(c->Font().Height, fontHeight);
        QCOMPARE(int(c->Font().Style), style);
        if (parent == "Panel1" && name != "ProgramIcon")
            QCOMPARE(c->Font().Color, clBlack);
    }

    void the_settings_that_matter() {
        QCOMPARE(AboutBox->Panel1->BevelOuter(), TBevelCut::bvLowered);
        QCOMPARE(AboutBox->Panel1->BevelInner(), TBevelCut::bvRaised);
        QCOMPARE(AboutBox->ProgramIcon->Picture(), std::string("icon"));
        QCOMPARE(AboutBox->ProductName->Alignment(), TAlignment::taCenter);
        QVERIFY(AboutBox->Comments->WordWrap());
        // The labels show the panel's colour around their text.
        for (TLabel* l : {AboutBox->ProductName, AboutBox->Version, AboutBox->CreditLabel,
                          AboutBox->Comments}) {
            QVERIFY(!l->Transparent());
            QCOMPARE(l->Color(), AboutBox->Panel1->Color());
        }
        QCOMPARE(AboutBox->OKButton->Kind(), TBitBtnKind::bkOK);
        QCOMPARE(AboutBox->OKButton->ModalResult(), mrOk);
        QVERIFY(AboutBox->OKButton->IsDefault());
        QVERIFY(!AboutBox->OKButton->OnClick);
        QCOMPARE(AboutBox->BitBtn1->Kind(), TBitBtnKind::bkHelp);
        QCOMPARE(AboutBox->BitBtn1->ModalResult(), mrNone);
        QVERIFY(AboutBox->Panel1->TabOrder() < AboutBox->OKButton->TabOrder());
        QVERIFY(AboutBox->OKButton->TabOrder() < AboutBox->BitBtn1->TabOrder());
        // The credit line is one line that fits the panel.
        const TLabel* credit = AboutBox->CreditLabel;
        QVERIFY(credit->Left() + credit->Width() <= AboutBox->Panel1->Width() - 2);
        QCOMPARE(credit->Height(), AboutBox->Version->Height());
    }

    void centred_on_the_first_showing_only() {
        QPoint first, second;
        QCOMPARE(ShowModalAndRun(AboutBox,
                                 [&] {
                                     first = QPoint(AboutBox->Left(), AboutBox->Top());
                                     // The user moves the box before closing it.
                                     AboutBox->Widget()->move(10, 20);
                                     Click(AboutBox->OKButton);
                                 }),
                 int(mrOk));
        const QRect screen = QGuiApplication::primaryScreen()->geometry();
        QCOMPARE(first, QPoint(std::max(0, (screen.width() - AboutBox->Width()) / 2),
                               std::max(0, (screen.height() - AboutBox->Height()) / 2)));
        QCOMPARE(ShowModalAndRun(AboutBox,
                                 [&] {
                                     second = AboutBox->Widget()->pos();
                                     Click(AboutBox->OKButton);
                                 }),
                 int(mrOk));
        QCOMPARE(second, QPoint(10, 20));
    }

    void closing_data() {
        QTest::addColumn<QString>("how");
        QTest::addColumn<int>("result");
        QTest::newRow("OK clicked") << "click OK" << int(mrOk);
        QTest::newRow("Enter with the focus on OK") << "Enter" << int(mrOk);
        QTest::newRow("O typed") << "O" << int(mrOk);
        QTest::newRow("closed from the system menu") << "close" << int(mrCancel);
        QTest::newRow("Esc leaves the box open; OK then closes it") << "Esc" << int(mrOk);
    }
    void closing() {
        QFETCH(QString, how);
        QFETCH(int, result);
        bool callerRefused = false, openAfterEsc = false;
        QWidget* focusedFirst = nullptr;
        const int got = ShowModalAndRun(AboutBox, [&] {
            callerRefused = !Caller->Enabled();
            WaitActive(AboutBox);
            focusedFirst = QApplication::focusWidget();
            QWidget* box = AboutBox->Widget();
            if (how == "click OK") {
                Click(AboutBox->OKButton);
            } else if (how == "Enter") {
                QTest::keyClick(focusedFirst, Qt::Key_Return);
            } else if (how == "O") {
                QTest::keyClick(focusedFirst, Qt::Key_O);
            } else if (how == "close") {
                box->close();
            } else {
                QTest::keyClick(focusedFirst, Qt::Key_Escape);
                Application->ProcessMessages();
                openAfterEsc =
                    AboutBox->Visible() && AboutBox->Modal() && AboutBox->ModalResult() == mrNone;
                Click(AboutBox->OKButton);
            }
        });
        QCOMPARE(got, result);
        QVERIFY(callerRefused);
        // The first time the box opens, OK has the focus.
        QCOMPARE(focusedFirst, AboutBox->OKButton->Widget());
        QCOMPARE(openAfterEsc, how == "Esc");
        QVERIFY(!AboutBox->Visible() && !AboutBox->Modal());
        QVERIFY(Caller->Enabled());
        QVERIFY(!ReadMe->Visible());
    }

    void focus_returns_to_the_control_that_had_it() {
        ShowModalAndRun(AboutBox, [&] {
            WaitActive(AboutBox);
            FocusOn(AboutBox->BitBtn1);
            AboutBox->Widget()->close();
        });
        QWidget* focused = nullptr;
        ShowModalAndRun(AboutBox, [&] {
            WaitActive(AboutBox);
            focused = QApplication::focusWidget();
            AboutBox->Widget()->close();
        });
        QCOMPARE(focused, AboutBox->BitBtn1->Widget());
    }

    void read_me_from_the_box_is_usable_and_returns_to_it() {
        bool shownOnTop = false, usable = false, boxWaits = false, backToBox = false;
        const int got = ShowModalAndRun(AboutBox, [&] {
            // Enter with the focus on Read Me presses Read Me, not OK.
            WaitActive(AboutBox);
            FocusOn(AboutBox->BitBtn1);
            QTest::keyClick(AboutBox->BitBtn1->Widget(), Qt::Key_Return);
            shownOnTop = ReadMe->Visible() && !ReadMe->Modal();
            usable = ReadMe->Enabled() && !Caller->Enabled();
            boxWaits = AboutBox->Visible() && AboutBox->Modal() && AboutBox->Enabled();
            // The user works in the read-me window, then leaves it with OK.
            QTabBar* tabs = ReadMe->TabbedNotebook1->Widget()->findChild<QTabBar*>();
            QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(2).center());
            usable = usable && ReadMe->TabbedNotebook1->PageIndex() == 2;
            Click(ReadMe->BitBtn1);
            backToBox = !ReadMe->Visible() && AboutBox->Visible() && AboutBox->Modal();
            Click(AboutBox->OKButton);
        });
        QCOMPARE(got, int(mrOk));
        QVERIFY(shownOnTop);
        QVERIFY(usable);
        QVERIFY(boxWaits);
        QVERIFY(backToBox);
        QVERIFY(Caller->Enabled());
        QVERIFY(recorder.boxes.empty());
    }

    void read_me_opened_from_the_box_stays_open_after_it() {
        int shownTwice = 0;
        const int got = ShowModalAndRun(AboutBox, [&] {
            Click(AboutBox->BitBtn1);
            shownTwice += ReadMe->Visible();
            // A second press only brings the window to the front again.
            Click(AboutBox->BitBtn1);
            shownTwice += ReadMe->Visible() && AboutBox->Visible() && AboutBox->Modal();
            AboutBox->Widget()->activateWindow();
            Click(AboutBox->OKButton);
        });
        QCOMPARE(got, int(mrOk));
        QCOMPARE(shownTwice, 2);
        QVERIFY(ReadMe->Visible() && ReadMe->Enabled() && !ReadMe->Modal());
        QVERIFY(Caller->Enabled());
        QVERIFY(recorder.boxes.empty());
    }

    void read_me_open_before_the_box_stays_disabled_until_it_closes() {
        ReadMe->Show();
        bool disabled = false, refusedOk = false;
        const int got = ShowModalAndRun(AboutBox, [&] {
            disabled = !ReadMe->Enabled();
            Click(AboutBox->BitBtn1);
            disabled = disabled && ReadMe->Visible() && !ReadMe->Enabled();
            // Its OK refuses the click while the box is open.
            Click(ReadMe->BitBtn1);
            refusedOk = ReadMe->Visible();
            Click(AboutBox->OKButton);
        });
        QCOMPARE(got, int(mrOk));
        QVERIFY(disabled);
        QVERIFY(refusedOk);
        QVERIFY(ReadMe->Visible() && ReadMe->Enabled());
        QVERIFY(Caller->Enabled());
        QVERIFY(recorder.boxes.empty());
    }
};

WINDOW_TEST_MAIN(AboutBoxTest)
#include "AboutBoxTest.moc"
