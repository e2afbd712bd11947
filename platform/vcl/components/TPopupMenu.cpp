#include "platform/vcl/components/TPopupMenu.h"

#include "platform/vcl/components/TMenuItem.h"
#include "platform/vcl/layout/Exceptions.h"
#include "platform/vcl/qt/QtGlue.h"

#include <QMenu>

namespace vcl {

TPopupMenu::TPopupMenu(TComponent* owner) : TComponent(owner) {
    menu_ = new QMenu;
    menu_->setPalette(ClassicPalette());
}

TPopupMenu::~TPopupMenu() {
    delete menu_;
}

void TPopupMenu::InsertChild(TComponent* child) {
    auto* item = dynamic_cast<TMenuItem*>(child);
    if (!item)
        throw EReadError("a pop-up menu holds only menu items");
    items_.push_back(item);
}

void TPopupMenu::Loaded() {
    for (TMenuItem* item : items_)
        item->AddTo(menu_);
}

void TPopupMenu::Popup(int x, int y) {
    menu_->popup(QPoint(x, y));
}

bool TPopupMenu::IsOpen() const {
    return menu_->isVisible();
}

void TPopupMenu::CloseMenu() {
    menu_->close();
}

} // namespace vcl
