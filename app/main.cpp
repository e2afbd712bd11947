// Dalvo Clock: the entry. It reads the command line, hands its files to the
// program already running in the session if there is one, names the
// application, creates the five windows once in their fixed order, and runs
// the message loop with the chooser as the main window.

#include "app/CommandLine.h"
#include "app/DisplayConnection.h"
#include "app/PlayerFiles.h"
#include "app/SessionBus.h"
#include "app/SessionInstance.h"
#include "clock/ClockText.h"
#include "forms/WindowSet.h"
#include "platform/system/PulseFiles.h"
#include "platform/vcl/components/Dispatch.h"
#include "platform/vcl/components/TApplication.h"
#include "platform/vcl/services/MediaPlayersOnBus.h"

#include <cstdio>
#include <memory>
#include <optional>

int main(int argc, char** argv) {
    // --help and --version answer before anything of Qt starts, so they need
    // no display.
    const CommandLine cmd = ParseCommandLine(argc, argv);
    switch (cmd.action) {
    case CommandLine::Action::Help:
        std::fputs(HelpText().c_str(), stdout);
        return 0;
    case CommandLine::Action::Version:
        std::fputs(VersionText().c_str(), stdout);
        return 0;
    case CommandLine::Action::Usage:
        std::fprintf(stderr, "dalvo-clock: %s\n%s", cmd.problem.c_str(), UsageText().c_str());
        return 2;
    case CommandLine::Action::Run:
        break;
    }
    const bool sessionBus = KeepToTheSessionBusThatIsThere();
    // Before any thread runs: libpulse reads the environment when the first sound opens.
    sys::keep_pulse_runtime_out_of_the_user_folders();
    std::optional<vcl::TApplication> application;
    {
        // Without a display the program ends here with one line and code 1.
        DisplayConnection display(DisplayChoiceFromEnvironment(cmd.platform, cmd.display));
        application.emplace(argc, argv);
    }
    PlayerFiles playerFiles(*application);
    std::unique_ptr<SessionInstance> instance;
    if (sessionBus) {
        SessionInstance::Claim claim = SessionInstance::ClaimSession(
            cmd.files, [&playerFiles](const std::vector<std::string>& files) {
                vcl::Dispatch(vcl::Application, vcl::EventSource::Program,
                              [&] { playerFiles.Request(files); });
            });
        if (claim.outcome == SessionInstance::Outcome::HandedOver)
            return 0;
        if (!claim.note.empty())
            std::fprintf(stderr, "dalvo-clock: %s\n", claim.note.c_str());
        instance = std::move(claim.instance);
    }
    // The regional settings are read once, before any window exists.
    clk::LoadProgramTimeSettings();
    application->SetTitle("Dalvo Clock");
    // The files wait for the first clock window the user shows.
    playerFiles.Request(cmd.files);
    // The clock windows' players go on the session bus as their windows are
    // first shown.
    std::optional<vcl::MediaPlayersOnBus> mediaPlayers;
    return application->Run([&] {
        CreateWindowSet(*application);
        mediaPlayers.emplace(*application);
    });
}
