// The window rules: creation, the close rule, the modal wait, the standard
// error box, layout errors and the failed start-up.

#include "tests/support/ManualTimers.h"
#include "tests/support/TestForm.h"

#include "platform/vcl/components/TButton.h"
#include "platform/vcl/components/TTimer.h"
#include "platform/vcl/components/TimerSource.h"
#include "platform/vcl/layout/Exceptions.h"
#include "platform/vcl/qt/WidgetPeer.h"
#include "tests/support/HangGuard.h"

#include <QApplication>
#include <QBackingStore>
#include <QGuiApplication>
#include <QImage>
#include <QMessageBox>
#include <QScreen>
#include <QTimer>
#include <QWidget>
#include <QWindow>
#include <QtTest>

using namespace vcl;
using namespace testforms;

namespace {

std::string Simple(const std::string& name, const std::string& body = "") {
    return "object " + name + ": T" + name + "\n  Caption = '" + name +
           "'\n  BorderStyle = bsSingle\n  ClientWidth = 200\n  ClientHeight = 100\n" + body +
           "end\n";
}

// A window with one member and one handler, as the program's windows bind them.
class TWithMember : public TForm {
public:
    // The layout is matched against what is registered here by name: a registered member or
    // handler that the layout does not name fails the creation, and so does a component that no
    // member stands for. members_are_bound_and_checked runs through these cases.
    explicit TWithMember(TComponent* owner) : TForm(owner, "TWithMember", "WithMember") {
        Member("Button1", Button1);
        Handler("Button1Click", &TWithMember::Button1Click);
    }
    // Has no value of its own until the layout is read; binding fills it through the reference
    // given to Member.
    TButton* Button1;
    void Button1Click(TObject*) {}
};
// CreateForm fills this reference, and a creation that fails must leave it null.
TWithMember* WithMember = nullptr;

} // namespace

// QtTest runs init before and cleanup after every test function and every data row, so no window
// outlives its row. The windows are steered from outside: hooks supplies the bodies of their
// handlers, closeAction and canClose their answers to a close, and events lists the handlers that
// ran. Many checks sit in lambdas, where a failed QVERIFY leaves only the lambda; a flag such as
// checked then shows that the lambda ran to its end.
class FormTest : public QObject {
    Q_OBJECT
private slots:
    void init() {
        Reset();
        Application->ResetForTesting();
        // With the hook set, an error box is recorded as a pair of caption and text instead of
        // being shown, so no test waits for a click.
        Application->ErrorBoxHook = [](const std::string& c, const std::string& t) {
            boxes.emplace_back(c, t);
        };
        layouts["Main"] = Simple("Main", "  OnCreate = FormCreate\n  OnClose = FormClose\n"
                                         "  OnCloseQuery = FormCloseQuery\n");
        // The button's ModalResult of 1 is what modal_wait gets back as mrOk when it presses OK.
        layouts["Other"] = Simple("Other", "  OnCreate = FormCreate\n  OnClose = FormClose\n"
                                           "  OnCloseQuery = FormCloseQuery\n"
                                           "  object OK: TButton\n    ModalResult = 1\n"
                                           "  end\n");
        layouts["Third"] = Simple("Third");
        // Tests still change layouts after this call and their changes count, because a layout is
        // looked up only when its window is created.
        InstallLayoutTable();
    }
    // The windows go first, together with the timers in them; then the timer source that a test
    // may have put in is taken out, so that the next test has ticking timers again.
    void cleanup() {
        Application->DestroyForms();
        SetTimerSource(nullptr);
    }

    void reference_is_set_before_oncreate_runs() {
        // The check runs inside OnCreate, so it holds only if CreateForm sets the reference before
        // it calls the handler, not on its return.
        hooks["Main.FormCreate"] = [] { QVERIFY(Main != nullptr); };
        Application->CreateForm(Main);
        Application->CreateForm(Other);
        QCOMPARE(events, (std::vector<std::string>{"Main.FormCreate", "Other.FormCreate"}));
        // The first window created becomes the main window, and creating a second does not change
        // that. Creation alone shows neither.
        QCOMPARE(Application->MainForm(), static_cast<TForm*>(Main));
        QVERIFY(!Main->Visible() && !Other->Visible());
    }

