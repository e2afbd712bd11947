/*
 * Gives a panel its peer and default size, and reads the bevel settings, which then decide how
 * much width is left for the caption.
 */
#include "platform/vcl/components/TPanel.h"

namespace vcl {

namespace {
TBevelCut BevelFrom(const LayoutValue& v) {
    return LookupIdent<TBevelCut>({{"bvNone", TBevelCut::bvNone},
                                   {"bvLowered", TBevelCut::bvLowered},
                                   {"bvRaised", TBevelCut::bvRaised}},
                                  v);
}
} // namespace

TPanel::TPanel(TComponent* owner) : TControl(owner) {
    AttachPeer(MakePanelPeer(*this));
    SetBounds(0, 0, 185, 41);
    RegisterProperty("BevelOuter",
                     [this](const LayoutValue& v, const LoadContext&) { outer_ = BevelFrom(v); });
    RegisterProperty("BevelInner",
                     [this](const LayoutValue& v, const LoadContext&) { inner_ = BevelFrom(v); });
    // Anything below 1 is stored as 1, so 0 and -3 both give 1.
    RegisterInt("BevelWidth", [this](int v) { bevelWidth_ = v < 1 ? 1 : v; });
}

int TPanel::CaptionWidth() const {
    // The caption lies inside the bevels.
    const int bevels = (outer_ != TBevelCut::bvNone) + (inner_ != TBevelCut::bvNone);
    // Each bevel takes its width from both sides: by default, 185 - 2 * 1 * 1 = 183.
    return Width() - 2 * bevels * bevelWidth_;
}

} // namespace vcl
