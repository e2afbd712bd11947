#pragma once
// A push button with a glyph. Its kind gives the glyph, the standard caption
// when the layout gives none, and the modal result: bkOK carries OK and is
// the window's default button; bkClose closes its window by the close rule
// and runs no OnClick; bkHelp acts as a push button, since no help context
// is set anywhere in the program.

#include "platform/vcl/components/TButton.h"

#include <string>
#include <vector>

namespace vcl {

enum class TBitBtnKind { bkCustom, bkOK, bkClose, bkHelp };

class TBitBtn;
// Made by the back end (qt/BitBtnPeer.cpp): the button that draws the glyph
// and the caption where the button's margin and spacing put them, and hands
// each click to Press.
std::unique_ptr<ControlPeer> MakeBitBtnPeer(TButton& button);

class TBitBtn : public TButton {
public:
    explicit TBitBtn(TComponent* owner);
    TBitBtnKind Kind() const { return kind_; }
    void SetKind(TBitBtnKind k);
    void Loaded() override;
    void BeforeFirstShow() override;
    // Pixels from the left edge to the glyph (-1: glyph and caption centred
    // together), and from the glyph to the caption (-1: the caption centred
    // in the room beside the glyph).
    int Margin() const { return margin_; }
    void SetMargin(int margin);
    int Spacing() const { return spacing_; }
    void SetSpacing(int spacing);
    // The artwork's name of the glyph the button shows ("glyph-ok"): empty
    // for none, and until its window is first shown.
    std::string Glyph() const;

    // The glyphs of all kinds, which the application reads ahead of the
    // first window's showing; a button whose glyph was not read ahead reads
    // it itself.
    static std::vector<std::string> Glyphs();

protected:
    // A Close button closes its window instead of running OnClick.
    void Click() override;

private:
    TBitBtnKind kind_ = TBitBtnKind::bkCustom;
    int margin_ = -1;
    int spacing_ = 4;
    // The glyph is read when the button's window is first shown: most
    // windows stay hidden at start-up, and image reading is costly there.
    bool glyphShown_ = false;
};

} // namespace vcl