    // The action is the number of a TCloseAction: 0 keeps the window open, 1 is the ordinary
    // close. With 1 the main window ends the program and stays visible, while another window is
    // just hidden.
    void close_rule_data() {
        QTest::addColumn<bool>("main");
        QTest::addColumn<int>("action");
        QTest::addColumn<bool>("allow");
        QTest::addColumn<bool>("terminated");
        QTest::addColumn<bool>("visible");
        QTest::newRow("main window ends the program") << true << 1 << true << true << true;
        QTest::newRow("other window is hidden") << false << 1 << true << false << false;
        QTest::newRow("action none keeps it open") << false << 0 << true << false << true;
        QTest::newRow("refused close keeps it open") << false << 1 << false << false << true;
        QTest::newRow("main window, action none") << true << 0 << true << false << true;
    }
    void close_rule() {
        QFETCH(bool, main);
        QFETCH(int, action);
        QFETCH(bool, allow);
        QFETCH(bool, terminated);
        QFETCH(bool, visible);
        Application->CreateForm(Main);
        Application->CreateForm(Other);
        // The cast gives both branches a common type; Main and Other point to different classes.
        TForm* f = main ? static_cast<TForm*>(Main) : Other;
        f->Show();
        // The handlers of both windows answer with these two values, so they must be set before
        // Close asks.
        closeAction = static_cast<TCloseAction>(action);
        canClose = allow;
        f->Close();
        // Runs what the close may have left in the event queue before the state is read.
        Application->ProcessMessages();
        QCOMPARE(Application->Terminated(), terminated);
        QCOMPARE(f->Visible(), visible);
        const std::string tag = main ? "Main" : "Other";
        const bool closeRan =
            std::find(events.begin(), events.end(), tag + ".FormClose") != events.end();
        // FormClose runs exactly when the close query agreed. With action none and the close
        // allowed it still runs, although the window stays open; with the close refused it is not
        // reached at all.
        QCOMPARE(closeRan, allow);
    }

    void the_loop_ends_on_the_request_and_returns_zero() {
        // Run calls the given function to create the windows, then stays in the event loop until
        // the end is requested. It also destroys the windows before it returns, hence the empty
        // list of forms.
        int code = Application->Run([] {
            hooks["Main.FormCreate"] = [] {
                // A second request before the loop has ended changes nothing.
                QTimer::singleShot(0, [] {
                    Main->Close();
                    Application->Terminate();
                });
            };
            Application->CreateForm(Main);
            Application->CreateForm(Other);
        });
        QCOMPARE(code, 0);
        QVERIFY(Application->Forms().empty());
    }

    // ShowModal returns only when the wait is over, so what is checked during the wait is queued
    // beforehand with a zero timer and runs in the loop of the wait.
    void modal_wait() {
        Application->CreateForm(Main);
        Application->CreateForm(Other);
        Application->CreateForm(Third);
        int ticks = 0;
        TTimer timer(Main);
        timer.SetInterval(5);
        timer.SetOnTimer([&](TObject*) { ++ticks; });
        Main->Show();
        bool checked = false;
        QTimer::singleShot(0, [&] {
            // Windows visible when the wait began refuse input; one shown
            // during the wait stays usable.
            QVERIFY(!Main->Enabled());
            QVERIFY(Other->Enabled() && Other->Modal());
            Third->Show();
            QVERIFY(Third->Enabled());
            // Ticks must keep coming during the modal wait: three of them, 5 ms apart, are waited
            // for while ShowModal has not yet returned.
            QTRY_VERIFY_WITH_TIMEOUT(ticks >= 3, testsupport::kHangGuardMs);
            checked = true;
            static_cast<TButton*>(Other->FindComponent("OK"))->Press();
        });
        // Pressing OK ends the wait with the button's result. Afterwards Main takes input again
        // and Other is hidden, but Third, shown during the wait, stays visible.
        QCOMPARE(Other->ShowModal(), mrOk);
        QVERIFY(checked);
        QVERIFY(Main->Enabled());
        QVERIFY(!Other->Visible() && !Other->Modal());
        QVERIFY(Third->Visible());
    }

