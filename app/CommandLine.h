#pragma once
// The program's command line. Of its own the program takes only --help and
// --version, the two every desktop program answers, and the sound files to
// play (PlayerFiles.h): local paths and file:// URIs, as a desktop entry's
// %F hands them over. Every option Qt's application object understands
// (-platform, -display, -style and the rest) is left in place for Qt to
// take. Anything else is a usage error: an unknown option, a URI of another
// scheme or of another computer.
//
// An argument is a URI when it begins with a scheme and a colon ("file:",
// "http:"); any other argument that does not begin with "-" is a path, and
// after "--" every argument is one. A relative path is made absolute against
// the current folder here, since the files may be handed to a program
// running in another folder. Whether a file exists and can be played is the
// player's question, not the command line's.
//
// The command line is read before the application object exists, so --help
// and --version answer without a display.

#include <string>
#include <vector>

struct CommandLine {
    enum class Action { Run, Help, Version, Usage };
    Action action = Action::Run;
    // What was wrong, for Action::Usage: "unknown option '--frob'".
    std::string problem;
    // The values of Qt's -platform and -display, when given, so that a
    // platform that cannot start can be named.
    std::string platform;
    std::string display;
    // The files to play, as absolute local paths, in their order.
    std::vector<std::string> files;
};

CommandLine ParseCommandLine(int argc, const char* const* argv);

// The texts the program prints: the help on standard output, the short usage
// after a usage error on standard error, and the version line.
std::string HelpText();
std::string UsageText();
std::string VersionText();
