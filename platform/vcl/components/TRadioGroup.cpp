/*
 * Attaches the frame's peer, then sets its default size, 185 by 105.
 */
#include "platform/vcl/components/TRadioGroup.h"

namespace vcl {

TRadioGroup::TRadioGroup(TComponent* owner) : TControl(owner) {
    parentColor_ = true;
    AttachPeer(MakeRadioGroupPeer(*this));
    SetBounds(0, 0, 185, 105);
}

} // namespace vcl
