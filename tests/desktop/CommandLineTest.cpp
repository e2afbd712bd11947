// The command line: the program's own two options, Qt's options left for Qt,
// usage errors, and the line said when there is no display.

#include "app/CommandLine.h"
#include "app/DisplayConnection.h"

#include <QByteArrayList>
#include <QDir>
#include <QStringList>
#include <QtTest>

#include <vector>

// Runs the command-line parser and the display error message on tables of input and compares every
// result with fixed text. parse() covers options and which action wins, files() covers paths and
// URIs; both turn a row's strings into an argv like the one main() receives and look at the
// CommandLine that comes back. The remaining tests check the help, usage and version texts and the
// line for a display that cannot be reached. The metatype lets a row hold an Action.
Q_DECLARE_METATYPE(CommandLine::Action)

class CommandLineTest : public QObject {
    Q_OBJECT
private slots:
    // An empty problem means that no error is expected. Over the rows, Usage outranks Help, and
    // Help outranks Version. Platform and display are compared only where the action is not Usage.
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
        // --version comes first here, so taking the first of the two would fail this row.
        QTest::newRow("help wins over version")
            << QStringList{"--version", "--help"} << A::Help << ""
            << ""
            << "";
        QTest::newRow("Qt's options with values")
            << QStringList{"-platform", "xcb", "-display", ":3", "-style", "fusion"} << A::Run << ""
            << "xcb"
            << ":3";
        // --reverse takes no value, while --platform takes the next argument just as -platform
        // does.
        QTest::newRow("Qt's options with two dashes")
            << QStringList{"--platform", "offscreen", "--reverse"} << A::Run << ""
            << "offscreen"
            << "";
        // The option takes the next argument whatever it looks like, so "--help" becomes the title
        // and the action stays Run.
        QTest::newRow("a value that looks like an option")
            << QStringList{"-qwindowtitle", "--help"} << A::Run << ""
            << ""
            << "";
        QTest::newRow("-style=NAME")
            << QStringList{"-style=fusion", "--stylesheet=a.qss"} << A::Run << ""
            << ""
            << "";
        // Parsing goes on after Qt's option and its value, and the platform is recorded even
        // though the action is Version.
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
        // The parser must read on after --help to find the error.
        QTest::newRow("an error wins over --help")
            << QStringList{"--help", "--frob"} << A::Usage << "unknown option '--frob'"
            << ""
            << "";
        // -style and --stylesheet accept the equals form above; -platform does not, and the
        // message quotes the whole argument, value included.
        QTest::newRow("equals sign on an option without one")
            << QStringList{"-platform=xcb"} << A::Usage << "unknown option '-platform=xcb'"
            << ""
            << "";
        QTest::newRow("a value missing at the end")
            << QStringList{"-display"} << A::Usage << "option '-display' needs a value"
            << ""
            << "";
        // An empty argument is reported and not made into a path, which would name the current
        // folder.
        QTest::newRow("an empty argument")
            << QStringList{""} << A::Usage << "unexpected argument ''"
            << ""
            << "";
        // A lone dash is neither an unknown option nor a name for standard input.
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
        // The first element takes the place of the program name, argv[0], which the parser must
        // not treat as an argument.
        std::vector<QByteArray> bytes{"dalvo-clock"};
        for (const QString& a : args)
            bytes.push_back(a.toUtf8());
        // The pointers lead into the byte arrays, so they are collected once all arguments are in
        // place, and bytes must outlive the parse.
        std::vector<const char*> argv;
        for (const QByteArray& b : bytes)
            argv.push_back(b.constData());
        // As in main(), a null pointer follows the last argument. It is not counted: the count
        // passed on is bytes.size(), not argv.size().
        argv.push_back(nullptr);
        const CommandLine cmd = ParseCommandLine(int(bytes.size()), argv.data());
        QCOMPARE(cmd.action, action);
        QCOMPARE(QString::fromStdString(cmd.problem), problem);
        // A usage error makes no promise about these two fields, so the rows leave them blank and
        // they are not compared.
        if (action != CommandLine::Action::Usage) {
            QCOMPARE(QString::fromStdString(cmd.platform), platform);
            QCOMPARE(QString::fromStdString(cmd.display), display);
        }
    }

    // Files to play: paths made absolute against the current folder ("{cwd}"
    // in the rows), file URIs decoded to their paths, byte for byte; any other
    // URI is a usage error.
    void files_data() {
        QTest::addColumn<QStringList>("args");
        // Byte arrays rather than strings, since a file name may hold bytes that are not valid
        // UTF-8.
        QTest::addColumn<QByteArrayList>("files");
        QTest::addColumn<QString>("problem");
        QTest::addColumn<QString>("platform");
        QTest::newRow("a relative path")
            << QStringList{"song.mid"} << QByteArrayList{"{cwd}/song.mid"} << ""
            << "";
        QTest::newRow("an absolute path with a space")
            << QStringList{"/music/a b.mid"} << QByteArrayList{"/music/a b.mid"} << ""
            << "";
        // When x is a symbolic link, x/.. is the parent of the link's target, so folding the two
        // steps away could name a different file. Dropping "." changes nothing.
        QTest::newRow("'.' steps dropped, '..' kept")
            << QStringList{"./x/./../y.wav"} << QByteArrayList{"{cwd}/x/../y.wav"} << ""
            << "";
        // %20 becomes a space and %25 a percent sign. Decoding happens once: the new percent sign
        // does not start another escape.
        QTest::newRow("a file URI, percent-decoded")
            << QStringList{"file:///music/a%20b%25.mid"} << QByteArrayList{"/music/a b%.mid"} << ""
            << "";
        QTest::newRow("a file URI of localhost, any letter case")
            << QStringList{"FILE://LocalHost/a.mid"} << QByteArrayList{"/a.mid"} << ""
            << "";
        // %FF stands for the single byte 0xFF, which must reach the path unchanged and not as a
        // replacement character.
        QTest::newRow("a URI of a name that is not UTF-8")
            << QStringList{"file:///tmp/%FF.wav"} << QByteArrayList{"/tmp/\xff.wav"} << ""
            << "";
        // xcb is the value of -platform and so not a file, while -reverse takes no value, so
        // /c.mid after it is one.
        QTest::newRow("several, in their order, among Qt's options")
            << QStringList{"b.wav", "-platform", "xcb", "file:///a.mid", "-reverse", "/c.mid"}
            << QByteArrayList{"{cwd}/b.wav", "/a.mid", "/c.mid"} << ""
            << "xcb";
        // "--" itself is not a file. Behind it even "--help" is a name, and the action stays Run.
        QTest::newRow("after --, a name that begins with a dash")
            << QStringList{"--", "-x.mid", "--help"}
            << QByteArrayList{"{cwd}/-x.mid", "{cwd}/--help"} << ""
            << "";
        // The "./" in front is how a name with a colon can be given; the same name without it is
        // refused further down.
        QTest::newRow("a colon after a slash is a path")
            << QStringList{"./a:b.mid"} << QByteArrayList{"{cwd}/a:b.mid"} << ""
            << "";
        // The good a.wav before the error is not kept: the list of files is empty after a usage
        // error.
        QTest::newRow("another scheme")
            << QStringList{"a.wav", "http://example.org/a.mid"} << QByteArrayList{}
            << "cannot open 'http://example.org/a.mid': it is not a file:// URI; only local "
               "files can be opened"
            << "";
        QTest::newRow("a name with a colon before any slash reads as a URI")
            << QStringList{"a:b.mid"} << QByteArrayList{}
            << "cannot open 'a:b.mid': it is not a file:// URI; only local files can be opened"
            << "";
        // Only an empty host or localhost counts as this computer; the message names the other
        // host.
        QTest::newRow("another computer's file")
            << QStringList{"file://music.example.org/a.mid"} << QByteArrayList{}
            << "cannot open 'file://music.example.org/a.mid': it names a file on the computer "
               "'music.example.org'; only local files can be opened"
            << "";
        QTest::newRow("a file URI without a path")
            << QStringList{"file:"} << QByteArrayList{} << "cannot open 'file:': it names no file"
            << "";
    }
    void files() {
        QFETCH(QStringList, args);
        QFETCH(QByteArrayList, files);
        QFETCH(QString, problem);
        QFETCH(QString, platform);
        // Builds the argument list in the same way as parse(), with the program name first and an
        // uncounted null at the end.
        std::vector<QByteArray> bytes{"dalvo-clock"};
        for (const QString& a : args)
            bytes.push_back(a.toUtf8());
        std::vector<const char*> argv;
        for (const QByteArray& b : bytes)
            argv.push_back(b.constData());
        argv.push_back(nullptr);
        const CommandLine cmd = ParseCommandLine(int(bytes.size()), argv.data());
        QCOMPARE(QString::fromStdString(cmd.problem), problem);
        // The rows need no action column: an empty problem must come with Run, any other with
        // Usage.
        QCOMPARE(cmd.action,
                 problem.isEmpty() ? CommandLine::Action::Run : CommandLine::Action::Usage);
        QByteArrayList got;
        for (const std::string& f : cmd.files)
            got << QByteArray::fromStdString(f);
        // Puts the real folder into the expected paths, because the rows cannot know where the
        // test is started. This changes only the local copy that QFETCH made.
        for (QByteArray& f : files)
            f.replace("{cwd}", QDir::currentPath().toUtf8());
        QCOMPARE(got, files);
        QCOMPARE(QString::fromStdString(cmd.platform), platform);
    }

    void texts_end_in_a_newline_and_name_the_program() {
        for (const std::string& text : {HelpText(), UsageText(), VersionText()}) {
            // The size is tested first because back() on an empty string is undefined; asking for
            // more than one character also rules out a text that is only the newline.
            QVERIFY(text.size() > 1 && text.back() == '\n');
            QVERIFY(text.find("dalvo-clock") != std::string::npos);
        }
        QVERIFY(HelpText().find("--version") != std::string::npos);
        // Compared in full, so this line must change together with the program's version.
        QCOMPARE(QString::fromStdString(VersionText()), QString("dalvo-clock 1.0\n"));
    }

    // An empty string stands for a choice that is not set. The expected line names the setting
    // that decided in parentheses, and holds neither the program name nor the newline.
    void cannot_connect_message_data() {
        QTest::addColumn<QStringList>(
            "choice"); // -platform, -display, QT_QPA_PLATFORM, DISPLAY, WAYLAND_DISPLAY
        QTest::addColumn<QString>("line");
        QTest::newRow("nothing set")
            << QStringList{"", "", "", "", ""}
            << "cannot connect to the display (neither DISPLAY nor WAYLAND_DISPLAY is set)";
        QTest::newRow("X display unreachable") << QStringList{"", "", "", ":42", ""}
                                               << "cannot connect to the X display ':42' (DISPLAY)";
        // -display outranks DISPLAY, so ':42' must not appear in the message.
        QTest::newRow("-display unreachable") << QStringList{"", ":7", "", ":42", ""}
                                              << "cannot connect to the X display ':7' (-display)";
        // Only xcb was asked for, so the Wayland display that is set does not count and is not
        // mentioned.
        QTest::newRow("xcb asked for, no DISPLAY")
            << QStringList{"", "", "xcb", "", "wayland-0"}
            << "cannot connect to the X display (DISPLAY is not set)";
        QTest::newRow("wayland asked for, none set")
            << QStringList{"wayland", "", "", ":1", ""}
            << "cannot connect to the Wayland display (WAYLAND_DISPLAY is not set)";
        // QT_QPA_PLATFORM may list several platforms separated by semicolons; both were possible
        // here, so both displays are named.
        QTest::newRow("either, both unreachable")
            << QStringList{"", "", "wayland;xcb", ":1", "wayland-1"}
            << "cannot connect to the display (DISPLAY ':1', WAYLAND_DISPLAY 'wayland-1')";
        // -platform outranks QT_QPA_PLATFORM: the xcb in the environment plays no part.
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
        // The five values are given by position, so the order of the row's strings must match the
        // order of the fields in DisplayChoice.
        const DisplayChoice c{s(0), s(1), s(2), s(3), s(4)};
        QCOMPARE(QString::fromStdString(CannotConnectMessage(c)), "dalvo-clock: " + line + "\n");
    }
};

// No GUI application is started, so the messages about a missing display can be tested on a
// machine that has none.
QTEST_GUILESS_MAIN(CommandLineTest)
#include "CommandLineTest.moc"
