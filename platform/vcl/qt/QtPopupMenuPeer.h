#pragma once
// The peer of a pop-up menu: a Qt menu in the classic colours, built from
// the menu's items once they are read.
//
// Lifetime: the Qt menu goes with the peer, after the items' entries.

#include "platform/vcl/components/PopupMenuPeer.h"

class QMenu;

namespace vcl {

class TPopupMenu;

class QtPopupMenuPeer : public PopupMenuPeer {
public:
    explicit QtPopupMenuPeer(TPopupMenu& menu);
    ~QtPopupMenuPeer() override;
    QtPopupMenuPeer(const QtPopupMenuPeer&) = delete;
    QtPopupMenuPeer& operator=(const QtPopupMenuPeer&) = delete;

    void Build() override;
    void Popup(int x, int y) override;
    bool IsOpen() const override;
    void Close() override;

    QMenu* Menu() const { return menu_; }

private:
    TPopupMenu& popup_;
    QMenu* menu_;
};

// The Qt menu that shows a pop-up menu, for a screen reader's tree.
QMenu* MenuOfPopup(const TPopupMenu& popup);

} // namespace vcl
