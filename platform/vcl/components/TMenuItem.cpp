#include "platform/vcl/components/TMenuItem.h"

#include "platform/vcl/components/Dispatch.h"
#include "platform/vcl/layout/Exceptions.h"

namespace vcl {

TMenuItem::TMenuItem(TComponent* owner) : TComponent(owner), peer_(MakeMenuItemPeer(*this)) {
    RegisterString("Caption", [this](const std::string& v) { SetCaption(v); });
    RegisterBool("Checked", [this](bool v) { SetChecked(v); });
    RegisterEvent("OnClick", OnClick);
}

// Items go before the menu that holds them, so the peer still takes its
// entry out of a living menu here.
TMenuItem::~TMenuItem() = default;

void TMenuItem::SetCaption(const std::string& c) {
    caption_ = c;
    peer_->Changed();
}

void TMenuItem::SetChecked(bool v) {
    checked_ = v;
    peer_->Changed();
}

void TMenuItem::InsertChild(TComponent* child) {
    auto* item = dynamic_cast<TMenuItem*>(child);
    if (!item)
        throw EReadError("a menu item holds only menu items");
    items_.push_back(item);
}

bool TMenuItem::Press() {
    return Dispatch(this, EventSource::User, [this] { Click(); });
}

void TMenuItem::Click() {
    if (OnClick)
        OnClick(this);
}

} // namespace vcl
