#pragma once
// A bevelled panel with a centred one-line caption; it may hold controls.

#include "platform/vcl/components/TControl.h"

#include <memory>

namespace vcl {

class TPanel;
// Made by the back end (qt/PanelPeer.cpp): the widget that paints a panel.
std::unique_ptr<ControlPeer> MakePanelPeer(TPanel& panel);

class TPanel : public TControl {
public:
    explicit TPanel(TComponent* owner);
    TBevelCut BevelOuter() const { return outer_; }
    TBevelCut BevelInner() const { return inner_; }
    int BevelWidth() const { return bevelWidth_; }
    // How many times the panel has been drawn; a caption set to the text it
    // already holds draws nothing.
    int PaintCount() const { return Peer()->PaintCount(); }

protected:
    int CaptionWidth() const override;

private:
    TBevelCut outer_ = TBevelCut::bvRaised;
    TBevelCut inner_ = TBevelCut::bvNone;
    int bevelWidth_ = 1;
};

} // namespace vcl
