#pragma once
// The peer of a speed button: a widget that paints the button raised, or
// sunken while the mouse holds it down, with its caption or its folder
// glyph; a release over it, or Space or Enter while it has the focus, is a
// press of the button (Press, through the dispatch point).

#include "platform/vcl/qt/WidgetPeer.h"

namespace vcl {

class TSpeedButton;

class SpeedButtonPeer : public WidgetPeer {
public:
    explicit SpeedButtonPeer(TSpeedButton& button);
    void CaptionChanged(const std::string& caption) override;

private:
    // Whether the mouse holds the button down, over it.
    bool down_ = false;
};

} // namespace vcl
