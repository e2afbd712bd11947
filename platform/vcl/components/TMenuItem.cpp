#include "platform/vcl/components/TMenuItem.h"

#include "platform/vcl/components/Dispatch.h"
#include "platform/vcl/components/TApplication.h"
#include "platform/vcl/layout/Exceptions.h"
#include "platform/vcl/qt/QtGlue.h"

#include <QMenu>

namespace vcl {

TMenuItem::TMenuItem(TComponent* owner) : TComponent(owner) {
    RegisterString("Caption", [this](const std::string& v) { SetCaption(v); });
    RegisterBool("Checked", [this](bool v) { SetChecked(v); });
    RegisterEvent("OnClick", OnClick);
}

TMenuItem::~TMenuItem() {
    // Items go before the menu that holds them, so their actions still belong
    // to a living menu here.
    if (submenu_)
        delete submenu_;
    else
        delete action_;
}

void TMenuItem::SetCaption(const std::string& c) {
    caption_ = c;
    UpdateAction();
}

void TMenuItem::SetChecked(bool v) {
    checked_ = v;
    UpdateAction();
}

void TMenuItem::InsertChild(TComponent* child) {
    auto* item = dynamic_cast<TMenuItem*>(child);
    if (!item)
        throw EReadError("a menu item holds only menu items");
    items_.push_back(item);
}

bool TMenuItem::Press() {
    return Dispatch(this, EventSource::User, [this] { Click(); });
}

void TMenuItem::Click() {
    if (OnClick)
        OnClick(this);
}

void TMenuItem::UpdateAction() {
    if (!action_)
        return;
    action_->setText(Q(caption_));
    // Only a checked item shows a mark; the box of an unchecked one is not drawn.
    action_->setCheckable(checked_);
    action_->setChecked(checked_);
}

void TMenuItem::AddTo(QMenu* menu) {
    if (caption_ == "-") {
        action_ = menu->addSeparator();
        return;
    }
    if (!items_.empty()) {
        submenu_ = new QMenu(Q(caption_));
        submenu_->setPalette(ClassicPalette());
        for (TMenuItem* item : items_)
            item->AddTo(submenu_);
        action_ = submenu_->menuAction();
        menu->addAction(action_);
    } else {
        action_ = menu->addAction(Q(caption_));
        QObject::connect(action_, &QAction::triggered, [this] {
            // Qt toggles a checkable action itself; the mark is the handler's.
            UpdateAction();
            Press();
        });
    }
    UpdateAction();
}

} // namespace vcl
