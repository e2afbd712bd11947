#pragma once
// A radio button. Radio buttons with one parent form an exclusive set:
// checking one unchecks the others, then runs its OnClick; unchecking runs
// nothing; setting the state it already has does nothing. Only a checked
// radio button is a tab stop.

#include "platform/vcl/components/TControl.h"

namespace vcl {

class TRadioButton : public TControl {
public:
    explicit TRadioButton(TComponent* owner);
    bool Checked() const { return checked_; }
    void SetChecked(bool v);
    bool CanFocus() const override { return checked_ && Visible() && Enabled(); }
    bool Accelerate() override;
    TNotifyEvent OnClick;

protected:
    void CaptionChanged() override;

private:
    bool checked_ = false;
};

} // namespace vcl
