/*
 * Collects items as they are inserted and leaves the menu itself to the peer. The items must be in
 * place before Loaded, which has the peer build from them.
 */
#include "platform/vcl/components/TPopupMenu.h"

#include "platform/vcl/components/TMenuItem.h"
#include "platform/vcl/layout/Exceptions.h"

namespace vcl {

TPopupMenu::TPopupMenu(TComponent* owner) : TComponent(owner), peer_(MakePopupMenuPeer(*this)) {}

TPopupMenu::~TPopupMenu() = default;

void TPopupMenu::InsertChild(TComponent* child) {
    auto* item = dynamic_cast<TMenuItem*>(child);
    // A null child fails the cast too and is refused likewise.
    if (!item)
        throw EReadError("a pop-up menu holds only menu items");
    items_.push_back(item);
}

void TPopupMenu::Loaded() {
    peer_->Build();
}

void TPopupMenu::Popup(int x, int y) {
    peer_->Popup(x, y);
}

bool TPopupMenu::IsOpen() const {
    return peer_->IsOpen();
}

void TPopupMenu::CloseMenu() {
    peer_->Close();
}

} // namespace vcl
