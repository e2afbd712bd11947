// The one dispatch point: an error from a handler reached through any kind of
// event the component library delivers (a mouse click, a menu item's action,
// a key, the close box, a timer tick, a seek, a window's creation, a modal
// window's close query) shows the standard error box and leaves the program
// working; a window disabled by a modal wait refuses the user's events but
// not the program's own. The controls' public presses, which the desktop's
// services and the tests use, go through the same point.

#include "tests/support/ErrorBoxRecorder.h"
#include "tests/support/ManualTimers.h"
#include "tests/support/TestForm.h"

#include "platform/vcl/components/TBitBtn.h"
#include "platform/vcl/components/TButton.h"
#include "platform/vcl/components/TGauge.h"
#include "platform/vcl/components/TMediaPlayer.h"
#include "platform/vcl/components/TMenuItem.h"
#include "platform/vcl/components/TRadioButton.h"
#include "platform/vcl/components/TSpeedButton.h"
#include "platform/vcl/layout/Exceptions.h"
#include "platform/vcl/qt/QtMenuItemPeer.h"
#include "platform/vcl/qt/WidgetPeer.h"

#include <QAction>
#include <QApplication>
#include <QtTest>

using namespace vcl;
using namespace testforms;
using namespace testsupport;

namespace {

// The body goes in just before the final "end", so it has to hold whole lines, each ending in a
// newline. The close query is bound here for every kind, which is why the close box needs no body
// of its own.
std::string Window(const std::string& body) {
    return "object Main: TMain\n  Caption = 'Main'\n  BorderStyle = bsSingle\n"
           "  ClientWidth = 300\n  ClientHeight = 200\n"
           "  OnCloseQuery = FormCloseQuery\n" +
           body + "end\n";
}

// One button serves three kinds of event: a click on it, the key G through the '&' in its caption,
// and Enter through Default. All three end in Click.
const std::string kButton = "  object B: TButton\n    Caption = '&Go'\n    Default = True\n"
                            "    OnClick = Click\n  end\n";

// Each kind of event, with the layout that carries it and the handler it reaches.
struct Route {
    const char* body;
    const char* handler;
};

// Gives null when the name is absent or its component is no control. Callers use the result at
// once, so the layout from Body must hold the control that Deliver asks for.
TControl* Control(const char* name) {
    return dynamic_cast<TControl*>(Main->FindComponent(name));
}

// Delivers the event as the user or the program would.
void Deliver(const QString& kind, ManualTimers& timers) {
    if (kind == "button click") {
        QTest::mouseClick(vcl::WidgetOf(Control("B")), Qt::LeftButton);
    } else if (kind == "speed button click") {
        QTest::mouseClick(vcl::WidgetOf(Control("S")), Qt::LeftButton);
    } else if (kind == "radio button click") {
        // On its round mark.
        QWidget* w = vcl::WidgetOf(Control("S"));
        QTest::mouseClick(w, Qt::LeftButton, {}, QPoint(6, w->height() / 2));
    } else if (kind == "menu item action") {
        auto* item = dynamic_cast<TMenuItem*>(Main->FindComponent("Item1"));
        ActionOfItem(*item)->trigger();
    } else if (kind == "accelerator key") {
        QTest::keyClick(vcl::WidgetOf(Main), Qt::Key_G);
    } else if (kind == "Enter on the default button") {
        vcl::WidgetOf(Main)->setFocus();
        QTest::keyClick(vcl::WidgetOf(Main), Qt::Key_Return);
    } else if (kind == "close box") {
        vcl::WidgetOf(Main)->close();
    } else if (kind == "timer tick") {
        timers.TickAll();
    } else if (kind == "gauge seek") {
        QTest::mousePress(vcl::WidgetOf(Control("G")), Qt::LeftButton, {}, QPoint(50, 5));
        QTest::mouseRelease(vcl::WidgetOf(Control("G")), Qt::LeftButton, {}, QPoint(50, 5));
    } else {
        qFatal("no such event: %s", qPrintable(kind));
    }
}

std::string Body(const QString& kind) {
    if (kind == "speed button click")
        return "  object S: TSpeedButton\n    OnClick = Click\n  end\n";
    if (kind == "radio button click")
        return "  object S: TRadioButton\n    Caption = 'One'\n    Width = 100\n"
               "    OnClick = Click\n  end\n";
    if (kind == "menu item action")
        return "  PopupMenu = Menu1\n  object Menu1: TPopupMenu\n"
               "    object Item1: TMenuItem\n      Caption = '&Item'\n      OnClick = Click\n"
               "    end\n  end\n";
    if (kind == "timer tick")
        return "  object T: TTimer\n    Interval = 100\n    OnTimer = Tick\n  end\n";
    // This layout names no handler; the test sets OnSeek on the gauge itself.
    if (kind == "gauge seek")
        return "  object G: TGauge\n    Width = 100\n    Height = 10\n  end\n";
    return kButton;
}

// A control with a public press, in a layout of its own.
std::string PressBody(const QString& control) {
    if (control == "bit button")
        return "  object B: TBitBtn\n    Caption = 'Go'\n    OnClick = Click\n  end\n";
    if (control == "speed button")
        return Body("speed button click");
    if (control == "menu item")
        return Body("menu item action");
    if (control == "media player button")
        return "  object P: TMediaPlayer\n  end\n";
    return kButton;
}

// The control's public press, as a test or the desktop's services use it.
bool Press(const QString& control) {
    if (control == "speed button")
        return dynamic_cast<TSpeedButton*>(Main->FindComponent("S"))->Press();
    if (control == "menu item")
        return dynamic_cast<TMenuItem*>(Main->FindComponent("Item1"))->Press();
    if (control == "media player button")
        return dynamic_cast<TMediaPlayer*>(Main->FindComponent("P"))
            ->PressButton(TMPBtnType::btPlay);
    return dynamic_cast<TButton*>(Main->FindComponent("B"))->Press();
}

void AddPressRows() {
    QTest::addColumn<QString>("control");
    for (const char* control :
         {"button", "bit button", "speed button", "menu item", "media player button"})
        QTest::newRow(control) << control;
}

// The name returned is used as the key into hooks, as the entry looked for in events, and as the
// start of the expected error text.
std::string Handler(const QString& kind) {
    if (kind == "close box")
        return "Main.FormCloseQuery";
    if (kind == "timer tick")
        return "Main.Tick";
    if (kind == "gauge seek")
        return "Main.Seek";
    return "Main.Click";
}

} // namespace

