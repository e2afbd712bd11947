// The program's own layouts and windows bind both ways: every named component
// is a member of its window, every member is in the layout, and every handler
// a window registers is named by a line of its layout. A layout out of step
// with its window (a lost OnClick line, a lost component, a component the
// window does not know) ends the start-up with code 1 and a box that names
// the layout, the member or handler, and the cause.

#include "clock/ClockText.h"
#include "forms/WindowSet.h"
#include "platform/vcl/components/LayoutLoader.h"
#include "platform/vcl/components/TApplication.h"
#include "platform/vcl/layout/Exceptions.h"

#include <QFile>
#include <QStringList>
#include <QtTest>

using namespace vcl;

namespace {

QString ProgramLayout(const QString& name) {
    QFile f(":/layouts/" + name + ".layout");
    if (!f.open(QIODevice::ReadOnly))
        throw EReadError("layout " + name.toStdString() + " not found");
    return QString::fromUtf8(f.readAll());
}

// The layout without the line that holds `text`, or without the whole block
// of the object that line begins.
QString Without(const QString& layout, const QString& text) {
    QStringList lines = layout.split('\n');
    for (int i = 0; i < lines.size(); ++i) {
        if (!lines[i].contains(text))
            continue;
        const QString end = lines[i].left(lines[i].indexOf("object")) + "end";
        int last = i;
        if (lines[i].trimmed().startsWith("object "))
            while (last + 1 < lines.size() && lines[last] != end)
                ++last;
        lines.remove(i, last - i + 1);
        return lines.join('\n');
    }
    qFatal("no line holds %s", qPrintable(text));
}

// The layout with a component the window does not know, as the last child of
// the window.
QString WithExtra(const QString& layout) {
    const qsizetype end = layout.trimmed().lastIndexOf("end");
    return layout.left(end) + "  object Extra1: TLabel\n  end\nend\n";
}

} // namespace

class LayoutBindingTest : public QObject {
    Q_OBJECT
private slots:
    void init() {
        Application->ResetForTesting();
        // The read-me window's files are not this test's concern.
        Application->ErrorBoxHook = [](const std::string&, const std::string&) {};
        clk::LoadProgramTimeSettings();
    }
    void cleanup() { SetLayoutSource(nullptr); }

    void the_program_starts_with_its_own_layouts() {
        QString box;
        Application->LastResortHook = [&](const std::string&, const std::string& text) {
            box = QString::fromStdString(text);
        };
        const int code = Application->Run([] {
            CreateWindowSet(*Application);
            Application->Terminate();
        });
        QCOMPARE(box, QString());
        QCOMPARE(code, 0);
    }

    void a_layout_out_of_step_with_its_window_ends_the_start_up_data() {
        QTest::addColumn<QString>("layout");
        QTest::addColumn<QString>("change");
        QTest::addColumn<QString>("error");
        // A lost handler line leaves the window's handler named nowhere.
        QTest::newRow("design 1 loses its Exit item's OnClick")
            << "Clock1"
            << "-OnClick = Exit1Click"
            << "Clock1.layout, line 1, Exit1Click: handler Exit1Click is not named in the layout";
        QTest::newRow("design 2 loses its clock timer's OnTimer")
            << "Clock2"
            << "-OnTimer = Time2Timer"
            << "Clock2.layout, line 1, Time2Timer: handler Time2Timer is not named in the layout";
        QTest::newRow("the chooser loses its OnCreate")
            << "Options"
            << "-OnCreate = FormCreate"
            << "Options.layout, line 1, FormCreate: handler FormCreate is not named in the layout";
        // A lost component leaves the window's member unbound.
        QTest::newRow("the chooser loses its Read Me button")
            << "Options"
            << "-object BitBtn2:"
            << "Options.layout, line 1, BitBtn2: member BitBtn2 is not in the layout";
        QTest::newRow("the read-me window loses a memo")
            << "Dcreadme"
            << "-object Contact:"
            << "Dcreadme.layout, line 1, Contact: member Contact is not in the layout";
        QTest::newRow("design 1 loses its gauge")
            << "Clock1"
            << "-object Gauge1:"
            << "Clock1.layout, line 1, Gauge1: member Gauge1 is not in the layout";
        // A component the window does not know.
        QTest::newRow("the About box gains a label")
            << "Dcabout"
            << "+"
            << "component Extra1 is not a member of the window";
    }
    void a_layout_out_of_step_with_its_window_ends_the_start_up() {
        QFETCH(QString, layout);
        QFETCH(QString, change);
        QFETCH(QString, error);
        SetLayoutSource([&](const std::string& name) {
            QString text = ProgramLayout(QString::fromStdString(name));
            if (name == layout.toStdString())
                text = change == "+" ? WithExtra(text) : Without(text, change.mid(1));
            return text.toStdString();
        });
        QString box;
        Application->LastResortHook = [&](const std::string&, const std::string& text) {
            box = QString::fromStdString(text);
        };
        const int code = Application->Run([] { CreateWindowSet(*Application); });
        QCOMPARE(code, 1);
        QVERIFY2(box.contains("EReadError") && box.contains(error), qPrintable(box));
        QVERIFY(Application->Forms().empty());
    }
};

int main(int argc, char** argv) {
    TApplication app(argc, argv);
    app.SetTitle("Dalvo Clock");
    LayoutBindingTest t;
    return QTest::qExec(&t, argc, argv);
}

#include "LayoutBindingTest.moc"
