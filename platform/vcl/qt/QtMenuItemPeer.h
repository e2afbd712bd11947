#pragma once
// The peer of a menu item: a Qt action in the Qt menu of the item's pop-up
// menu (a separator for "-", a submenu's own action for an item with items)
// that shows the caption and, only while the item is checked, its mark, and
// hands the user's choice to the item through the dispatch point.
//
// Lifetime: the action goes with the peer; the item owns the peer and goes
// before the menu that holds it.

#include "platform/vcl/components/MenuItemPeer.h"

class QAction;
class QMenu;

namespace vcl {

class TMenuItem;

class QtMenuItemPeer : public MenuItemPeer {
public:
    explicit QtMenuItemPeer(TMenuItem& item);
    ~QtMenuItemPeer() override;
    QtMenuItemPeer(const QtMenuItemPeer&) = delete;
    QtMenuItemPeer& operator=(const QtMenuItemPeer&) = delete;

    void Changed() override;
    // Adds the item, and its submenu, to `menu`.
    void AddTo(QMenu* menu);
    // The Qt action the user chooses once the item is in its menu.
    QAction* Action() const { return action_; }

private:
    TMenuItem& item_;
    QAction* action_ = nullptr;
    QMenu* submenu_ = nullptr;
};

// The Qt action of `item` once it is in its menu; nullptr before.
QAction* ActionOfItem(const TMenuItem& item);

} // namespace vcl
