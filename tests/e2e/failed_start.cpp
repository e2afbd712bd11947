// A program whose start-up fails, for the end-to-end test of the last-resort
// box: its window set is one window, and making it ends with an error. With
// the argument "shown" the window is on the screen when the error comes; with
// "none" no window of the program has been shown.
//
//   dc-failed-start shown|none

#include "platform/vcl/components/LayoutLoader.h"
#include "platform/vcl/components/TApplication.h"
#include "platform/vcl/components/TForm.h"
#include "platform/vcl/layout/Exceptions.h"

#include <cstdio>
#include <string>

namespace {

class TStartWindow : public vcl::TForm {
public:
    explicit TStartWindow(vcl::TComponent* owner) : TForm(owner, "TStartWindow", "StartWindow") {}
};
TStartWindow* StartWindow = nullptr;

const char* const kLayout = "object StartWindow: TStartWindow\n"
                            "  Caption = 'Failed Start'\n"
                            "  BorderStyle = bsSingle\n"
                            "  Position = poScreenCenter\n"
                            "  ClientWidth = 400\n"
                            "  ClientHeight = 300\n"
                            "end\n";

} // namespace

int main(int argc, char** argv) {
    const std::string mode = argc == 2 ? argv[1] : "";
    if (mode != "shown" && mode != "none") {
        std::fputs("usage: dc-failed-start shown|none\n", stderr);
        return 2;
    }
    vcl::SetLayoutSource([](const std::string&) { return std::string(kLayout); });
    vcl::TApplication application(argc, argv);
    application.SetTitle("Failed Start");
    return application.Run([&] {
        application.CreateForm(StartWindow);
        if (mode == "shown")
            StartWindow->Show();
        throw vcl::EComponentError("The window set could not be made");
    });
}
