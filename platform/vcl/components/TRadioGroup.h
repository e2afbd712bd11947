#pragma once
// A captioned frame. Here it holds no buttons of its own: it is drawn behind
// radio buttons that belong to the window, and takes no focus.

#include "platform/vcl/components/TControl.h"

#include <memory>

namespace vcl {

class TRadioGroup;
// Made by the back end (qt/RadioGroupPeer.cpp): the widget that paints the
// frame and its caption.
std::unique_ptr<ControlPeer> MakeRadioGroupPeer(TRadioGroup& group);

class TRadioGroup : public TControl {
public:
    explicit TRadioGroup(TComponent* owner);
};

} // namespace vcl
