#include "platform/vcl/components/TLabel.h"

#include <algorithm>

namespace vcl {

TLabel::TLabel(TComponent* owner) : TControl(owner) {
    parentColor_ = true;
    std::unique_ptr<LabelPeer> peer = MakeLabelPeer(*this);
    peer_ = peer.get();
    AttachPeer(std::move(peer));
    SetBounds(0, 0, 65, 17);
    RegisterProperty("Alignment", [this](const LayoutValue& v, const LoadContext&) {
        alignment_ = LookupIdent<TAlignment>({{"taLeftJustify", TAlignment::taLeftJustify},
                                              {"taRightJustify", TAlignment::taRightJustify},
                                              {"taCenter", TAlignment::taCenter}},
                                             v);
    });
    RegisterBool("WordWrap", [this](bool v) { wordWrap_ = v; });
    RegisterBool("Transparent", [this](bool v) {
        transparent_ = v;
        peer_->TransparencyChanged();
    });
    RegisterBool("AutoSize", [this](bool v) { autoSize_ = v; });
}

void TLabel::BeforeFirstShow() {
    // Measuring text loads the font database; a label sizes itself only once
    // its window is about to be seen.
    measurable_ = true;
    FitToText();
}

void TLabel::FitToText() {
    if (!autoSize_ || wordWrap_ || !measurable_)
        return;
    const TextExtent extent = CaptionExtent(Font(), Caption());
    SetBounds(Left(), Top(), extent.width, extent.height);
}

void TLabel::CaptionChanged() {
    FitToText();
}

int TLabel::CaptionWidth() const {
    // Only the part of the label inside its parent is seen (design 1's time
    // label reaches past its window's right edge), and a centred caption
    // grows from the label's middle to both sides.
    const SeenColumns seen = peer_->Seen();
    const int width = seen.width;
    if (!seen.onParent)
        return width;
    if (!seen.seen)
        return 0;
    switch (alignment_) {
    case TAlignment::taCenter:
        return 2 * std::min(width / 2 - seen.from, seen.to - width / 2);
    case TAlignment::taRightJustify:
        return width - seen.from;
    case TAlignment::taLeftJustify:
        break;
    }
    return seen.to;
}

void TLabel::FontChanged() {
    TControl::FontChanged();
    FitToText();
}

} // namespace vcl
