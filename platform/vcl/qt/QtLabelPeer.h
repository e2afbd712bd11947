#pragma once
// The peer of a label: a widget that paints the label's caption as its
// alignment, word wrap and transparency say. A new caption draws again only
// the pixels it changes where it can: the cells of the characters that
// differ on one line, or, under a control that overlaps the label, where the
// old or the new text lies. A one-line caption is laid out once, when it is
// set, and the paint draws that line.

#include "platform/vcl/components/LabelPeer.h"
#include "platform/vcl/qt/WidgetPeer.h"

#include <QFont>
#include <QRect>

#include <memory>
#include <string>
#include <vector>

class QTextLayout;

namespace vcl {

class TLabel;

class QtLabelPeer : public WidgetPeer, public LabelPeer {
public:
    explicit QtLabelPeer(TLabel& label);
    ~QtLabelPeer() override;
    void CaptionChanged(const std::string& caption) override;
    void TransparencyChanged() override;
    SeenColumns Seen() const override;
    int PaintCount() const override { return paints_; }

private:
    // One character of a caption as the label draws it: the character, where
    // its cell begins and ends along the line, and the pixels the cell
    // covers in the label.
    struct PlacedGlyph {
        QChar character;
        qreal from = 0, to = 0;
        QRect ink;
        bool operator==(const PlacedGlyph& o) const {
            return character == o.character && from == o.from && to == o.to;
        }
    };
    // The caption the label shows, and where its glyphs lie for the font and
    // width they were measured with.
    struct DrawnText {
        std::string caption;
        // Where the caption's glyphs lie, when measured, and the font and
        // width they were measured for.
        bool measured = false;
        QFont font;
        int width = 0;
        QRect ink;
        // The caption's characters, when it was laid out character by
        // character, each at its place along the line, and the line's width.
        bool placed = false;
        std::vector<PlacedGlyph> glyphs;
        qreal lineWidth = 0;
        // The line those places were measured on, drawn by the paint as it
        // is rather than laid out once more.
        std::shared_ptr<QTextLayout> layout;
    };

    // Where the glyphs of a caption are drawn in the label, with a small
    // margin.
    QRect InkRect(const std::string& caption) const;
    // Lays a one-line caption out character by character where the paint
    // draws it, and hands over the line laid out, which the paint then
    // draws; false for what is not one line of one glyph a character
    // (wrapped, a mnemonic, marks, right-to-left text).
    bool PlaceGlyphs(const std::string& caption, std::vector<PlacedGlyph>& glyphs, qreal& lineWidth,
                     std::shared_ptr<QTextLayout>& layout) const;

    TLabel& label_;
    DrawnText drawn_;
    int paints_ = 0;
};

} // namespace vcl
