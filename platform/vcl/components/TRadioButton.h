#pragma once
// A radio button. Radio buttons with one parent form an exclusive set:
// checking one unchecks the others, then runs its OnClick; unchecking runs
// nothing; setting the state it already has does nothing. Only a checked
// radio button is a tab stop.

#include "platform/vcl/components/TControl.h"

#include <memory>

namespace vcl {

class TRadioButton;
// Made by the back end (qt/RadioButtonPeer.cpp): the widget that shows a
// radio button checked or not, and hands a click to it through the dispatch
// point.
std::unique_ptr<ControlPeer> MakeRadioButtonPeer(TRadioButton& button);

class TRadioButton : public TControl {
public:
    explicit TRadioButton(TComponent* owner);
    bool Checked() const { return checked_; }
    void SetChecked(bool v);
    bool CanFocus() const override { return checked_ && Visible() && Enabled(); }
    bool Accelerate() override;
    TNotifyEvent OnClick;

private:
    bool checked_ = false;
};

} // namespace vcl
