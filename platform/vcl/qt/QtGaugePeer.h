#pragma once
// The peer of a progress gauge: a paint box that copies the gauge's kept
// picture (GaugePicture, composed off-screen, so it never flickers) in one
// step, repaints only the pixels a new percentage changes, shows the gauge's
// tooltip and hands the left button's presses, drags and releases and the
// Left and Right arrow keys to the gauge.
//
// Lifetime: the paint box and the picture go with the peer.

#include "platform/vcl/components/GaugePeer.h"
#include "platform/vcl/qt/WidgetPeer.h"

#include <memory>

namespace vcl {

class GaugePicture;
class TGauge;
struct GaugeLook;

class QtGaugePeer : public WidgetPeer, public GaugePeer {
public:
    explicit QtGaugePeer(TGauge& gauge);
    ~QtGaugePeer() override;

    void RepaintNow() override;
    void RepaintChange() override;
    void LayOutPercentages() override;
    void PercentChanged() override;
    void HintChanged() override;
    bool HintShown() const override;
    bool Showing() const override;
    int PaintCount() const override { return paints_; }

private:
    // What the picture shows besides the percentage.
    GaugeLook Look() const;

    TGauge& gauge_;
    std::unique_ptr<GaugePicture> picture_;
    int paints_ = 0;
};

} // namespace vcl