class DispatchTest : public QObject {
    Q_OBJECT

    ErrorBoxRecorder recorder;
    // The timer source is set to the address of this member, so it has to stay in place for as
    // long as forms with timers exist.
    ManualTimers timers;

    void CreatePressWindow(const QString& control) {
        layouts["Main"] = Window(PressBody(control));
        Application->CreateForm(Main);
        // The strip's OnClick has its own signature; it reaches the window's
        // Click and declines the button's own action, which needs a device.
        if (auto* strip = dynamic_cast<TMediaPlayer*>(Main->FindComponent("P")))
            strip->OnClick = [](TObject* sender, TMPBtnType, bool& doDefault) {
                doDefault = false;
                Main->Click(sender);
            };
        Main->Show();
        QVERIFY(QTest::qWaitForWindowExposed(vcl::WidgetOf(Main)));
    }

private slots:
    void init() {
        Reset();
        Application->ResetForTesting();
        recorder.Install();
        // Assigning a new value drops what the previous row left behind, while the address given
        // to the timer source stays the same.
        timers = ManualTimers();
        SetTimerSource(&timers);
        InstallLayoutTable();
    }
    void cleanup() {
        // The forms go first, while the source their timers came from is still set.
        Application->DestroyForms();
        SetTimerSource(nullptr);
    }

    void a_failing_handler_shows_the_error_box_data() {
        QTest::addColumn<QString>("kind");
        for (const char* kind :
             {"button click", "speed button click", "radio button click", "menu item action",
              "accelerator key", "Enter on the default button", "close box", "timer tick",
              "gauge seek"})
            QTest::newRow(kind) << kind;
    }
    void a_failing_handler_shows_the_error_box() {
        QFETCH(QString, kind);
        layouts["Main"] = Window(Body(kind));
        Application->CreateForm(Main);
        if (auto* gauge = dynamic_cast<TGauge*>(Main->FindComponent("G")))
            gauge->OnSeek = [](TObject*, int) { throw EInvalidOperation("Main.Seek failed"); };
        Main->Show();
        QVERIFY(QTest::qWaitForWindowExposed(vcl::WidgetOf(Main)));
        const std::string handler = Handler(kind);
        hooks[handler] = [handler] { throw Exception(handler + " failed"); };
        Deliver(kind, timers);
        QCOMPARE(recorder.Texts(), std::vector<std::string>{handler + " failed."});
        // The program goes on: the same event reaches the handler again.
        hooks.erase(handler);
        events.clear();
        if (kind == "gauge seek")
            return;
        // A checked radio button's click changes nothing.
        if (auto* radio = dynamic_cast<TRadioButton*>(Main->FindComponent("S")))
            radio->SetChecked(false);
        events.clear();
        Deliver(kind, timers);
        QVERIFY2(std::find(events.begin(), events.end(), handler) != events.end(),
                 qPrintable(kind));
        QCOMPARE(recorder.boxes.size(), size_t(1));
    }

