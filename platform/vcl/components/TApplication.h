#pragma once
// The application object: the title, the windows it owns, the message loop,
// the request to end the program, and the standard error box.
//
// Every handler the loop delivers (click, menu item, timer tick, close,
// notification) and every OnCreate reaches the program through Dispatch()
// (Dispatch.h), which runs it inside Guard(): the program's errors go to the
// standard error box; no exception ever unwinds into Qt.
//
// The toolkit's side of it (its application object, the message delivery,
// the boxes) is the application's peer (ApplicationPeer.h).

#include "platform/vcl/components/ApplicationPeer.h"
#include "platform/vcl/components/TComponent.h"

#include <exception>
#include <functional>
#include <memory>

namespace vcl {

class TForm;

class TApplication : public TComponent {
public:
    TApplication(int& argc, char** argv);
    ~TApplication() override;

    const std::string& Title() const { return title_; }
    void SetTitle(const std::string& t);
    TForm* MainForm() const { return mainForm_; }
    bool Terminated() const { return terminated_; }

    // Creates a window into its global reference: the reference is set before
    // the window's layout is read, so its own OnCreate may use it. A failure
    // while the layout is read destroys the half-built window, empties the
    // reference and passes the error on.
    template <class T> void CreateForm(T*& ref) {
        T* form = new T(this);
        ref = form;
        try {
            form->Create();
        } catch (...) {
            ref = nullptr;
            delete form;
            throw;
        }
        if (!mainForm_)
            mainForm_ = form;
    }

    // Runs the program: `createForms` makes the windows, then the loop runs
    // with the main window shown. Returns the exit code: 0 after a normal end,
    // 1 after a start-up that failed while a layout was read.
    int Run(const std::function<void()>& createForms);
    // Posts the request to end the program and returns at once.
    void Terminate();
    // Delivers the next messages, waiting idle while there are none.
    void HandleMessage();
    // Waits for the work begun on other threads at start-up and puts its
    // results in place (the window icon); runs before the first window or
    // box is shown, and does nothing the second time.
    void FinishWarmUp();
    // Delivers what is waiting without waiting (for tests).
    void ProcessMessages();

    template <class F> void Guard(F&& f) noexcept {
        try {
            f();
        } catch (...) {
            HandleException(std::current_exception());
        }
    }
    void HandleException(std::exception_ptr e) noexcept;
    // The standard error box: the message with a full stop added.
    void ShowException(const std::string& message);

    // The program's visible, enabled windows are disabled while a box or a
    // modal window is open; these disable and re-enable them.
    std::vector<TForm*> DisableVisibleWindows(const TForm* except);
    void EnableWindows(const std::vector<TForm*>& forms);
    std::vector<TForm*> Forms() const;

    // Runs each time one of the program's windows goes from hidden to
    // shown, just after the handler that showed it has returned, while it is
    // still shown; for the code that follows the windows on the screen.
    std::function<void(TForm&)> OnFormShow;

    // Tests replace the boxes: each is called with the caption and the text
    // instead of showing a box.
    std::function<void(const std::string&, const std::string&)> ErrorBoxHook;
    std::function<void(const std::string&, const std::string&)> LastResortHook;

    // Tests run several programs in one process: this forgets an earlier
    // request to end the program.
    void ResetForTesting() {
        terminated_ = false;
        quitPosted_ = false;
    }

    // The end of the program: hides every window, then destroys them, the
    // last created first.
    void DestroyForms();

    ApplicationPeer& Peer() const { return *peer_; }
    // The peer tells that the posted request to end the program has come.
    void EndRequested() { terminated_ = true; }

private:
    std::unique_ptr<ApplicationPeer> peer_;
    std::string title_;
    TForm* mainForm_ = nullptr;
    bool terminated_ = false;
    bool quitPosted_ = false;
    // What Run returned; 0 for a program that ends before it runs.
    int exitCode_ = 0;
};

extern TApplication* Application;

// The text of the last-resort box for an error that ended the start-up.
std::string LastResortText(const std::exception_ptr& e, const std::string& module);

} // namespace vcl
