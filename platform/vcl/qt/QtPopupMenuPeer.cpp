/*
 * Fills one parentless Qt menu from a pop-up menu's items, each item's peer adding its own entry,
 * then shows, closes and hands out that menu.
 */
#include "platform/vcl/qt/QtPopupMenuPeer.h"

#include "platform/vcl/components/TMenuItem.h"
#include "platform/vcl/components/TPopupMenu.h"
#include "platform/vcl/qt/QtGlue.h"
#include "platform/vcl/qt/QtMenuItemPeer.h"

#include <QMenu>

namespace vcl {

QtPopupMenuPeer::QtPopupMenuPeer(TPopupMenu& menu) : popup_(menu), menu_(new QMenu) {
    menu_->setPalette(ClassicPalette());
}

QtPopupMenuPeer::~QtPopupMenuPeer() {
    delete menu_;
}

// Appends without clearing the menu first, so a second call would list the items twice.
void QtPopupMenuPeer::Build() {
    for (TMenuItem* item : popup_.Items())
        static_cast<QtMenuItemPeer&>(item->Peer()).AddTo(menu_);
}

// Takes screen coordinates and returns at once, without waiting for a choice.
void QtPopupMenuPeer::Popup(int x, int y) {
    menu_->popup(QPoint(x, y));
}

bool QtPopupMenuPeer::IsOpen() const {
    return menu_->isVisible();
}

void QtPopupMenuPeer::Close() {
    menu_->close();
}

std::unique_ptr<PopupMenuPeer> MakePopupMenuPeer(TPopupMenu& menu) {
    return std::make_unique<QtPopupMenuPeer>(menu);
}

QMenu* MenuOfPopup(const TPopupMenu& popup) {
    return static_cast<QtPopupMenuPeer&>(popup.Peer()).Menu();
}

} // namespace vcl
