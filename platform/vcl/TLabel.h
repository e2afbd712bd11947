#pragma once
// A line or block of text painted on its parent: alignment, word wrap,
// transparency and sizing to its text.

#include "platform/vcl/TControl.h"

namespace vcl {

class PaintBox;

class TLabel : public TControl {
public:
    explicit TLabel(TComponent* owner);
    TAlignment Alignment() const { return alignment_; }
    bool WordWrap() const { return wordWrap_; }
    bool Transparent() const { return transparent_; }
    bool AutoSize() const { return autoSize_; }
    // How many times the label has been drawn; a caption set to the text it
    // already holds draws nothing.
    int PaintCount() const { return paints_; }
    void BeforeFirstShow() override;

protected:
    void CaptionChanged() override;
    void FontChanged() override;

private:
    void FitToText();
    PaintBox* box_;
    TAlignment alignment_ = TAlignment::taLeftJustify;
    bool wordWrap_ = false;
    bool transparent_ = false;
    bool autoSize_ = true;
    bool measurable_ = false;
    int paints_ = 0;
};

} // namespace vcl
