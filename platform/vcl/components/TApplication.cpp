#include "platform/vcl/components/TApplication.h"

#include "platform/vcl/components/Dispatch.h"
#include "platform/vcl/components/TForm.h"
#include "platform/vcl/layout/Exceptions.h"

#include <cstdio>
#include <new>
#include <vector>

namespace vcl {

TApplication* Application = nullptr;

namespace {

// Cuts UTF-8 text to at most `n` bytes without splitting a character.
std::string Utf8Prefix(const std::string& s, size_t n) {
    if (s.size() <= n)
        return s;
    while (n > 0 && (static_cast<unsigned char>(s[n]) & 0xC0) == 0x80)
        --n;
    return s.substr(0, n);
}

} // namespace

TApplication::TApplication(int& argc, char** argv) : TComponent(nullptr) {
    Application = this;
    // The font configuration is not read ahead on a thread of its own: the
    // chooser first needs fonts at its first paint, after it has been handed
    // to the window manager, and reading them ahead put that work, and its
    // contention with the building of the application object, before the
    // window could be mapped.
    peer_ = MakeApplicationPeer(*this, argc, argv);
}

TApplication::~TApplication() {
    DestroyForms();
    Application = nullptr;
    peer_->Finished(exitCode_);
}

void TApplication::FinishWarmUp() {
    peer_->FinishWarmUp();
}

void TApplication::SetTitle(const std::string& t) {
    title_ = t;
    peer_->SetTitle(t);
}

int TApplication::Run(const std::function<void()>& createForms) {
    peer_->StartWarmUp();
    try {
        createForms();
    } catch (...) {
        const std::string text = LastResortText(std::current_exception(), peer_->ModuleName());
        FinishWarmUp();
        if (LastResortHook) {
            LastResortHook("Application Error", text);
        } else {
            std::fputs(text.c_str(), stderr);
            peer_->LastResortBox("Application Error", text);
        }
        DestroyForms();
        exitCode_ = 1;
        return exitCode_;
    }
    if (mainForm_)
        Dispatch(mainForm_, EventSource::Program, [this] { mainForm_->Show(); });
    while (!terminated_)
        HandleMessage();
    DestroyForms();
    exitCode_ = 0;
    return exitCode_;
}

void TApplication::Terminate() {
    // A second request before the loop has ended changes nothing.
    if (quitPosted_)
        return;
    quitPosted_ = true;
    peer_->PostQuit();
}

void TApplication::HandleMessage() {
    peer_->HandleMessage();
}

void TApplication::ProcessMessages() {
    peer_->ProcessMessages();
}

void TApplication::HandleException(std::exception_ptr e) noexcept {
    try {
        try {
            std::rethrow_exception(e);
        } catch (const Exception& ex) {
            ShowException(ex.Message());
        } catch (const std::bad_alloc&) {
            ShowException("Out of memory");
        } catch (const std::exception& ex) {
            ShowException(ex.what());
        } catch (...) {
            ShowException("Unknown error");
        }
    } catch (...) {
        // Showing the box failed as well; nothing more can be told.
    }
}

void TApplication::ShowException(const std::string& message) {
    const std::string text = Utf8Prefix(message, 255) + ".";
    const std::string caption = Utf8Prefix(title_, 63);
    FinishWarmUp();
    peer_->ErrorBox(caption, text, ErrorBoxHook);
}

std::vector<TForm*> TApplication::Forms() const {
    std::vector<TForm*> forms;
    for (TComponent* c : Components())
        if (auto* f = dynamic_cast<TForm*>(c))
            forms.push_back(f);
    return forms;
}

std::vector<TForm*> TApplication::DisableVisibleWindows(const TForm* except) {
    std::vector<TForm*> disabled;
    for (TForm* f : Forms()) {
        if (f != except && f->Visible() && f->Enabled()) {
            f->SetEnabled(false);
            disabled.push_back(f);
        }
    }
    return disabled;
}

void TApplication::EnableWindows(const std::vector<TForm*>& forms) {
    for (TForm* f : forms)
        f->SetEnabled(true);
}

void TApplication::DestroyForms() {
    for (TForm* f : Forms())
        f->Hide();
    while (!Components().empty())
        delete Components().back();
    mainForm_ = nullptr;
}

std::string LastResortText(const std::exception_ptr& e, const std::string& module) {
    std::string cls = "Exception", message = "Unknown error";
    const void* address = nullptr;
    try {
        std::rethrow_exception(e);
    } catch (const Exception& ex) {
        cls = ex.ClassName();
        message = ex.Message();
        address = &ex;
    } catch (const std::exception& ex) {
        message = ex.what();
        address = &ex;
    } catch (...) {
    }
    char addr[32];
    std::snprintf(addr, sizeof addr, "%p", address);
    const bool stop = !message.empty() && message.back() == '.';
    return "Exception " + cls + " in\nmodule " + module + " at " + addr + ".\n" + message +
           (stop ? "" : ".") + "\n";
}

} // namespace vcl
