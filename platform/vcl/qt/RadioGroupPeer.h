#pragma once
// The peer of a radio group: a widget that paints an etched frame with the
// group's caption set into its top edge, and takes no focus. Painted rather
// than a Qt group box: a group box measures its title as soon as it is set,
// and the frame needs its font only when it is drawn.

#include "platform/vcl/qt/WidgetPeer.h"

namespace vcl {

class TRadioGroup;

class RadioGroupPeer : public WidgetPeer {
public:
    explicit RadioGroupPeer(TRadioGroup& group);
    void CaptionChanged(const std::string& caption) override;
};

} // namespace vcl
