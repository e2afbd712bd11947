#pragma once
// What the program says when it has no display to show its windows on.
//
// Qt connects to the display while its application object is built, and
// when it cannot, it prints several lines about platform plug-ins and
// aborts. While a DisplayConnection exists, Qt's messages are held back; a
// fatal one (the platform could not start) is replaced by one line naming
// what is missing, and the program ends with exit code 1. When the object
// goes, the held-back messages are passed on to the handler that was there
// before. Only one may exist at a time; build the application object inside
// its lifetime.

#include <string>

// The display the program was asked to use: the -platform and -display
// options, when given, and the environment.
struct DisplayChoice {
    std::string platformOption;
    std::string displayOption;
    std::string qpaPlatform;    // QT_QPA_PLATFORM
    std::string x11Display;     // DISPLAY
    std::string waylandDisplay; // WAYLAND_DISPLAY
};

// Reads the environment's part of the choice.
DisplayChoice DisplayChoiceFromEnvironment(std::string platformOption, std::string displayOption);

// The one line (with its newline) said when the platform cannot start.
std::string CannotConnectMessage(const DisplayChoice& choice);

class DisplayConnection {
public:
    explicit DisplayConnection(DisplayChoice choice);
    ~DisplayConnection();
    DisplayConnection(const DisplayConnection&) = delete;
    DisplayConnection& operator=(const DisplayConnection&) = delete;
};
