#pragma once
// One item of a pop-up menu: a caption with its '&' accelerator, a check
// mark, a handler, and items of its own that make it a submenu. A caption
// of "-" is a separator line. The menu never changes a check mark by itself.

#include "platform/vcl/components/TComponent.h"

class QAction;
class QMenu;

namespace vcl {

class TMenuItem : public TComponent {
public:
    explicit TMenuItem(TComponent* owner);
    ~TMenuItem() override;
    const std::string& Caption() const { return caption_; }
    void SetCaption(const std::string& c);
    bool Checked() const { return checked_; }
    void SetChecked(bool v);
    const std::vector<TMenuItem*>& Items() const { return items_; }
    void InsertChild(TComponent* child) override;
    // Chooses the item, as a click on it in its menu does: through the
    // dispatch point, so it does nothing while the window is disabled and the
    // handler's errors go to the error box. False when the window refused it.
    bool Press();
    TNotifyEvent OnClick;

    // Adds the item (and its submenu) to a Qt menu; the menu builds itself
    // from its items once they have all been read.
    void AddTo(QMenu* menu);
    // The Qt action the user chooses once the item is in its menu.
    QAction* Action() const { return action_; }

private:
    // Runs OnClick; only inside the dispatch point.
    void Click();
    void UpdateAction();
    std::string caption_;
    bool checked_ = false;
    std::vector<TMenuItem*> items_;
    QAction* action_ = nullptr;
    QMenu* submenu_ = nullptr;
};

} // namespace vcl
