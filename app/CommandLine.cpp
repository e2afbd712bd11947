/*
 * Sorts the arguments into run, help, version or usage error before Qt parses them.
 * ParseCommandLine walks argv once and checks each argument against two tables, one of Qt option
 * names and one of names that may carry an equals sign. It only reads argv, so the same arguments
 * are still there for Qt afterwards. The first argument it cannot place ends the walk with a usage
 * error, while help and version are settled after the walk. The text functions return whole
 * strings and leave printing to the caller.
 */
#include "app/CommandLine.h"

#include <string_view>

namespace {

struct QtOption {
    std::string_view name; // without the leading dash
    bool takesValue;
};

// The options Qt's application objects and the X11 and Wayland platforms take
// from the command line. Qt accepts each with one dash or two; -style and
// -stylesheet also as -style=NAME.
constexpr QtOption kQtOptions[] = {
    {"platform", true},
    {"platformpluginpath", true},
    {"platformtheme", true},
    {"plugin", true},
    {"qwindowgeometry", true},
    {"qwindowicon", true},
    {"qwindowtitle", true},
    {"geometry", true},
    {"title", true},
    {"icon", true},
    {"session", true},
    {"display", true},
    {"name", true},
    {"style", true},
    {"stylesheet", true},
    {"reverse", false},
    {"widgetcount", false},
    {"nograb", false},
    {"dograb", false},
    {"sync", false},
    {"testability", false},
};

// Options whose value may also follow an equals sign.
constexpr std::string_view kJoinedValue[] = {"style", "stylesheet", "qmljsdebugger"};

const QtOption* FindQtOption(std::string_view name) {
    for (const QtOption& o : kQtOptions)
        if (o.name == name)
            return &o;
    return nullptr;
}

// qmljsdebugger stands in this list alone, so -qmljsdebugger=X passes while a bare -qmljsdebugger
// is an unknown option.
bool TakesJoinedValue(std::string_view name) {
    for (std::string_view n : kJoinedValue)
        if (n == name)
            return true;
    return false;
}

} // namespace

CommandLine ParseCommandLine(int argc, const char* const* argv) {
    CommandLine cmd;
    bool help = false, version = false;
    auto usage = [&cmd](std::string problem) {
        cmd.action = CommandLine::Action::Usage;
        cmd.problem = std::move(problem);
        return cmd;
    };
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        // Only noted here, so a bad argument further on still wins: "--help foo" is a usage error.
        if (arg == "--help" || arg == "-h") {
            help = true;
            continue;
        }
        if (arg == "--version") {
            version = true;
            continue;
        }
        if (arg.size() < 2 || arg[0] != '-')
            return usage("unexpected argument '" + std::string(arg) + "'");
        // Both -style and --style become "style". A bare "--" leaves an empty name, which matches
        // nothing and is reported as unknown.
        std::string_view name = arg.substr(arg[1] == '-' ? 2 : 1);
        if (const auto eq = name.find('='); eq != std::string_view::npos) {
            // -style=fusion passes and is not stored; -platform=xcb is refused, since platform is
            // not a joined name.
            if (!TakesJoinedValue(name.substr(0, eq)))
                return usage("unknown option '" + std::string(arg) + "'");
            continue;
        }
        const QtOption* option = FindQtOption(name);
        if (!option)
            return usage("unknown option '" + std::string(arg) + "'");
        if (!option->takesValue)
            continue;
        if (i + 1 >= argc)
            return usage("option '" + std::string(arg) + "' needs a value");
        // Stepping over the value keeps the loop from judging it: in "-title --help" the second
        // word is a title, not a request for help. A repeated -platform or -display keeps the last
        // value.
        const std::string value = argv[++i];
        if (name == "platform")
            cmd.platform = value;
        else if (name == "display")
            cmd.display = value;
    }
    // Help wins when both were given.
    if (help)
        cmd.action = CommandLine::Action::Help;
    else if (version)
        cmd.action = CommandLine::Action::Version;
    return cmd;
}

std::string HelpText() {
    return "Usage: dalvo-clock [OPTION]...\n"
           "A small desktop clock in two picture designs, with a MIDI and WAV player.\n"
           "\n"
           "  -h, --help     show this help and exit\n"
           "      --version  show the version and exit\n"
           "\n"
           "Qt's own options are understood too, among them -platform NAME,\n"
           "-display DISPLAY and -style STYLE.\n"
           "\n"
           "The read-me files Intro.Txt, Instruct.Txt and Contact.Txt are read from the\n"
           "folder the program is started in; the regional settings and the sound bank\n"
           "from $XDG_CONFIG_HOME/dalvo-clock/profile.ini. See dalvo-clock(1).\n";
}

std::string UsageText() {
    return "Usage: dalvo-clock [--help] [--version] [Qt options]\n"
           "Try 'dalvo-clock --help' for more information.\n";
}

std::string VersionText() {
    return std::string("dalvo-clock ") + DC_VERSION + "\n";
}
