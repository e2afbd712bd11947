#pragma once
// A pop-up menu, opened on the right-button press over its window with its
// top-left corner at the pointer.

#include "platform/vcl/components/TComponent.h"

#include <memory>

class QMenu;

namespace vcl {

class TMenuItem;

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
    // The Qt menu that shows it, for the Qt back end (a screen reader's tree).
    QMenu* Menu() const { return menu_; }

private:
    std::vector<TMenuItem*> items_;
    QMenu* menu_ = nullptr;
};

} // namespace vcl
