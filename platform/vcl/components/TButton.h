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
    // A click on the button, by its widget, the desktop's accessibility
    // action or a test: it reaches Click through the dispatch point, so it
    // does nothing while the window is disabled and the handler's errors go
    // to the error box. False when the window refused it.
    bool Press();
    TNotifyEvent OnClick;

protected:
    // What a click does, by mouse, key or accelerator; run only inside the
    // dispatch point.
    virtual void Click();
    // For kinds of button that draw their own face; the control owns it.
    TButton(TComponent* owner, QPushButton* button);
    void CaptionChanged() override;
    QPushButton* button_;
    TModalResult modalResult_ = mrNone;
    bool default_ = false;
};

} // namespace vcl
