// The radio button, driven by real mouse clicks on its mark: buttons with one
// parent form an exclusive set, checking one unchecks the others and then runs
// its OnClick once; a click on the checked one and an uncheck run nothing;
// buttons of another parent are not touched; only the checked button is a tab
// stop.

#include "tests/support/TestForm.h"

#include "platform/vcl/components/TRadioButton.h"
#include "platform/vcl/qt/WidgetPeer.h"

#include <QAbstractButton>
#include <QApplication>
#include <QtTest>

using namespace vcl;
using namespace testforms;

namespace {

std::string Radio(const std::string& name, int top, bool checked) {
    return "  object " + name + ": TRadioButton\n    Left = 8\n    Top = " + std::to_string(top) +
           "\n    Width = 100\n    Caption = '" + name +
           "'\n    Checked = " + (checked ? "True" : "False") + "\n    OnClick = Click\n  end\n";
}

// Three buttons on the window, the first checked, and a panel with two of
// its own, the first checked.
std::string Layout() {
    return "object Main: TMain\n  BorderStyle = bsSingle\n  ClientWidth = 300\n"
           "  ClientHeight = 200\n" +
           Radio("R1", 8, true) + Radio("R2", 32, false) + Radio("R3", 56, false) +
           "  object P: TPanel\n    Left = 150\n    Top = 8\n    Width = 140\n    Height = 80\n" +
           Radio("P1", 8, true) + Radio("P2", 32, false) + "  end\nend\n";
}

TRadioButton* Button(const QString& name) {
    return dynamic_cast<TRadioButton*>(Main->FindComponent(name.toStdString()));
}

// A click on the round mark, as the user makes it.
void ClickMark(TRadioButton* b) {
    QWidget* w = vcl::WidgetOf(b);
    QTest::mouseClick(w, Qt::LeftButton, {}, QPoint(6, w->height() / 2));
}

QString Checked(const QStringList& names) {
    QStringList checked;
    for (const QString& n : names)
        if (Button(n)->Checked())
            checked << n;
    return checked.join(',');
}

} // namespace

class TRadioButtonTest : public QObject {
    Q_OBJECT
private slots:
    void init() {
        Reset();
        Application->ResetForTesting();
        layouts["Main"] = Layout();
        InstallLayoutTable();
        Application->CreateForm(Main);
        Main->Show();
        QVERIFY(QTest::qWaitForWindowExposed(vcl::WidgetOf(Main)));
        events.clear();
    }
    void cleanup() { Application->DestroyForms(); }

    void a_click_checks_one_button_of_its_set_data() {
        QTest::addColumn<QString>("clicked");
        QTest::addColumn<QString>("window");
        QTest::addColumn<QString>("panel");
        QTest::addColumn<int>("clicks");
        QTest::newRow("second of three") << "R2"
                                         << "R2"
                                         << "P1" << 1;
        QTest::newRow("last of three") << "R3"
                                       << "R3"
                                       << "P1" << 1;
        QTest::newRow("the checked one changes nothing") << "R1"
                                                         << "R1"
                                                         << "P1" << 0;
        QTest::newRow("another parent's set leaves this one") << "P2"
                                                              << "R1"
                                                              << "P2" << 1;
    }
    void a_click_checks_one_button_of_its_set() {
        QFETCH(QString, clicked);
        QFETCH(QString, window);
        QFETCH(QString, panel);
        QFETCH(int, clicks);
        ClickMark(Button(clicked));
        QCOMPARE(Checked({"R1", "R2", "R3"}), window);
        QCOMPARE(Checked({"P1", "P2"}), panel);
        QCOMPARE(int(std::count(events.begin(), events.end(), "Main.Click")), clicks);
        // The widgets show the components' states.
        for (const QString n : {"R1", "R2", "R3", "P1", "P2"})
            QCOMPARE(qobject_cast<QAbstractButton*>(vcl::WidgetOf(Button(n)))->isChecked(),
                     Button(n)->Checked());
    }

    void unchecking_runs_nothing() {
        Button("R1")->SetChecked(false);
        QCOMPARE(Checked({"R1", "R2", "R3"}), QString());
        QVERIFY(events.empty());
    }

    void only_the_checked_button_is_a_tab_stop() {
        ClickMark(Button("R2"));
        for (const QString n : {"R1", "R2", "R3"})
            QCOMPARE(vcl::WidgetOf(Button(n))->focusPolicy() != Qt::NoFocus, n == "R2");
        QCOMPARE(QApplication::focusWidget(), vcl::WidgetOf(Button("R2")));
    }
};

int main(int argc, char** argv) {
    TApplication app(argc, argv);
    TRadioButtonTest t;
    return QTest::qExec(&t, argc, argv);
}

#include "TRadioButtonTest.moc"
