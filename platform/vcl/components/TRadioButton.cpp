#include "platform/vcl/components/TRadioButton.h"

namespace vcl {

TRadioButton::TRadioButton(TComponent* owner) : TControl(owner) {
    parentColor_ = true;
    AttachPeer(MakeRadioButtonPeer(*this));
    SetBounds(0, 0, 113, 17);
    RegisterBool("Checked", [this](bool v) { SetChecked(v); });
    RegisterEvent("OnClick", OnClick);
}

void TRadioButton::SetChecked(bool v) {
    if (v == checked_)
        return;
    checked_ = v;
    Repaint();
    if (!v)
        return;
    if (Parent()) {
        for (TControl* sibling : Parent()->Controls())
            if (auto* rb = dynamic_cast<TRadioButton*>(sibling); rb && rb != this)
                rb->SetChecked(false);
    }
    if (OnClick)
        OnClick(this);
}

bool TRadioButton::Accelerate() {
    // The accelerator moves the focus to the button, and a radio button that
    // the keyboard gives the focus is checked by it, at once: a key typed
    // right after the accelerator finds the choice made and the focus here.
    SetChecked(true);
    SetFocus();
    return true;
}

} // namespace vcl
