// Dalvo Clock: the entry. It reads the command line, names the application,
// creates the five windows once in their fixed order, and runs the message
// loop with the chooser as the main window.

#include "app/CommandLine.h"
#include "app/DisplayConnection.h"
#include "app/SessionBus.h"
#include "clock/ClockText.h"
#include "forms/WindowSet.h"
#include "platform/system/PulseFiles.h"
#include "platform/vcl/TApplication.h"

#include <cstdio>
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
    KeepToTheSessionBusThatIsThere();
    // Before any thread runs: libpulse reads the environment when the first sound opens.
    sys::keep_pulse_runtime_out_of_the_user_folders();
    std::optional<vcl::TApplication> application;
    {
        // Without a display the program ends here with one line and code 1.
        DisplayConnection display(DisplayChoiceFromEnvironment(cmd.platform, cmd.display));
        application.emplace(argc, argv);
    }
    // The regional settings are read once, before any window exists.
    clk::LoadProgramTimeSettings();
    application->SetTitle("Dalvo Clock");
    return application->Run([&] { CreateWindowSet(*application); });
}
