#pragma once
// The peer of a radio button: a Qt radio button that shows whether the
// button is checked, takes the focus only while it is, shows the caption
// with its accelerator underlined, and hands a click to the button through
// the dispatch point, which checks it and gives it the focus.

#include "platform/vcl/qt/WidgetPeer.h"

namespace vcl {

class TRadioButton;

class RadioButtonPeer : public WidgetPeer {
public:
    explicit RadioButtonPeer(TRadioButton& button);
    void CaptionChanged(const std::string& caption) override;
    void Repaint() override;

private:
    TRadioButton& button_;
};

} // namespace vcl
