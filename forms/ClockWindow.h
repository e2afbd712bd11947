#pragma once
// What the two clock windows share: the pop-up menu's items that name the
// same thing in both designs and their handlers, the end of the program when
// a clock window closes, and the two toggles that reshape the window. Each
// design derives from it, binds its own controls and names its own handlers,
// which are one line over what is here and over the shared sound player.

#include "platform/vcl/components/TForm.h"
#include "platform/vcl/components/TMenuItem.h"

#include <string>

class TClockWindow : public vcl::TForm {
public:
    vcl::TMenuItem* Options1;
    vcl::TMenuItem* Options2;
    vcl::TMenuItem* About1;
    vcl::TMenuItem* ReadMe1;
    vcl::TMenuItem* N1;

    void FormClose(vcl::TObject* Sender, vcl::TCloseAction& Action);
    void Options1Click(vcl::TObject* Sender);
    void About1Click(vcl::TObject* Sender);
    void ReadMe1Click(vcl::TObject* Sender);

protected:
    TClockWindow(vcl::TComponent* owner, std::string className, std::string layout);

    // Flips `item`'s check mark; setting it makes the window `width` wider
    // and `height` taller, removing it takes the same off again. The window
    // keeps its place and its controls theirs.
    void ToggleSize(vcl::TMenuItem& item, int width, int height);
    // Flips `item`'s check mark and with it the caption bar and border: the
    // window's height changes by the title bar's 21 pixels and its width by
    // `width`.
    void ToggleTitleBar(vcl::TMenuItem& item, int width);

private:
    // Height first, then width, as both toggles change them.
    void Grow(int width, int height);
};
