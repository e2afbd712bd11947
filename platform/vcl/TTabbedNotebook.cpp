/*
 * Gives a tabbed notebook its layout keys and turns away any child that is not a page; notebook
 * and page both attach a plain PaintBox as their widget.
 */
#include "platform/vcl/TTabbedNotebook.h"

#include "platform/vcl/Exceptions.h"
#include "platform/vcl/PaintBox.h"

namespace vcl {

TTabPage::TTabPage(TComponent* owner) : TControl(owner) {
    AttachWidget(new PaintBox);
}

TTabbedNotebook::TTabbedNotebook(TComponent* owner) : TControl(owner) {
    AttachWidget(new PaintBox);
    RegisterString("TabFont.Name", [this](const std::string& v) { tabFont_.Name = v; });
    RegisterInt("TabFont.Height", [this](int v) { tabFont_.Height = v; });
    RegisterProperty("TabFont.Color", [this](const LayoutValue& v, const LoadContext&) {
        tabFont_.Color = ColorFromIdent(v);
    });
    // The key is known, so a layout may name it, but its value is dropped.
    RegisterInt("TabsPerRow", [](int) {});
}

void TTabbedNotebook::InsertChild(TComponent* child) {
    if (!dynamic_cast<TTabPage*>(child))
        throw EReadError("a tabbed notebook holds only pages");
    TControl::InsertChild(child);
}

} // namespace vcl
