// The command line: the program's own two options, Qt's options left for Qt,
// usage errors, and the line said when there is no display.

#include "app/CommandLine.h"
#include "app/DisplayConnection.h"

#include <QStringList>
#include <QtTest>

#include <vector>

// Table tests for reading the command line and for the texts the program prints about itself and
// about a display it can't reach. Each parse row lists the arguments and the action, problem,
// platform and display expected from them; parse builds a C-style argv from the row and compares.
// The display messages are made from plain strings, so no connection is tried. The declaration
// lets the action be a table column.
Q_DECLARE_METATYPE(CommandLine::Action)

class CommandLineTest : public QObject {
    Q_OBJECT
private slots:
    void parse_data() {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<CommandLine::Action>("action");
        QTest::addColumn<QString>("problem");
        QTest::addColumn<QString>("platform");
        QTest::addColumn<QString>("display");
        using A = CommandLine::Action;
        QTest::newRow("nothing") << QStringList{} << A::Run << ""
                                 << ""
                                 << "";
        QTest::newRow("--help") << QStringList{"--help"} << A::Help << ""
                                << ""
                                << "";
        QTest::newRow("-h") << QStringList{"-h"} << A::Help << ""
                            << ""
                            << "";
        QTest::newRow("--version") << QStringList{"--version"} << A::Version << ""
                                   << ""
                                   << "";
        // The order typed doesn't matter: --version comes first here and help is still chosen.
        QTest::newRow("help wins over version")
            << QStringList{"--version", "--help"} << A::Help << ""
            << ""
            << "";
        // -style and its value are accepted but reported nowhere; platform and display are also
        // handed back to the caller.
        QTest::newRow("Qt's options with values")
            << QStringList{"-platform", "xcb", "-display", ":3", "-style", "fusion"} << A::Run << ""
            << "xcb"
            << ":3";
        // --reverse takes no value, so it may stand last without the "needs a value" error.
        QTest::newRow("Qt's options with two dashes")
            << QStringList{"--platform", "offscreen", "--reverse"} << A::Run << ""
            << "offscreen"
            << "";
        // The word after an option that takes a value is consumed whatever it looks like. Here
        // --help is the window title, so the action is Run and not Help.
        QTest::newRow("a value that looks like an option")
            << QStringList{"-qwindowtitle", "--help"} << A::Run << ""
            << ""
            << "";
        QTest::newRow("-style=NAME")
            << QStringList{"-style=fusion", "--stylesheet=a.qss"} << A::Run << ""
            << ""
            << "";
        // "offscreen" is consumed as a value, so it isn't an unexpected argument, and the platform
        // is reported even though the action isn't Run.
        QTest::newRow("a Qt option before --version")
            << QStringList{"-platform", "offscreen", "--version"} << A::Version << ""
            << "offscreen"
            << "";
        QTest::newRow("unknown long option")
            << QStringList{"--frob"} << A::Usage << "unknown option '--frob'"
            << ""
            << "";
        QTest::newRow("unknown short option")
            << QStringList{"-x"} << A::Usage << "unknown option '-x'"
            << ""
            << "";
        // Reading can't stop at --help, because a later mistake still turns the result into a
        // usage error.
        QTest::newRow("an error wins over --help")
            << QStringList{"--help", "--frob"} << A::Usage << "unknown option '--frob'"
            << ""
            << "";
        // The equals form is accepted for -style but not for -platform, and the message quotes the
        // whole argument as typed.
        QTest::newRow("equals sign on an option without one")
            << QStringList{"-platform=xcb"} << A::Usage << "unknown option '-platform=xcb'"
            << ""
            << "";
        QTest::newRow("a value missing at the end")
            << QStringList{"-display"} << A::Usage << "option '-display' needs a value"
            << ""
            << "";
        QTest::newRow("a file name")
            << QStringList{"song.mid"} << A::Usage << "unexpected argument 'song.mid'"
            << ""
            << "";
        // A dash with nothing after it counts as a plain argument, not as an unknown option.
        QTest::newRow("a lone dash") << QStringList{"-"} << A::Usage << "unexpected argument '-'"
                                     << ""
                                     << "";
    }
    void parse() {
        QFETCH(QStringList, args);
        QFETCH(CommandLine::Action, action);
        QFETCH(QString, problem);
        QFETCH(QString, platform);
        QFETCH(QString, display);
        // Owns the characters that argv points into, so it must outlive the call and be filled
        // before the pointers are taken. The first entry stands for the program name, argv[0].
        std::vector<QByteArray> bytes{"dalvo-clock"};
        for (const QString& a : args)
            bytes.push_back(a.toUtf8());
        std::vector<const char*> argv;
        for (const QByteArray& b : bytes)
            argv.push_back(b.constData());
        // Ends the list as main's argv ends, and isn't counted in the size passed. For "-display"
        // alone the count is 2 and argv[2] is this null.
        argv.push_back(nullptr);
        const CommandLine cmd = ParseCommandLine(int(bytes.size()), argv.data());
        QCOMPARE(cmd.action, action);
        QCOMPARE(QString::fromStdString(cmd.problem), problem);
        // After a usage error, platform and display are left unchecked, so the empty strings in
        // those rows expect nothing.
        if (action != CommandLine::Action::Usage) {
            QCOMPARE(QString::fromStdString(cmd.platform), platform);
            QCOMPARE(QString::fromStdString(cmd.display), display);
        }
    }

