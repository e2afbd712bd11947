// Dalvo Clock: the entry. It names the application, creates the five windows
// once in their fixed order, and runs the message loop with the chooser as
// the main window.

#include "forms/ClockText.h"
#include "forms/WindowSet.h"
#include "platform/vcl/TApplication.h"

int main(int argc, char** argv) {
    vcl::TApplication application(argc, argv);
    // The regional settings are read once, before any window exists.
    LoadProgramTimeSettings();
    application.SetTitle("Dalvo Clock");
    return application.Run([&] { CreateWindowSet(application); });
}
