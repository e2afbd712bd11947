#pragma once
// A line or block of text painted on its parent: alignment, word wrap,
// transparency and sizing to its text.

#include "platform/vcl/components/TControl.h"

#include <memory>
#include <vector>

class QRect;
class QTextLayout;

namespace vcl {

class PaintedWidget;

class TLabel : public TControl {
public:
    explicit TLabel(TComponent* owner);
    ~TLabel() override;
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
    int CaptionWidth() const override;

private:
    void FitToText();
    // Where the glyphs of a caption are drawn in the label, with a small margin.
    QRect InkRect(const std::string& caption) const;
    PaintedWidget* box_;
    // The caption the label shows, and where its glyphs lie for the font
    // and width they were measured with.
    struct DrawnText;
    std::unique_ptr<DrawnText> drawn_;
    struct PlacedGlyph;
    // Lays a one-line caption out character by character where the paint
    // draws it, and hands over the line laid out, which the paint then draws;
    // false for what is not one line of one glyph a character (wrapped, a
    // mnemonic, marks, right-to-left text).
    bool PlaceGlyphs(const std::string& caption, std::vector<PlacedGlyph>& glyphs,
                     double& lineWidth, std::shared_ptr<QTextLayout>& layout) const;
    TAlignment alignment_ = TAlignment::taLeftJustify;
    bool wordWrap_ = false;
    bool transparent_ = false;
    bool autoSize_ = true;
    bool measurable_ = false;
    int paints_ = 0;
};

} // namespace vcl