    // A modal window and the error box belong to the window that was active:
    // dialogs transient for it, which activating the disabled window brings
    // forward. Shown again without waiting, the window is its own again.
    void modal_windows_are_dialogs_of_the_active_window() {
        Application->CreateForm(Main);
        Application->CreateForm(Other);
        Main->Show();
        QWindow* owner = vcl::WidgetOf(Main)->windowHandle();
        // The owner of a modal window is the window active at that moment, so Main must really
        // have the focus before ShowModal is called.
        QTRY_COMPARE_WITH_TIMEOUT(QGuiApplication::focusWindow(), owner, testsupport::kHangGuardMs);
        bool checked = false;
        QTimer::singleShot(0, [&] {
            QWindow* modal = vcl::WidgetOf(Other)->windowHandle();
            QVERIFY(modal);
            QCOMPARE(vcl::WidgetOf(Other)->windowType(), Qt::Dialog);
            QCOMPARE(modal->transientParent(), owner);
            QTRY_COMPARE_WITH_TIMEOUT(QGuiApplication::focusWindow(), modal,
                                      testsupport::kHangGuardMs);
            // Activating the disabled owner must hand the focus back to the modal window in front
            // of it.
            owner->requestActivate();
            QTRY_COMPARE_WITH_TIMEOUT(QGuiApplication::focusWindow(), modal,
                                      testsupport::kHangGuardMs);
            // The error box of a handler run meanwhile is the modal window's.
            QWindow* boxOwner = nullptr;
            // Without the hook a real message box opens, which is needed to read its transient
            // parent. The next init puts the hook back.
            Application->ErrorBoxHook = nullptr;
            // Guard does not return while the box is open, so a repeating timer looks for the box
            // from within the box's own loop. It notes the owner first and then accepts the box,
            // which lets Guard return.
            QTimer poll;
            QObject::connect(&poll, &QTimer::timeout, [&] {
                for (QWidget* w : QApplication::topLevelWidgets())
                    if (auto* box = qobject_cast<QMessageBox*>(w); box && box->isVisible()) {
                        boxOwner = box->windowHandle()->transientParent();
                        box->accept();
                    }
            });
            poll.start(10);
            Application->Guard([] { throw EInvalidOperation("in the box"); });
            QCOMPARE(boxOwner, modal);
            checked = true;
            Other->Close();
        });
        Other->ShowModal();
        QVERIFY(checked);
        // After the wait the widget is an ordinary window again, and the plain Show that follows
        // must give it no transient parent.
        QCOMPARE(vcl::WidgetOf(Other)->windowType(), Qt::Window);
        Other->Show();
        QCOMPARE(vcl::WidgetOf(Other)->windowHandle()->transientParent(), nullptr);
    }

    void modal_close_and_refusal_data() {
        QTest::addColumn<bool>("refuseFirst");
        QTest::newRow("close gives cancel") << false;
        QTest::newRow("a refused close keeps waiting") << true;
    }
    void modal_close_and_refusal() {
        QFETCH(bool, refuseFirst);
        Application->CreateForm(Main);
        Application->CreateForm(Other);
        Main->Show();
        // A refusing row starts with canClose false, so the first Close changes nothing and the
        // wait goes on. The second timer looks at the window one turn of the loop later, then
        // allows the close.
        canClose = !refuseFirst;
        bool waitedOn = false;
        QTimer::singleShot(0, [&] {
            Other->Close();
            if (!refuseFirst)
                return;
            QTimer::singleShot(0, [&] {
                waitedOn = Other->Visible() && Other->Modal();
                canClose = true;
                Other->Close();
            });
        });
        QCOMPARE(Other->ShowModal(), mrCancel);
        QVERIFY(!Other->Visible());
        // waitedOn is set only in the refusing row, so it equals refuseFirst in both: the other
        // row returns early and leaves it false.
        QCOMPARE(waitedOn, refuseFirst);
    }

    void show_modal_on_a_visible_window_shows_the_box() {
        Application->SetTitle(std::string(70, 'T'));
        Application->CreateForm(Main);
        Application->CreateForm(Other);
        Other->Show();
        // ShowModal throws because the window is already visible, and Guard turns the exception
        // into a box. The caption is the title cut to 63 characters, here 63 of the 70.
        Application->Guard([] { Other->ShowModal(); });
        QCOMPARE(boxes.size(), size_t(1));
        QCOMPARE(boxes[0].first, std::string(63, 'T'));
        QCOMPARE(boxes[0].second, std::string("Cannot make a visible window modal."));
        QVERIFY(Other->Visible() && !Other->Modal());
        // The title is set once in main for all tests, so it is put back here.
        Application->SetTitle("Dalvo Clock");
    }

