#pragma once
// A line or block of text painted on its parent: alignment, word wrap,
// transparency and sizing to its text.

#include "platform/vcl/components/LabelPeer.h"
#include "platform/vcl/components/TControl.h"

#include <memory>
#include <string>

namespace vcl {

class TLabel;
// Made by the back end (qt/QtLabelPeer.cpp): the widget that paints a
// label's text, drawing again only what a new caption changes.
std::unique_ptr<LabelPeer> MakeLabelPeer(TLabel& label);

struct TextExtent {
    int width = 0;
    int height = 0;
};
// How wide `caption` is on one line in `font`, its accelerator's '&' not
// shown, and how high the font's line is; where the back end measures text
// (qt/QtLabelPeer.cpp).
TextExtent CaptionExtent(const TFont& font, const std::string& caption);

class TLabel : public TControl {
public:
    explicit TLabel(TComponent* owner);
    TAlignment Alignment() const { return alignment_; }
    bool WordWrap() const { return wordWrap_; }
    bool Transparent() const { return transparent_; }
    bool AutoSize() const { return autoSize_; }
    // How many times the label has been drawn; a caption set to the text it
    // already holds draws nothing.
    int PaintCount() const { return peer_->PaintCount(); }
    void BeforeFirstShow() override;

protected:
    void CaptionChanged() override;
    void FontChanged() override;
    int CaptionWidth() const override;

private:
    void FitToText();
    LabelPeer* peer_;
    TAlignment alignment_ = TAlignment::taLeftJustify;
    bool wordWrap_ = false;
    bool transparent_ = false;
    bool autoSize_ = true;
    bool measurable_ = false;
};

} // namespace vcl
