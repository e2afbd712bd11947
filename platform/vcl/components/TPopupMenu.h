#pragma once
// A pop-up menu, opened on the right-button press over its window with its
// top-left corner at the pointer. The menu shows through its peer
// (PopupMenuPeer.h), which builds it from the items once they are read.

#include "platform/vcl/components/PopupMenuPeer.h"
#include "platform/vcl/components/TComponent.h"

#include <memory>

namespace vcl {

class TMenuItem;
class TPopupMenu;
// Made by the back end (qt/QtPopupMenuPeer.cpp).
std::unique_ptr<PopupMenuPeer> MakePopupMenuPeer(TPopupMenu& menu);

class TPopupMenu : public TComponent {
public:
    explicit TPopupMenu(TComponent* owner);
    ~TPopupMenu() override;
    const std::vector<TMenuItem*>& Items() const { return items_; }
    void InsertChild(TComponent* child) override;
    void Loaded() override;
    // Opens the menu at screen position x, y and returns at once.
    void Popup(int x, int y);
    bool IsOpen() const;
    void CloseMenu();
    PopupMenuPeer& Peer() const { return *peer_; }

private:
    std::vector<TMenuItem*> items_;
    std::unique_ptr<PopupMenuPeer> peer_;
};

} // namespace vcl
