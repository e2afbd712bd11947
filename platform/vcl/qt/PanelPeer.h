#pragma once
// The peer of a panel: a widget that paints the panel's face (its colour,
// its outer and inner bevels and its caption centred on one line) from the
// panel's state, whenever the panel asks for a repaint.

#include "platform/vcl/qt/WidgetPeer.h"

namespace vcl {

class TPanel;

class PanelPeer : public WidgetPeer {
public:
    explicit PanelPeer(TPanel& panel);
    void CaptionChanged(const std::string& caption) override;
    int PaintCount() const override { return paints_; }

private:
    int paints_ = 0;
};

} // namespace vcl