    void error_box_text_data() {
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("shown");
        QTest::newRow("full stop added") << "Cannot open file Intro.Txt"
                                         << "Cannot open file Intro.Txt.";
        QTest::newRow("even after a full stop") << "Done."
                                                << "Done..";
        // The text is cut first and the full stop added after: 300 characters become 255 plus the
        // stop, 256 in all.
        QTest::newRow("cut to 255") << QString(300, 'x') << QString(255, 'x') + ".";
    }
    void error_box_text() {
        QFETCH(QString, message);
        QFETCH(QString, shown);
        Application->Guard([&] { throw Exception(message.toStdString()); });
        QCOMPARE(boxes.size(), size_t(1));
        QCOMPARE(QString::fromStdString(boxes[0].second), shown);
    }

    void box_disables_visible_windows_while_open() {
        Application->CreateForm(Main);
        Application->CreateForm(Other);
        Main->Show();
        bool disabledWhileOpen = false;
        // The hook runs at the point where the box would be open, so it sees the windows as they
        // are then: the visible Main disabled, the hidden Other untouched.
        Application->ErrorBoxHook = [&](const std::string&, const std::string&) {
            disabledWhileOpen = !Main->Enabled() && Other->Enabled();
        };
        Application->Guard([] { throw EInvalidOperation("x"); });
        QVERIFY(disabledWhileOpen);
        QVERIFY(Main->Enabled());
    }

    void an_error_in_a_tick_is_shown_and_the_timer_goes_on() {
        layouts["Main"] = Simple("Main", "  object T: TTimer\n    Interval = 5\n"
                                         "    OnTimer = Tick\n  end\n");
        int ticks = 0;
        hooks["Main.Tick"] = [&] {
            // Only the first tick throws. Reaching three ticks with a single box shows that the
            // error was caught within its own tick and did not stop the timer.
            if (++ticks == 1)
                throw EInvalidOperation("tick failed");
        };
        Application->CreateForm(Main);
        QTRY_VERIFY_WITH_TIMEOUT(ticks >= 3, testsupport::kHangGuardMs);
        QCOMPARE(boxes.size(), size_t(1));
        QCOMPARE(boxes[0].second, std::string("tick failed."));
    }

    void layout_errors_name_layout_line_and_key_data() {
        QTest::addColumn<QString>("body");
        QTest::addColumn<QString>("expected");
        QTest::newRow("unknown class") << "  object X: TNoSuch\n  end\n"
                                       << "Third.layout, line 6, TNoSuch: unknown class TNoSuch";
        QTest::newRow("unknown property") << "  Colour = clBlack\n"
                                          << "line 6, Colour: unknown property Colour";
        QTest::newRow("unknown value") << "  Color = clPlaid\n"
                                       << "line 6, Color: unknown value clPlaid";
        QTest::newRow("wrong kind of value") << "  Left = 'ten'\n"
                                             << "line 6, Left: expected an integer";
        QTest::newRow("unknown handler") << "  OnCreate = NoSuchHandler\n"
                                         << "line 6, OnCreate: unknown handler NoSuchHandler";
        QTest::newRow("handler of another type") << "  OnClose = Click\n"
                                                 << "handler Click does not fit event OnClose";
        QTest::newRow("unknown menu") << "  PopupMenu = Nothing\n"
                                      << "no pop-up menu named Nothing";
        QTest::newRow("duplicate name") << "  object A: TLabel\n  end\n  object A: TLabel\n  end\n"
                                        << "line 8, A: a second component named A";
        QTest::newRow("missing picture") << "  object I: TImage\n    Picture = 'nothing'\n  end\n"
                                         << "line 7, Picture: no picture named nothing";
    }
    void layout_errors_name_layout_line_and_key() {
        QFETCH(QString, body);
        QFETCH(QString, expected);
        layouts["Third"] = Simple("Third", body.toStdString());
        try {
            Application->CreateForm(Third);
            QFAIL("no error");
        } catch (const EReadError& e) {
            QVERIFY2(QString(e.what()).contains(expected), e.what());
        }
        // The half-built window is gone and its reference empty.
        QVERIFY(Third == nullptr);
        QVERIFY(Application->Forms().empty());
    }

