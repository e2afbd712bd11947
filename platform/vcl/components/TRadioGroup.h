#pragma once
// A captioned frame. Here it holds no buttons of its own: it is drawn behind
// radio buttons that belong to the window, and takes no focus.

#include "platform/vcl/components/TControl.h"

namespace vcl {

class TRadioGroup : public TControl {
public:
    explicit TRadioGroup(TComponent* owner);

protected:
    void CaptionChanged() override;
};

} // namespace vcl
