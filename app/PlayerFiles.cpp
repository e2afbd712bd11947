#include "app/PlayerFiles.h"

#include "platform/vcl/components/Dispatch.h"
#include "platform/vcl/components/TApplication.h"
#include "platform/vcl/components/TForm.h"

#include <filesystem>

PlayerFiles::PlayerFiles(vcl::TApplication& application) : application_(application) {
    application_.OnFormShow = [this](vcl::TForm& form) { Shown(form); };
}

PlayerFiles::~PlayerFiles() {
    application_.OnFormShow = nullptr;
}

std::string PlayerFiles::RefusalText(const std::vector<std::string>& refused) {
    std::string names;
    for (const std::string& file : refused) {
        if (!names.empty())
            names += ", ";
        names += std::filesystem::path(file).filename().string();
    }
    return "The player plays one file at a time; not opened: " + names;
}

vcl::TForm* PlayerFiles::ClockOnScreen() const {
    if (!shownLast_ || !shownLast_->Visible())
        return nullptr;
    for (vcl::TForm* form : application_.Forms())
        if (form == shownLast_)
            return form;
    return nullptr;
}

void PlayerFiles::Request(const std::vector<std::string>& files) {
    vcl::TForm* clock = ClockOnScreen();
    if (!files.empty())
        waiting_ = files;
    if (clock && !waiting_.empty()) {
        HandTo(*clock);
        return;
    }
    if (clock) {
        clock->BringToFront();
        return;
    }
    // The chooser, or whatever else is on the screen, so the user sees that
    // the program heard; the file waits for the clock window.
    if (vcl::TForm* main = application_.MainForm(); main && main->Visible())
        main->BringToFront();
}

void PlayerFiles::Shown(vcl::TForm& form) {
    if (!form.OnDropFile)
        return;
    shownLast_ = &form;
    if (!waiting_.empty())
        HandTo(form);
}

void PlayerFiles::HandTo(vcl::TForm& form) {
    // Taken before anything runs: the open's error box runs a loop of its
    // own, in which the next request may come.
    const std::vector<std::string> files = std::move(waiting_);
    waiting_.clear();
    form.BringToFront();
    vcl::Dispatch(&form, vcl::EventSource::Program, [&form, &files] {
        if (form.OnDropFile)
            form.OnDropFile(&form, files.front());
    });
    if (files.size() > 1) {
        const std::vector<std::string> refused(files.begin() + 1, files.end());
        vcl::Dispatch(&form, vcl::EventSource::Program,
                      [this, &refused] { application_.ShowException(RefusalText(refused)); });
    }
}
