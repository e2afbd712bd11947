/*
 * Walks the arguments once and sorts each into a file to play, a switch of the program's own, or
 * an option left for Qt. ParseCommandLine tests for files first, then for its own switches, and
 * last looks the name up in the Qt table; an argument that no step claims ends the walk as a usage
 * error. Files become local paths, through the URI service when they start with a scheme and
 * through AbsolutePath otherwise. The three text functions just build strings and leave the
 * printing to the caller.
 */
#include "app/CommandLine.h"

#include "platform/vcl/services/FileUri.h"

#include <cctype>
#include <filesystem>
#include <optional>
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

// The pointer leads into the constant table, so it stays valid for the whole run. Null means the
// name is unknown, which the caller turns into a usage error.
const QtOption* FindQtOption(std::string_view name) {
    for (const QtOption& o : kQtOptions)
        if (o.name == name)
            return &o;
    return nullptr;
}

// "qmljsdebugger" stands in this list but not in the option table, so it passes as
// -qmljsdebugger=VALUE and is refused without the equals sign.
bool TakesJoinedValue(std::string_view name) {
    for (std::string_view n : kJoinedValue)
        if (n == name)
            return true;
    return false;
}

// "scheme:" at the start, as RFC 3986 writes a scheme: a letter, then
// letters, digits, "+", "-" and ".".
bool HasUriScheme(std::string_view arg) {
    // The cast matters: isalpha is undefined for a negative char, which a UTF-8 byte can be.
    // Because a letter must come first, "./a:b.wav" is a path while "a:b.wav" counts as a URI.
    if (arg.empty() || !std::isalpha(static_cast<unsigned char>(arg[0])))
        return false;
    for (std::size_t i = 1; i < arg.size(); ++i) {
        const auto c = static_cast<unsigned char>(arg[i]);
        if (c == ':')
            return true;
        if (!std::isalnum(c) && c != '+' && c != '-' && c != '.')
            return false;
    }
    return false;
}

// The path relative to the current folder, made absolute; "." steps are
// dropped, ".." ones kept, since a link may stand before them.
std::string AbsolutePath(std::string_view arg) {
    const std::filesystem::path given{std::string(arg)};
    std::filesystem::path full;
    if (given.is_absolute()) {
        full = given;
    } else {
        // With an error_code, current_path gives an empty path on failure instead of throwing. In
        // /home/u, "./a/../b.wav" becomes "/home/u/a/../b.wav".
        std::error_code ec;
        full = std::filesystem::current_path(ec);
        for (const auto& part : given)
            if (part != ".")
                full /= part;
    }
    return full.string();
}

} // namespace

CommandLine ParseCommandLine(int argc, const char* const* argv) {
    CommandLine cmd;
    bool help = false, version = false, onlyFiles = false;
    // Drops the files gathered so far but keeps platform and display. The lambda returns a copy of
    // cmd, so a caller can return its result directly.
    auto usage = [&cmd](std::string problem) {
        cmd.action = CommandLine::Action::Usage;
        cmd.problem = std::move(problem);
        cmd.files.clear();
        return cmd;
    };
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        // A lone "-" is not an option, and before "--" it is not a file either, so it falls
        // through to the unexpected-argument error; after "--" it names a file. An empty argument
        // is refused in both cases.
        const bool isOption = !onlyFiles && arg.size() >= 2 && arg[0] == '-';
        if (!isOption && !arg.empty() && (onlyFiles || arg != "-")) {
            if (HasUriScheme(arg)) {
                std::string problem;
                const std::optional<std::string> path =
                    vcl::LocalPathOfUri(std::string(arg), problem);
                if (!path)
                    return usage("cannot open '" + std::string(arg) + "': " + problem);
                cmd.files.push_back(*path);
            } else {
                cmd.files.push_back(AbsolutePath(arg));
            }
            continue;
        }
        if (arg == "--" && !onlyFiles) {
            onlyFiles = true;
            continue;
        }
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
        std::string_view name = arg.substr(arg[1] == '-' ? 2 : 1);
        // Tested before the table lookup, which knows bare names only: "-style=fusion" splits at
        // index 5 and passes, "-platform=xcb" is refused.
        if (const auto eq = name.find('='); eq != std::string_view::npos) {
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
        // Stepping i past the value keeps it from being read as an argument: in "-title --help"
        // the second word is the title. A repeated option overwrites the earlier value.
        const std::string value = argv[++i];
        if (name == "platform")
            cmd.platform = value;
        else if (name == "display")
            cmd.display = value;
    }
    // Decided after the loop, so a bad argument anywhere beats --help, and --help beats --version
    // in either order.
    if (help)
        cmd.action = CommandLine::Action::Help;
    else if (version)
        cmd.action = CommandLine::Action::Version;
    return cmd;
}

std::string HelpText() {
    return "Usage: dalvo-clock [OPTION]... [FILE|URI]...\n"
           "A small desktop clock in two picture designs, with a MIDI and WAV player.\n"
           "\n"
           "  -h, --help     show this help and exit\n"
           "      --version  show the version and exit\n"
           "\n"
           "A sound file given by its path or as a file:// URI plays in the player of\n"
           "the first clock window shown; the player takes one file at a time. Started\n"
           "while it already runs in the session, the program hands the file to the\n"
           "running one and ends.\n"
           "\n"
           "Qt's own options are understood too, among them -platform NAME,\n"
           "-display DISPLAY and -style STYLE.\n"
           "\n"
           "The read-me files Intro.Txt, Instruct.Txt and Contact.Txt are read from the\n"
           "folder the program is started in; the regional settings and the sound bank\n"
           "from $XDG_CONFIG_HOME/dalvo-clock/profile.ini. See dalvo-clock(1).\n";
}

std::string UsageText() {
    return "Usage: dalvo-clock [--help] [--version] [Qt options] [FILE|URI]...\n"
           "Try 'dalvo-clock --help' for more information.\n";
}

std::string VersionText() {
    return std::string("dalvo-clock ") + DC_VERSION + "\n";
}