    void members_are_bound_and_checked_data() {
        QTest::addColumn<QString>("body");
        QTest::addColumn<QString>("error");
        const QString button = "  object Button1: TButton\n    OnClick = Button1Click\n  end\n";
        QTest::newRow("bound") << button << "";
        QTest::newRow("missing") << ""
                                 << "WithMember.layout, line 1, Button1: member Button1 is not in "
                                    "the layout";
        QTest::newRow("wrong class")
            << "  object Button1: TLabel\n  end\n"
            << "WithMember.layout, line 1, Button1: member Button1 is not of the class the "
               "window expects";
        QTest::newRow("handler named by no line")
            << "  object Button1: TButton\n  end\n"
            << "WithMember.layout, line 1, Button1Click: handler Button1Click is not named in "
               "the layout";
        QTest::newRow("component bound to no member")
            << button + "  object Label1: TLabel\n  end\n"
            << "WithMember.layout, line 9, Label1: component Label1 is not a member of the window";
    }
    void members_are_bound_and_checked() {
        QFETCH(QString, body);
        QFETCH(QString, error);
        layouts["WithMember"] = Simple("WithMember", body.toStdString());
        try {
            Application->CreateForm(WithMember);
            QVERIFY(error.isEmpty());
            QVERIFY(WithMember->Button1 != nullptr);
        } catch (const EReadError& e) {
            QVERIFY2(!error.isEmpty() && QString(e.what()).contains(error), e.what());
            QVERIFY(WithMember == nullptr);
        }
    }

    void a_failed_start_up_ends_with_code_one() {
        layouts["Other"] = Simple("Other", "  Colour = clBlack\n");
        std::string caption, text;
        Application->LastResortHook = [&](const std::string& c, const std::string& t) {
            caption = c;
            text = t;
        };
        int code = Application->Run([] {
            Application->CreateForm(Main);
            Application->CreateForm(Other);
            Application->CreateForm(Third);
        });
        // The hook refers to local variables of this test, so it is removed as soon as Run has
        // returned.
        Application->LastResortHook = nullptr;
        QCOMPARE(code, 1);
        QCOMPARE(caption, std::string("Application Error"));
        const QString t = QString::fromStdString(text);
        // Only the beginning and the end of the text are compared; what follows "at" up to the
        // full stop is left open.
        QVERIFY2(t.startsWith("Exception EReadError in\nmodule vcl_form at "), text.c_str());
        QVERIFY2(t.endsWith(".\nOther.layout, line 6, Colour: unknown property Colour.\n"),
                 text.c_str());
        QVERIFY(Application->Forms().empty());
        QVERIFY(Third == nullptr);
        QCOMPARE(events, std::vector<std::string>{"Main.FormCreate"});
    }

    void no_timer_left_fails_while_the_layout_is_read() {
        testsupport::ManualTimers none;
        // The source now has no timer to give. It must be in place before CreateForm, since the
        // TTimer asks for one while the layout is being read. The error keeps its own type and
        // does not become an EReadError.
        none.available = false;
        SetTimerSource(&none);
        layouts["Third"] = Simple("Third", "  object T: TTimer\n    OnTimer = Tick\n  end\n");
        try {
            Application->CreateForm(Third);
            QFAIL("no error");
        } catch (const EOutOfResources& e) {
            QCOMPARE(std::string(e.what()), std::string("Not enough timers available"));
        }
    }

    void screen_centre_on_the_first_showing_only() {
        layouts["Main"] = Simple("Main", "  Position = poScreenCenter\n  Left = 7\n  Top = 9\n");
        Application->CreateForm(Main);
        const QRect screen = QGuiApplication::primaryScreen()->geometry();
        Main->Show();
        // 202 and 121 are the outer size of a bsSingle window with a client area of 200 by 100. On
        // a screen of 800 by 600 this gives Left 299 and Top 239, in place of the 7 and 9 in the
        // layout; the zero is for a screen smaller than the window.
        QCOMPARE(Main->Left(), std::max(0, (screen.width() - 202) / 2));
        QCOMPARE(Main->Top(), std::max(0, (screen.height() - 121) / 2));
        // A place set after the first showing must survive hiding and showing again; centring anew
        // would overwrite the 5.
        Main->SetLeft(5);
        Main->Hide();
        Main->Show();
        QCOMPARE(Main->Left(), 5);
    }