    void texts_end_in_a_newline_and_name_the_program() {
        for (const std::string& text : {HelpText(), UsageText(), VersionText()}) {
            // The size is tested first because back() on an empty string is undefined; it also
            // rules out a text that is only a newline.
            QVERIFY(text.size() > 1 && text.back() == '\n');
            QVERIFY(text.find("dalvo-clock") != std::string::npos);
        }
        QVERIFY(HelpText().find("--version") != std::string::npos);
        // Compares the whole text, so a new version number has to be changed here too.
        QCOMPARE(QString::fromStdString(VersionText()), QString("dalvo-clock 1.0\n"));
    }

    void cannot_connect_message_data() {
        // The five strings stand in the order of this list, and an empty one means not set.
        QTest::addColumn<QStringList>(
            "choice"); // -platform, -display, QT_QPA_PLATFORM, DISPLAY, WAYLAND_DISPLAY
        QTest::addColumn<QString>("line");
        QTest::newRow("nothing set")
            << QStringList{"", "", "", "", ""}
            << "cannot connect to the display (neither DISPLAY nor WAYLAND_DISPLAY is set)";
        QTest::newRow("X display unreachable") << QStringList{"", "", "", ":42", ""}
                                               << "cannot connect to the X display ':42' (DISPLAY)";
        // The option beats the variable: ':7' is named, not ':42', and the brackets say where the
        // name came from.
        QTest::newRow("-display unreachable") << QStringList{"", ":7", "", ":42", ""}
                                              << "cannot connect to the X display ':7' (-display)";
        // xcb means X only, so the Wayland display that is set doesn't appear in the message.
        QTest::newRow("xcb asked for, no DISPLAY")
            << QStringList{"", "", "xcb", "", "wayland-0"}
            << "cannot connect to the X display (DISPLAY is not set)";
        QTest::newRow("wayland asked for, none set")
            << QStringList{"wayland", "", "", ":1", ""}
            << "cannot connect to the Wayland display (WAYLAND_DISPLAY is not set)";
        // A list with a semicolon allows both kinds, so the message names both displays.
        QTest::newRow("either, both unreachable")
            << QStringList{"", "", "wayland;xcb", ":1", "wayland-1"}
            << "cannot connect to the display (DISPLAY ':1', WAYLAND_DISPLAY 'wayland-1')";
        // -platform beats QT_QPA_PLATFORM, so 'nosuch' is named although the variable holds xcb.
        QTest::newRow("an unknown platform")
            << QStringList{"nosuch", "", "xcb", ":1", ""}
            << "cannot start the display platform 'nosuch' (-platform)";
        QTest::newRow("an unknown platform in the environment")
            << QStringList{"", "", "nosuch", ":1", ""}
            << "cannot start the display platform 'nosuch' (QT_QPA_PLATFORM)";
    }
    void cannot_connect_message() {
        QFETCH(QStringList, choice);
        QFETCH(QString, line);
        const auto s = [&](int i) { return choice[i].toStdString(); };
        // Filled by position, so the fields of DisplayChoice must keep the order of the strings in
        // the rows.
        const DisplayChoice c{s(0), s(1), s(2), s(3), s(4)};
        // The program name and the newline are added here, so the rows hold only the part that
        // varies.
        QCOMPARE(QString::fromStdString(CannotConnectMessage(c)), "dalvo-clock: " + line + "\n");
    }
};

QTEST_GUILESS_MAIN(CommandLineTest)
#include "CommandLineTest.moc"
