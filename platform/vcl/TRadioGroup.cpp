/*
 * Shows a group box that takes no keyboard focus itself and whose title follows the control's
 * caption.
 */
#include "platform/vcl/TRadioGroup.h"

#include "platform/vcl/QtGlue.h"

#include <QGroupBox>

namespace vcl {

TRadioGroup::TRadioGroup(TComponent* owner) : TControl(owner) {
    auto* box = new QGroupBox;
    box->setFocusPolicy(Qt::NoFocus);
    AttachWidget(box);
    SetBounds(0, 0, 185, 105);
}

void TRadioGroup::CaptionChanged() {
    static_cast<QGroupBox*>(Widget())->setTitle(QtMnemonic(Caption()));
}

} // namespace vcl
