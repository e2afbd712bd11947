/*
 * Attaches a paint box as the memo's widget and registers its layout properties, of which
 * Lines.Text is kept as the text.
 */
#include "platform/vcl/TMemo.h"

#include "platform/vcl/PaintBox.h"

namespace vcl {

TMemo::TMemo(TComponent* owner) : TControl(owner) {
    AttachWidget(new PaintBox);
    RegisterBool("ReadOnly", [](bool) {});
    RegisterBool("WordWrap", [](bool) {});
    RegisterProperty("ScrollBars", [](const LayoutValue&, const LoadContext&) {});
    RegisterString("Lines.Text", [this](const std::string& v) { text_ = v; });
}

void TMemo::LoadFromFile(const std::string&) {}

} // namespace vcl
