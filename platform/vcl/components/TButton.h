#pragma once
// A push button. A click first copies the button's ModalResult to its
// window, then runs OnClick.

#include "platform/vcl/components/TControl.h"

class QPushButton;

namespace vcl {

class TButton : public TControl {
public:
    explicit TButton(TComponent* owner);
    TModalResult ModalResult() const { return modalResult_; }
    void SetModalResult(TModalResult r) { modalResult_ = r; }
    bool IsDefault() const override { return default_; }
    bool CanFocus() const override { return Visible() && Enabled(); }
    bool Accelerate() override;
    // What a click does, by mouse, key or accelerator.
    virtual void Click();
    TNotifyEvent OnClick;

protected:
    // For kinds of button that draw their own face; the control owns it.
    TButton(TComponent* owner, QPushButton* button);
    void CaptionChanged() override;
    QPushButton* button_;
    TModalResult modalResult_ = mrNone;
    bool default_ = false;
};

} // namespace vcl
