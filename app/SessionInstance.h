#pragma once
// One program a session. The first start takes the name
// org.dalvoclock.DalvoClock on the session bus and answers there as the
// desktop's applications do, with org.freedesktop.Application at
// /org/dalvoclock/DalvoClock: Open with file URIs asks it to play them,
// Activate to come to the front. A later start in the same session hands its
// files over that way (Activate when it has none) and ends.
//
// The bus is the arbiter when two start at once: the name goes to one of
// them, and the other hands over to it. A program that holds the name but
// does not answer within the time allowed (stopped, or hung) is left alone:
// the new start runs as a program of its own, without the name, as it would
// without a bus, and says so on standard error. When the holder goes away
// while it is asked (it was ending), the new start tries again to take the
// name.
//
// What the running program is asked comes to its handler on the UI thread,
// after the answer has gone, so a box that the files bring never keeps the
// asking start waiting. Only file URIs are taken; any other URI makes the
// call fail with org.freedesktop.DBus.Error.InvalidArgs, and nothing of it
// is taken.
//
// Lifetime: claimed after the application object (Qt's bus support needs
// it) and before the windows; the name is let go when the instance goes.

#include <functional>
#include <memory>
#include <string>
#include <vector>

class SessionInstance {
public:
    // Files as absolute local paths; none for Activate.
    using FilesHandler = std::function<void(const std::vector<std::string>& files)>;
    enum class Outcome { First, HandedOver, Alone };
    struct Claim {
        Outcome outcome = Outcome::Alone;
        // For First: the program's presence on the bus, kept while it runs.
        std::unique_ptr<SessionInstance> instance;
        // For Alone with a bus there: why the files were not handed over.
        std::string note;
    };

    static constexpr const char* kBusName = "org.dalvoclock.DalvoClock";
    static constexpr const char* kObjectPath = "/org/dalvoclock/DalvoClock";
    // How long a later start waits for the running program's answer.
    static constexpr int kAnswerTimeoutMs = 10000;

    // Takes the name for this program, or hands `files` to the program that
    // holds it. Without a session bus: Alone, with no note.
    static Claim ClaimSession(const std::vector<std::string>& files, FilesHandler onFiles,
                              int answerTimeoutMs = kAnswerTimeoutMs);
    ~SessionInstance();
    SessionInstance(const SessionInstance&) = delete;
    SessionInstance& operator=(const SessionInstance&) = delete;

    struct Impl;

private:
    explicit SessionInstance(std::unique_ptr<Impl> impl);
    std::unique_ptr<Impl> impl_;
};
