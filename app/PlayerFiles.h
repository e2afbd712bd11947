#pragma once
// The sound files the desktop asks the program to play: those on its command
// line and those a later start in the same session hands over
// (SessionInstance.h).
//
// A file goes to the player of the clock window shown last, while that
// window is on the screen: the window comes to the front, and the file opens
// in its player as if it had been chosen in the window's open dialog (a file
// that cannot be played gets the same error box) and plays. While no clock
// window is on the screen (before the first one is shown, or while the
// chooser is back), the file waits for the next clock window shown, and the
// window that is on the screen comes to the front. A later request replaces
// a file that waits.
//
// The player takes one file at a time: of several files asked for at once,
// the first plays and the others are refused with one box, after the first
// has been opened.
//
// A clock window is a window that takes files, one with an OnDropFile
// handler; the file is handed to that handler.
//
// Lifetime: made after the application object and gone before it; it
// follows the windows through the application's OnFormShow, which it owns
// while it exists.

#include <string>
#include <vector>

namespace vcl {
class TApplication;
class TForm;
} // namespace vcl

class PlayerFiles {
public:
    explicit PlayerFiles(vcl::TApplication& application);
    ~PlayerFiles();
    PlayerFiles(const PlayerFiles&) = delete;
    PlayerFiles& operator=(const PlayerFiles&) = delete;

    // Files (local paths) to play. None: the program's window on the screen
    // only comes to the front, as a start without files asks.
    void Request(const std::vector<std::string>& files);

    // The text of the box that refuses all files but the first.
    static std::string RefusalText(const std::vector<std::string>& refused);

private:
    void Shown(vcl::TForm& form);
    void HandTo(vcl::TForm& form);
    // The clock window shown last, when it is on the screen.
    vcl::TForm* ClockOnScreen() const;

    vcl::TApplication& application_;
    vcl::TForm* shownLast_ = nullptr;
    std::vector<std::string> waiting_;
};
