#pragma once
// What a pop-up menu asks of the widget set: to build the menu from its
// items once they have all been read, to open it at a place on the screen
// and to close it. The pop-up menu keeps its items; its peer, made by the
// back end the program is linked with, shows them.
//
// Lifetime: the pop-up menu owns its peer from its constructor on; its
// items go before it.

namespace vcl {

class PopupMenuPeer {
public:
    virtual ~PopupMenuPeer() = default;
    // Puts each of the menu's items (and their submenus) in the menu, once.
    virtual void Build() = 0;
    // Opens the menu with its top-left corner at screen position x, y and
    // returns at once.
    virtual void Popup(int x, int y) = 0;
    virtual bool IsOpen() const = 0;
    virtual void Close() = 0;
};

} // namespace vcl
