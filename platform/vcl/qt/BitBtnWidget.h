#pragma once
// The push button of a bitmap button: the style draws its face and focus,
// and the glyph and caption are placed on it by the button's margin and
// spacing rather than centred together as Qt's own button does.

#include <QPushButton>

namespace vcl {

class BitBtnWidget : public QPushButton {
public:
    // Pixels from the left edge to the glyph; -1 centres glyph and caption
    // together.
    int Margin() const;
    void SetMargin(int margin);
    // Pixels from the glyph to the caption; -1 centres the caption in the
    // room beside the glyph (or, with a centred glyph, spreads the room
    // evenly around both).
    int Spacing() const;
    void SetSpacing(int spacing);

    struct Placement {
        int glyphLeft;
        int textLeft;
        int textWidth;
    };
    // Where the glyph and the caption go across a button `width` wide.
    static Placement Place(int width, int glyphWidth, int textWidth, int margin, int spacing);

protected:
    void paintEvent(QPaintEvent*) override;

private:
    int margin_ = -1;
    int spacing_ = 4;
};

} // namespace vcl
