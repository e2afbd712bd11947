#pragma once
// The peer of a bitmap button: a push button (BitBtnWidget) that shows the
// button's glyph in its normal and its disabled look, placed with the
// caption by the button's margin and spacing. The glyph is read when the
// button first names one, so a window that is never shown reads none.

#include "platform/vcl/qt/ButtonPeer.h"

#include <QString>

#include <optional>
#include <string>
#include <vector>

namespace vcl {

class BitBtnWidget;
class TBitBtn;

class BitBtnPeer : public ButtonPeer {
public:
    // `button` is the TBitBtn being made: its peer is made with its
    // TButton part, so the peer reads the bitmap button's state only later.
    explicit BitBtnPeer(TButton& button);
    void Repaint() override;

private:
    const TBitBtn& BitBtn() const;
    void ShowGlyph(const std::string& glyph);

    TButton& button_;
    BitBtnWidget* glyphFace_;
    std::optional<std::string> glyph_;
};

// The files of every kind's glyphs, which the application reads ahead.
std::vector<QString> BitBtnGlyphFiles();

} // namespace vcl
