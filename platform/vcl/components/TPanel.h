#pragma once
// A bevelled panel with a centred one-line caption; it may hold controls.

#include "platform/vcl/components/TControl.h"

namespace vcl {

class TPanel : public TControl {
public:
    explicit TPanel(TComponent* owner);
    TBevelCut BevelOuter() const { return outer_; }
    TBevelCut BevelInner() const { return inner_; }
    int PaintCount() const { return paints_; }

protected:
    void CaptionChanged() override;

private:
    TBevelCut outer_ = TBevelCut::bvRaised;
    TBevelCut inner_ = TBevelCut::bvNone;
    int bevelWidth_ = 1;
    int paints_ = 0;
};

} // namespace vcl