    // A hidden window gives back its picture; shown again, it is painted whole
    // into a new one of its size.
    void a_hidden_window_keeps_no_picture() {
        Application->CreateForm(Other);
        Other->Show();
        QWidget* window = vcl::WidgetOf(Other);
        QVERIFY(QTest::qWaitForWindowExposed(window, testsupport::kHangGuardMs));
        QBackingStore* store = window->backingStore();
        QVERIFY(store);
        QTRY_COMPARE_WITH_TIMEOUT(store->size(), window->size(), testsupport::kHangGuardMs);
        Other->Hide();
        // Compared without waiting: the store has to shrink within Hide itself. The same store
        // object is kept and grows again at the next showing.
        QCOMPARE(store->size(), QSize(1, 1));
        Other->Show();
        QVERIFY(QTest::qWaitForWindowExposed(window, testsupport::kHangGuardMs));
        QTRY_COMPARE_WITH_TIMEOUT(store->size(), window->size(), testsupport::kHangGuardMs);
        // On the offscreen platform the picture is an image in memory.
        const QImage shown =
            static_cast<QImage*>(store->paintDevice())->convertToFormat(QImage::Format_RGB32);
        QCOMPARE(shown, window->grab().toImage().convertToFormat(QImage::Format_RGB32));
    }

    void minimising_the_main_window_takes_the_others_with_it() {
        Application->CreateForm(Main);
        Application->CreateForm(Other);
        Application->CreateForm(Third);
        Main->Show();
        Other->Show();
        vcl::WidgetOf(Main)->setWindowState(Qt::WindowMinimized);
        QVERIFY(!vcl::WidgetOf(Other)->isVisible());
        // The program's Visible and the widget's own visibility part here: minimising hides the
        // widget but leaves Visible true. Restoring Main brings back Other and not Third, which
        // was not shown before.
        QVERIFY(Other->Visible()); // still shown as far as the program is concerned
        QVERIFY(!vcl::WidgetOf(Third)->isVisible());
        vcl::WidgetOf(Main)->setWindowState(Qt::WindowNoState);
        QVERIFY(vcl::WidgetOf(Other)->isVisible());
        QVERIFY(!vcl::WidgetOf(Third)->isVisible()); // it was hidden before
        // Another window minimises alone.
        vcl::WidgetOf(Other)->setWindowState(Qt::WindowMinimized);
        QVERIFY(vcl::WidgetOf(Main)->isVisible());
    }

    // Width and Height count the frame, which depends on the style: bsSingle adds 2 and 21 to the
    // client area of 200 by 100, bsSizeable and bsDialog add 8 and 27, bsNone adds nothing. The Qt
    // widget has the client size in every row.
    void outer_size_and_client_size_data() {
        QTest::addColumn<QString>("style");
        QTest::addColumn<int>("width");
        QTest::addColumn<int>("height");
        QTest::newRow("single") << "bsSingle" << 202 << 121;
        QTest::newRow("none") << "bsNone" << 200 << 100;
        QTest::newRow("sizeable") << "bsSizeable" << 208 << 127;
        QTest::newRow("dialog") << "bsDialog" << 208 << 127;
    }
    void outer_size_and_client_size() {
        QFETCH(QString, style);
        QFETCH(int, width);
        QFETCH(int, height);
        // Written out in full because Simple always sets bsSingle.
        layouts["Third"] = "object Third: TThird\n  BorderStyle = " + style.toStdString() +
                           "\n  ClientWidth = 200\n  ClientHeight = 100\nend\n";
        Application->CreateForm(Third);
        QCOMPARE(Third->Width(), width);
        QCOMPARE(Third->Height(), height);
        Third->Show();
        QCOMPARE(vcl::WidgetOf(Third)->size(), QSize(200, 100));
    }
};

int main(int argc, char** argv) {
    // Written by hand instead of QTEST_MAIN, because the tests need a TApplication, and it has to
    // exist before any window is made.
    TApplication app(argc, argv);
    app.SetTitle("Dalvo Clock");
    FormTest t;
    return QTest::qExec(&t, argc, argv);
}
#include "FormTest.moc"
