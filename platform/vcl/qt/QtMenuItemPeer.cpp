#include "platform/vcl/qt/QtMenuItemPeer.h"

#include "platform/vcl/components/TMenuItem.h"
#include "platform/vcl/qt/QtGlue.h"

#include <QMenu>

namespace vcl {

QtMenuItemPeer::QtMenuItemPeer(TMenuItem& item) : item_(item) {}

QtMenuItemPeer::~QtMenuItemPeer() {
    if (submenu_)
        delete submenu_;
    else
        delete action_;
}

void QtMenuItemPeer::Changed() {
    if (!action_)
        return;
    action_->setText(Q(item_.Caption()));
    // Only a checked item shows a mark; the box of an unchecked one is not drawn.
    action_->setCheckable(item_.Checked());
    action_->setChecked(item_.Checked());
}

void QtMenuItemPeer::AddTo(QMenu* menu) {
    if (item_.IsSeparator()) {
        action_ = menu->addSeparator();
        return;
    }
    if (!item_.Items().empty()) {
        submenu_ = new QMenu(Q(item_.Caption()));
        submenu_->setPalette(ClassicPalette());
        for (TMenuItem* child : item_.Items())
            static_cast<QtMenuItemPeer&>(child->Peer()).AddTo(submenu_);
        action_ = submenu_->menuAction();
        menu->addAction(action_);
    } else {
        action_ = menu->addAction(Q(item_.Caption()));
        QObject::connect(action_, &QAction::triggered, [this] {
            // Qt toggles a checkable action itself; the mark is the handler's.
            Changed();
            item_.Press();
        });
    }
    Changed();
}

QAction* ActionOfItem(const TMenuItem& item) {
    return static_cast<QtMenuItemPeer&>(item.Peer()).Action();
}

std::unique_ptr<MenuItemPeer> MakeMenuItemPeer(TMenuItem& item) {
    return std::make_unique<QtMenuItemPeer>(item);
}

} // namespace vcl