    void a_press_reaches_no_handler_while_the_window_is_disabled_data() { AddPressRows(); }
    void a_press_reaches_no_handler_while_the_window_is_disabled() {
        QFETCH(QString, control);
        CreatePressWindow(control);
        // As a modal wait or a box disables it.
        const auto disabled = Application->DisableVisibleWindows(nullptr);
        QVERIFY(!Press(control));
        Application->EnableWindows(disabled);
        QCOMPARE(events, std::vector<std::string>{});
        QVERIFY(Press(control));
        QCOMPARE(events, std::vector<std::string>{"Main.Click"});
    }

    void a_failing_handler_reached_by_a_press_shows_the_error_box_data() { AddPressRows(); }
    void a_failing_handler_reached_by_a_press_shows_the_error_box() {
        QFETCH(QString, control);
        CreatePressWindow(control);
        hooks["Main.Click"] = [] { throw EInvalidOperation("Main.Click failed"); };
        QVERIFY(Press(control));
        QCOMPARE(recorder.Texts(), std::vector<std::string>{"Main.Click failed."});
        QVERIFY(Main->Visible() && Main->Enabled());
    }

    void a_failing_oncreate_shows_the_error_box_and_the_window_is_made() {
        layouts["Main"] = Window("  OnCreate = FormCreate\n");
        hooks["Main.FormCreate"] = [] { throw EOutOfResources("Not enough timers available"); };
        Application->CreateForm(Main);
        QVERIFY(Main != nullptr);
        QCOMPARE(recorder.Texts(), std::vector<std::string>{"Not enough timers available."});
    }

    // ShowModal blocks, so the first request is queued before it. The first query queues a second
    // request and then throws; the wait goes on, the second query passes, and ShowModal returns
    // mrOk. Two queries and one box prove that path.
    void a_failing_close_query_of_a_modal_window_shows_the_box_and_keeps_it_open() {
        layouts["Main"] = Window("");
        Application->CreateForm(Main);
        int queries = 0;
        hooks["Main.FormCloseQuery"] = [&] {
            if (++queries == 1) {
                // Asked again once the box is gone; this time it may close.
                QTimer::singleShot(0, [] { Main->SetModalResult(mrOk); });
                throw Exception("query failed");
            }
        };
        QTimer::singleShot(0, [] { Main->SetModalResult(mrOk); });
        QCOMPARE(Main->ShowModal(), mrOk);
        QCOMPARE(queries, 2);
        QCOMPARE(recorder.Texts(), std::vector<std::string>{"query failed."});
    }

    void a_disabled_window_refuses_the_user_but_not_the_program_data() {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<bool>("delivered");
        QTest::newRow("close box") << "close box" << false;
        QTest::newRow("accelerator key") << "accelerator key" << false;
        QTest::newRow("timer tick") << "timer tick" << true;
    }
    void a_disabled_window_refuses_the_user_but_not_the_program() {
        QFETCH(QString, kind);
        QFETCH(bool, delivered);
        layouts["Main"] = Window(Body(kind));
        Application->CreateForm(Main);
        Main->Show();
        QVERIFY(QTest::qWaitForWindowExposed(vcl::WidgetOf(Main)));
        // As a modal wait or a box disables it.
        const auto disabled = Application->DisableVisibleWindows(nullptr);
        Deliver(kind, timers);
        Application->EnableWindows(disabled);
        const std::string handler = Handler(kind);
        QCOMPARE(std::find(events.begin(), events.end(), handler) != events.end(), delivered);
        QVERIFY(Main->Visible());
    }
};

// The application object has to exist before the test object and outlive the run, as the tests
// reach it through Application.
int main(int argc, char** argv) {
    TApplication app(argc, argv);
    app.SetTitle("Dalvo Clock");
    DispatchTest t;
    return QTest::qExec(&t, argc, argv);
}

#include "DispatchTest.moc"
