// The About box as the user meets it: its texts, its look on the screen, its
// placement, the keyboard in it, how it closes, and how it and the read-me
// window share the screen while the box waits.

#include "tests/support/WindowTestSupport.h"

#include "forms/Dcabout.h"
#include "forms/Dcreadme.h"
#include "platform/vcl/qt/WidgetPeer.h"
#include "tests/support/HangGuard.h"

#include <QApplication>
#include <QGuiApplication>
#include <QImage>
#include <QScreen>
#include <QSet>
#include <QTabBar>

#include <algorithm>
#include <cmath>
#include <memory>

using namespace vcl;
using namespace windowtest;

namespace {

void Click(TControl* c) {
    QTest::mouseClick(vcl::WidgetOf(c), Qt::LeftButton);
}

// Waits until the window is the active one, as it is by the time the user
// can act in it, and its first activation has placed the focus.
void WaitActive(TForm* form) {
    QTRY_COMPARE_WITH_TIMEOUT(QApplication::activeWindow(), vcl::WidgetOf(form),
                              testsupport::kHangGuardMs);
}

void FocusOn(TControl* c) {
    c->SetFocus();
    QTRY_COMPARE_WITH_TIMEOUT(QApplication::focusWidget(), vcl::WidgetOf(c),
                              testsupport::kHangGuardMs);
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

    // The box's words are the program's own: its name is the program's
    // title, its version the program's version.
    void the_box_shows_the_programs_own_texts() {
        QCOMPARE(vcl::WidgetOf(AboutBox)->windowTitle(), QString("About"));
        QCOMPARE(AboutBox->ProductName->Caption(), Application->Title());
        QCOMPARE(AboutBox->Version->Caption(), std::string("Version ") + DC_VERSION);
        QVERIFY(!AboutBox->CreditLabel->Caption().empty());
        QCOMPARE(AboutBox->Comments->Caption(), std::string("Comments: None at this time"));
        QCOMPARE(AboutBox->OKButton->Caption(), std::string("&OK"));
        QCOMPARE(AboutBox->BitBtn1->Caption(), std::string("&Read Me"));
    }

    // A dialog: it waits hidden until it is asked for, has a close box but no
    // minimise or maximise box, and cannot be resized.
    void the_box_is_a_fixed_dialog() {
        QVERIFY(!AboutBox->Visible());
        Qt::WindowFlags flags;
        QSize smallest, largest;
        QCOMPARE(ShowModalAndRun(AboutBox,
                                 [&] {
                                     QWidget* box = vcl::WidgetOf(AboutBox);
                                     flags = box->windowFlags();
                                     smallest = box->minimumSize();
                                     largest = box->maximumSize();
                                     Click(AboutBox->OKButton);
                                 }),
                 int(mrOk));
        QVERIFY(flags & Qt::WindowCloseButtonHint);
        QVERIFY(!(flags & Qt::WindowMinimizeButtonHint));
        QVERIFY(!(flags & Qt::WindowMaximizeButtonHint));
        QCOMPARE(smallest, largest);
        QCOMPARE(largest, QSize(AboutBox->ClientWidth(), AboutBox->ClientHeight()));
    }

    // Once shown (the labels have sized themselves to their texts), every
    // control lies inside its parent, clear of the panel's bevel, and none
    // covers another.
    void every_control_lies_inside_its_parent_clear_of_the_others() {
        QStringList faults;
        ShowModalAndRun(AboutBox, [&] {
            for (TControl* parent :
                 {static_cast<TControl*>(AboutBox), static_cast<TControl*>(AboutBox->Panel1)}) {
                QWidget* area =
                    parent == AboutBox ? vcl::WidgetOf(AboutBox) : vcl::WidgetOf(parent);
                const int bevel = parent == AboutBox ? 0 : 2;
                const QRect inside = area->rect().adjusted(bevel, bevel, -bevel, -bevel);
                const auto& children = parent->Controls();
                for (TControl* c : children) {
                    const QRect r = vcl::WidgetOf(c)->geometry();
                    if (!inside.contains(r))
                        faults << QString::fromStdString(c->Name) + " leaves its parent";
                    for (TControl* other : children)
                        if (other != c && other->Name < c->Name &&
                            r.intersects(vcl::WidgetOf(other)->geometry()))
                            faults << QString::fromStdString(c->Name + " covers " + other->Name);
                }
            }
            Click(AboutBox->OKButton);
        });
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join("; ")));
        // The credit line is one line, as high as the version's.
        QCOMPARE(AboutBox->CreditLabel->Height(), AboutBox->Version->Height());
    }

    // What the box looks like on the screen: the panel sunk into the box
    // with a raised rim, the labels' black text on the panel's colour, the
    // product's name larger, bold and underlined, the other texts bold, and
    // the program's icon.
    void the_box_looks_as_laid_out() {
        QImage shot;
        ShowModalAndRun(AboutBox, [&] {
            QWidget* box = vcl::WidgetOf(AboutBox);
            QTRY_VERIFY_WITH_TIMEOUT(box->isVisible(), testsupport::kHangGuardMs);
            shot = box->grab().toImage();
            Click(AboutBox->OKButton);
        });
        QVERIFY(!shot.isNull());
        const QRect panel = vcl::WidgetOf(AboutBox->Panel1)->geometry();
        auto at = [&](QPoint p) { return shot.pixelColor(p).rgb() & 0xffffff; };
        const QRgb dark = 0x808080, light = 0xffffff;
        QCOMPARE(at(panel.topLeft()), dark);
        QCOMPARE(at(panel.bottomRight()), light);
        QCOMPARE(at(panel.topLeft() + QPoint(1, 1)), light);
        QCOMPARE(at(panel.bottomRight() - QPoint(1, 1)), dark);
        const QRgb panelColour = at(panel.topLeft() + QPoint(panel.width() - 4, 4));

        for (TLabel* label : {AboutBox->ProductName, AboutBox->Version, AboutBox->CreditLabel,
                              AboutBox->Comments}) {
            const QRect r = vcl::WidgetOf(label)->geometry().translated(panel.topLeft());
            QCOMPARE(at(r.topLeft()), panelColour);
            int black = 0;
            for (int y = r.top(); y <= r.bottom(); ++y)
                for (int x = r.left(); x <= r.right(); ++x)
                    black += qGray(at(QPoint(x, y))) < 64;
            QVERIFY2(black > 20, label->Name.c_str());
            const QFont font = vcl::WidgetOf(label)->font();
            QVERIFY2(font.bold(), label->Name.c_str());
        }
        const QFont name = vcl::WidgetOf(AboutBox->ProductName)->font();
        QVERIFY(name.underline());
        QVERIFY(name.pixelSize() > vcl::WidgetOf(AboutBox->Version)->font().pixelSize());
        // The underline: one row of the name's box that is black nearly across.
        const QRect nameBox =
            vcl::WidgetOf(AboutBox->ProductName)->geometry().translated(panel.topLeft());
        int longestRow = 0;
        for (int y = nameBox.top(); y <= nameBox.bottom(); ++y) {
            int black = 0;
            for (int x = nameBox.left(); x <= nameBox.right(); ++x)
                black += qGray(at(QPoint(x, y))) < 64;
            longestRow = std::max(longestRow, black);
        }
        QVERIFY(longestRow > nameBox.width() * 8 / 10);

        // The icon is the program's own picture, drawn at its size over the
        // panel's colour.
        const QRect icon =
            vcl::WidgetOf(AboutBox->ProgramIcon)->geometry().translated(panel.topLeft());
        QCOMPARE(icon.size(), QSize(32, 32));
        const QImage file = QImage(":/art/icon.png").convertToFormat(QImage::Format_ARGB32);
        QCOMPARE(file.size(), QSize(32, 32));
        const QColor under(panelColour);
        QSet<QRgb> colours;
        int unlike = 0;
        for (int y = 0; y < 32; ++y) {
            for (int x = 0; x < 32; ++x) {
                const QColor shown = shot.pixelColor(icon.topLeft() + QPoint(x, y));
                const QColor f = file.pixelColor(x, y);
                const double a = f.alphaF();
                const QColor want(int(f.red() * a + under.red() * (1 - a)),
                                  int(f.green() * a + under.green() * (1 - a)),
                                  int(f.blue() * a + under.blue() * (1 - a)));
                colours.insert(shown.rgb());
                unlike += std::abs(shown.red() - want.red()) > 8 ||
                          std::abs(shown.green() - want.green()) > 8 ||
                          std::abs(shown.blue() - want.blue()) > 8;
            }
        }
        QVERIFY(colours.size() > 2);
        QVERIFY2(unlike < 32, qPrintable(QString::number(unlike) + " pixels unlike the file"));
    }

    // Tab goes round the two buttons; the panel takes no focus.
    void tab_goes_from_ok_to_read_me_and_back() {
        QList<QWidget*> focus;
        ShowModalAndRun(AboutBox, [&] {
            WaitActive(AboutBox);
            focus << QApplication::focusWidget();
            QTest::keyClick(focus.back(), Qt::Key_Tab);
            focus << QApplication::focusWidget();
            QTest::keyClick(focus.back(), Qt::Key_Tab);
            focus << QApplication::focusWidget();
            QTest::keyClick(focus.back(), Qt::Key_Backtab);
            focus << QApplication::focusWidget();
            vcl::WidgetOf(AboutBox)->close();
        });
        QWidget* ok = vcl::WidgetOf(AboutBox->OKButton);
        QWidget* readMe = vcl::WidgetOf(AboutBox->BitBtn1);
        QCOMPARE(focus, (QList<QWidget*>{ok, readMe, ok, readMe}));
    }

    void centred_on_the_first_showing_only() {
        QPoint first, second;
        QCOMPARE(ShowModalAndRun(AboutBox,
                                 [&] {
                                     first = QPoint(AboutBox->Left(), AboutBox->Top());
                                     // The user moves the box before closing it.
                                     vcl::WidgetOf(AboutBox)->move(10, 20);
                                     Click(AboutBox->OKButton);
                                 }),
                 int(mrOk));
        const QRect screen = QGuiApplication::primaryScreen()->geometry();
        QCOMPARE(first, QPoint(std::max(0, (screen.width() - AboutBox->Width()) / 2),
                               std::max(0, (screen.height() - AboutBox->Height()) / 2)));
        QCOMPARE(ShowModalAndRun(AboutBox,
                                 [&] {
                                     second = vcl::WidgetOf(AboutBox)->pos();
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
            QWidget* box = vcl::WidgetOf(AboutBox);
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
        QCOMPARE(focusedFirst, vcl::WidgetOf(AboutBox->OKButton));
        QCOMPARE(openAfterEsc, how == "Esc");
        QVERIFY(!AboutBox->Visible() && !AboutBox->Modal());
        QVERIFY(Caller->Enabled());
        QVERIFY(!ReadMe->Visible());
    }

    void focus_returns_to_the_control_that_had_it() {
        ShowModalAndRun(AboutBox, [&] {
            WaitActive(AboutBox);
            FocusOn(AboutBox->BitBtn1);
            vcl::WidgetOf(AboutBox)->close();
        });
        QWidget* focused = nullptr;
        ShowModalAndRun(AboutBox, [&] {
            WaitActive(AboutBox);
            focused = QApplication::focusWidget();
            vcl::WidgetOf(AboutBox)->close();
        });
        QCOMPARE(focused, vcl::WidgetOf(AboutBox->BitBtn1));
    }

    void read_me_from_the_box_is_usable_and_returns_to_it() {
        bool shownOnTop = false, usable = false, boxWaits = false, backToBox = false;
        const int got = ShowModalAndRun(AboutBox, [&] {
            // Enter with the focus on Read Me presses Read Me, not OK.
            WaitActive(AboutBox);
            FocusOn(AboutBox->BitBtn1);
            QTest::keyClick(vcl::WidgetOf(AboutBox->BitBtn1), Qt::Key_Return);
            shownOnTop = ReadMe->Visible() && !ReadMe->Modal();
            usable = ReadMe->Enabled() && !Caller->Enabled();
            boxWaits = AboutBox->Visible() && AboutBox->Modal() && AboutBox->Enabled();
            // The user works in the read-me window, then leaves it with OK.
            QTabBar* tabs = vcl::WidgetOf(ReadMe->TabbedNotebook1)->findChild<QTabBar*>();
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
            vcl::WidgetOf(AboutBox)->activateWindow();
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
