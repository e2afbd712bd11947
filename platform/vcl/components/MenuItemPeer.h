#pragma once
// What a menu item asks of the widget set: to show its caption and its
// check mark again once either has changed. The item keeps them and what
// choosing it does; its peer, made by the back end the program is linked
// with, puts the item in its menu when the menu is built and hands the
// user's choice back to the item through the dispatch point (Dispatch.h).
//
// Lifetime: the item owns its peer from its constructor on; items go before
// the menu that holds them, so a peer never outlives its menu.

namespace vcl {

class MenuItemPeer {
public:
    virtual ~MenuItemPeer() = default;
    // The item's caption or check mark has changed; the peer reads them.
    virtual void Changed() = 0;
};

} // namespace vcl
