/*
 * Queues Qt's messages while the application object is built, and words the line shown when the
 * display cannot be reached. A Qt message handler is a plain function with no user data, so the
 * constructor, Hold and the destructor share file-level state under one mutex. The constructor
 * prepares the line and installs Hold; a fatal message prints it and ends the process, otherwise
 * the destructor restores the old handler and replays the queue in order.
 */
#include "app/DisplayConnection.h"

#include <QString>
#include <QtGlobal>

#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <vector>

namespace {

std::string Env(const char* name) {
    const char* v = std::getenv(name);
    return v ? v : "";
}

// A message held back, with copies of its context's texts.
struct HeldMessage {
    QtMsgType type;
    std::string file, function, category;
    int line;
    QString text;
};

std::mutex mutex;
QtMessageHandler previous = nullptr;
std::vector<HeldMessage> held;
std::string fatalLine;

void Hold(QtMsgType type, const QMessageLogContext& context, const QString& text) {
    std::lock_guard lock(mutex);
    if (type == QtFatalMsg) {
        // The platform could not start; Qt would abort once this returns.
        std::fputs(fatalLine.c_str(), stderr);
        // _Exit skips static destructors and need not flush streams, so the line is pushed out
        // first. Messages queued so far are dropped.
        std::fflush(stderr);
        std::_Exit(1);
    }
    // The context's pointers may be null, and a std::string cannot be built from null.
    held.push_back({type, context.file ? context.file : "",
                    context.function ? context.function : "",
                    context.category ? context.category : "", context.line, text});
}

} // namespace

DisplayChoice DisplayChoiceFromEnvironment(std::string platformOption, std::string displayOption) {
    // Filled by position: all five fields are strings, so a swapped pair would still compile.
    return {std::move(platformOption), std::move(displayOption), Env("QT_QPA_PLATFORM"),
            Env("DISPLAY"), Env("WAYLAND_DISPLAY")};
}

std::string CannotConnectMessage(const DisplayChoice& c) {
    const std::string platform = !c.platformOption.empty() ? c.platformOption : c.qpaPlatform;
    // QT_QPA_PLATFORM may list several platforms to try in turn: "wayland;xcb".
    const bool x11 = platform.empty() || platform.find("xcb") != std::string::npos;
    const bool wayland = platform.find("wayland") != std::string::npos;
    // The first matching branch wins: "wayland;xcb" without -display names both variables, and
    // "offscreen" falls through to the last.
    std::string what;
    if (x11 && !c.displayOption.empty())
        what = "cannot connect to the X display '" + c.displayOption + "' (-display)";
    else if (platform.empty() && c.x11Display.empty() && c.waylandDisplay.empty())
        what = "cannot connect to the display (neither DISPLAY nor WAYLAND_DISPLAY is set)";
    else if (x11 && !wayland && c.x11Display.empty())
        what = "cannot connect to the X display (DISPLAY is not set)";
    else if (x11 && !wayland)
        what = "cannot connect to the X display '" + c.x11Display + "' (DISPLAY)";
    else if (wayland && !x11 && c.waylandDisplay.empty())
        what = "cannot connect to the Wayland display (WAYLAND_DISPLAY is not set)";
    else if (x11 || wayland)
        what = "cannot connect to the display (DISPLAY '" + c.x11Display + "', WAYLAND_DISPLAY '" +
               c.waylandDisplay + "')";
    else
        what = "cannot start the display platform '" + platform + "' (" +
               (c.platformOption.empty() ? "QT_QPA_PLATFORM" : "-platform") + ")";
    return "dalvo-clock: " + what + "\n";
}

DisplayConnection::DisplayConnection(DisplayChoice choice) {
    std::lock_guard lock(mutex);
    fatalLine = CannotConnectMessage(choice);
    held.clear();
    previous = qInstallMessageHandler(Hold);
}

DisplayConnection::~DisplayConnection() {
    std::vector<HeldMessage> messages;
    QtMessageHandler handler;
    {
        // The queue is taken out under the lock but replayed after its release, so the handler
        // runs without the mutex held.
        std::lock_guard lock(mutex);
        qInstallMessageHandler(previous);
        handler = previous;
        messages.swap(held);
    }
    for (const HeldMessage& m : messages) {
        // The context keeps bare pointers, so the strings in m must outlive the handler's call.
        const QMessageLogContext context(m.file.c_str(), m.line, m.function.c_str(),
                                         m.category.c_str());
        if (handler)
            handler(m.type, context, m.text);
    }
}
