/*
 * Turns a class name read from a layout into a new component. CreateComponent walks a fixed table
 * that pairs each name with an instance of the Make template, and calls the first match with the
 * owner it was given. A class becomes available to layouts by its row in this table, and needs a
 * constructor that takes the owner.
 */
#include "platform/vcl/components/ClassRegistry.h"

#include "platform/vcl/components/TBitBtn.h"
#include "platform/vcl/components/TButton.h"
#include "platform/vcl/components/TGauge.h"
#include "platform/vcl/components/TImage.h"
#include "platform/vcl/components/TLabel.h"
#include "platform/vcl/components/TMediaPlayer.h"
#include "platform/vcl/components/TMemo.h"
#include "platform/vcl/components/TMenuItem.h"
#include "platform/vcl/components/TOpenDialog.h"
#include "platform/vcl/components/TPanel.h"
#include "platform/vcl/components/TPopupMenu.h"
#include "platform/vcl/components/TRadioButton.h"
#include "platform/vcl/components/TRadioGroup.h"
#include "platform/vcl/components/TSpeedButton.h"
#include "platform/vcl/components/TTabbedNotebook.h"
#include "platform/vcl/components/TTimer.h"

namespace vcl {

namespace {
// One signature for every class, so the table can hold plain function pointers.
template <class T> TComponent* Make(TComponent* owner) {
    return new T(owner);
}
struct ClassEntry {
    const char* name;
    TComponent* (*create)(TComponent*);
};
// Every class a stored layout may name.
constexpr ClassEntry kClasses[] = {
    {"TBitBtn", Make<TBitBtn>},
    {"TButton", Make<TButton>},
    {"TGauge", Make<TGauge>},
    {"TImage", Make<TImage>},
    {"TLabel", Make<TLabel>},
    {"TMediaPlayer", Make<TMediaPlayer>},
    {"TMemo", Make<TMemo>},
    {"TMenuItem", Make<TMenuItem>},
    {"TOpenDialog", Make<TOpenDialog>},
    {"TPanel", Make<TPanel>},
    {"TPopupMenu", Make<TPopupMenu>},
    {"TRadioButton", Make<TRadioButton>},
    {"TRadioGroup", Make<TRadioGroup>},
    {"TSpeedButton", Make<TSpeedButton>},
    {"TTabPage", Make<TTabPage>},
    {"TTabbedNotebook", Make<TTabbedNotebook>},
    {"TTimer", Make<TTimer>},
};
} // namespace

// The comparison is exact, case included: "TButton" is found, "tbutton" falls through to nullptr,
// which the layout loader reports as an unknown class.
TComponent* CreateComponent(const std::string& className, TComponent* owner) {
    for (const auto& c : kClasses)
        if (className == c.name)
            return c.create(owner);
    return nullptr;
}

} // namespace vcl
