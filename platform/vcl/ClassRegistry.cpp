/*
 * Creates a component from its class name by searching a constant table that pairs each name with
 * a function constructing that class. A class can be created by name only if it has a row there.
 */
#include "platform/vcl/ClassRegistry.h"

#include "platform/vcl/TBitBtn.h"
#include "platform/vcl/TButton.h"
#include "platform/vcl/TGauge.h"
#include "platform/vcl/TImage.h"
#include "platform/vcl/TLabel.h"
#include "platform/vcl/TMediaPlayer.h"
#include "platform/vcl/TMemo.h"
#include "platform/vcl/TMenuItem.h"
#include "platform/vcl/TOpenDialog.h"
#include "platform/vcl/TPanel.h"
#include "platform/vcl/TPopupMenu.h"
#include "platform/vcl/TRadioButton.h"
#include "platform/vcl/TRadioGroup.h"
#include "platform/vcl/TSpeedButton.h"
#include "platform/vcl/TTabbedNotebook.h"
#include "platform/vcl/TTimer.h"

namespace vcl {

namespace {
// Every instantiation has the same signature whatever T is, so its address fits the table's create
// pointer; T must be constructible from an owner pointer.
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

TComponent* CreateComponent(const std::string& className, TComponent* owner) {
    // The comparison is exact, letter case included: "TLabel" finds its row, while "tlabel"
    // matches none and runs off the end.
    for (const auto& c : kClasses)
        if (className == c.name)
            return c.create(owner);
    // An unknown name gives null rather than an exception, so callers must check before using the
    // result.
    return nullptr;
}

} // namespace vcl
