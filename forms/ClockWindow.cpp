/*
 * Implements what both clock designs share: common menu handlers, the end of the program on
 * closing, and the toggles that resize the window. Both toggles take their direction from the menu
 * item's check mark and apply it through Grow.
 */
#include "forms/ClockWindow.h"

#include "forms/Dcabout.h"
#include "forms/Dcreadme.h"
#include "forms/Options.h"
#include "platform/vcl/components/TApplication.h"

#include <utility>

namespace {
constexpr int kTitleBarHeight = 21;
}

// Runs before the derived constructor's body, so the shared names are registered ahead of the
// design's own.
TClockWindow::TClockWindow(vcl::TComponent* owner, std::string className, std::string layout)
    : TForm(owner, std::move(className), std::move(layout)) {
    Member("Options1", Options1);
    Member("Options2", Options2);
    Member("About1", About1);
    Member("ReadMe1", ReadMe1);
    Member("N1", N1);
    Handler("FormClose", &TClockWindow::FormClose);
    Handler("Options1Click", &TClockWindow::Options1Click);
    Handler("About1Click", &TClockWindow::About1Click);
    Handler("ReadMe1Click", &TClockWindow::ReadMe1Click);
}

void TClockWindow::FormClose(vcl::TObject*, vcl::TCloseAction&) {
    // The close action is left as the window set it, so the window is hidden
    // as well.
    vcl::Application->Terminate();
}

void TClockWindow::Options1Click(vcl::TObject*) {
    // Hides rather than closes, because FormClose would end the program.
    Hide();
    FrmOpts->Show();
}

void TClockWindow::About1Click(vcl::TObject*) {
    AboutBox->ShowModal();
}

void TClockWindow::ReadMe1Click(vcl::TObject*) {
    ReadMe->Show();
}

// The check mark is the only record of the state, so it must agree with the window's size from the
// start. With a width of 98, an unchecked item gives +98 and a checked one -98.
void TClockWindow::ToggleSize(vcl::TMenuItem& item, int width, int height) {
    const int step = item.Checked() ? -1 : 1;
    item.SetChecked(step > 0);
    Grow(step * width, step * height);
}

void TClockWindow::ToggleTitleBar(vcl::TMenuItem& item, int width) {
    const int step = item.Checked() ? -1 : 1;
    item.SetChecked(step > 0);
    SetBorderStyle(step > 0 ? vcl::TBorderStyle::bsSingle : vcl::TBorderStyle::bsNone);
    Grow(step * width, step * kTitleBarHeight);
}

// A step of 0 skips the setter, so that dimension is not set again.
void TClockWindow::Grow(int width, int height) {
    if (height != 0)
        SetHeight(Height() + height);
    if (width != 0)
        SetWidth(Width() + width);
}
