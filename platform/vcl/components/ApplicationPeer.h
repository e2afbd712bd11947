#pragma once
// What the application object asks of the widget set: the toolkit's own
// application object, the delivery of messages, the posted request to end
// the program, the work begun at start-up on other threads (the window icon
// and the glyphs read ahead), and the boxes. The application keeps the rules
// (when the program ends, what a box says); its peer, made by the back end
// the program is linked with, does the rest.
//
// Lifetime: made first in the application's constructor, before any window,
// and gone last.

#include <functional>
#include <memory>
#include <string>

namespace vcl {

class TApplication;

class ApplicationPeer {
public:
    using BoxHook = std::function<void(const std::string&, const std::string&)>;

    virtual ~ApplicationPeer() = default;
    // The program's name as the desktop shows it.
    virtual void SetTitle(const std::string& title) = 0;
    // The file name of the running program.
    virtual std::string ModuleName() const = 0;
    // Starts reading ahead what the first windows show, once.
    virtual void StartWarmUp() = 0;
    // Waits for it and puts the window icon in place, once.
    virtual void FinishWarmUp() = 0;
    // Posts the request to end the program: the application's EndRequested
    // runs once the messages before it are delivered.
    virtual void PostQuit() = 0;
    // Delivers the next messages, waiting idle while there are none.
    virtual void HandleMessage() = 0;
    // Delivers what is waiting without waiting.
    virtual void ProcessMessages() = 0;
    // The standard error box, with the program's windows disabled while it
    // is open; `instead`, when set, is called with the caption and the text
    // in place of the box.
    virtual void ErrorBox(const std::string& caption, const std::string& text,
                          const BoxHook& instead) = 0;
    // The last-resort box of a start-up that failed.
    virtual void LastResortBox(const std::string& caption, const std::string& text) = 0;
    // The program is over: its windows are gone and the process is to end
    // with exitCode. A back end whose own teardown may not come back ends the
    // process here; otherwise it returns and the process ends as usual.
    virtual void Finished(int exitCode) = 0;
};

// Made by the back end (qt/ApplicationPeer.cpp).
std::unique_ptr<ApplicationPeer> MakeApplicationPeer(TApplication& application, int& argc,
                                                     char** argv);

} // namespace vcl
