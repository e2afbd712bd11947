#pragma once
// The program's command line. Of its own the program takes only --help and
// --version, the two every desktop program answers; every option Qt's
// application object understands (-platform, -display, -style and the rest)
// is left in place for Qt to take. Anything else is a usage error.
//
// The command line is read before the application object exists, so --help
// and --version answer without a display.

#include <string>

struct CommandLine {
    enum class Action { Run, Help, Version, Usage };
    Action action = Action::Run;
    // What was wrong, for Action::Usage: "unknown option '--frob'".
    std::string problem;
    // The values of Qt's -platform and -display, when given, so that a
    // platform that cannot start can be named.
    std::string platform;
    std::string display;
};

CommandLine ParseCommandLine(int argc, const char* const* argv);

// The texts the program prints: the help on standard output, the short usage
// after a usage error on standard error, and the version line.
std::string HelpText();
std::string UsageText();
std::string VersionText();
