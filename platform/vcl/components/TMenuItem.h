#pragma once
// One item of a pop-up menu: a caption with its '&' accelerator, a check
// mark, a handler, and items of its own that make it a submenu. A caption
// of "-" is a separator line. The menu never changes a check mark by itself.
// The item shows through its peer (MenuItemPeer.h).

#include "platform/vcl/components/MenuItemPeer.h"
#include "platform/vcl/components/TComponent.h"

#include <memory>

namespace vcl {

class TMenuItem;
// Made by the back end (qt/QtMenuItemPeer.cpp): the entry that shows an item
// in its menu and hands the user's choice to Click through the dispatch point.
std::unique_ptr<MenuItemPeer> MakeMenuItemPeer(TMenuItem& item);

class TMenuItem : public TComponent {
public:
    explicit TMenuItem(TComponent* owner);
    ~TMenuItem() override;
    const std::string& Caption() const { return caption_; }
    void SetCaption(const std::string& c);
    bool Checked() const { return checked_; }
    void SetChecked(bool v);
    // A separator line rather than an entry to choose.
    bool IsSeparator() const { return caption_ == "-"; }
    const std::vector<TMenuItem*>& Items() const { return items_; }
    void InsertChild(TComponent* child) override;
    // Chooses the item, as a click on it in its menu does: through the
    // dispatch point, so it does nothing while the window is disabled and the
    // handler's errors go to the error box. False when the window refused it.
    bool Press();
    TNotifyEvent OnClick;

    MenuItemPeer& Peer() const { return *peer_; }

private:
    // Runs OnClick; only inside the dispatch point.
    void Click();
    std::string caption_;
    bool checked_ = false;
    std::vector<TMenuItem*> items_;
    std::unique_ptr<MenuItemPeer> peer_;
};

} // namespace vcl
