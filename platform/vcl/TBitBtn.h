#pragma once
// A push button with a glyph. Its kind gives the glyph, the standard caption
// when the layout gives none, and the modal result: bkOK carries OK and is
// the window's default button; bkClose closes its window by the close rule
// and runs no OnClick; bkHelp acts as a push button, since no help context
// is set anywhere in the program.

#include "platform/vcl/TButton.h"

namespace vcl {

enum class TBitBtnKind { bkCustom, bkOK, bkClose, bkHelp };

class TBitBtn : public TButton {
public:
    explicit TBitBtn(TComponent* owner);
    TBitBtnKind Kind() const { return kind_; }
    void SetKind(TBitBtnKind k);
    void Click() override;
    void Loaded() override;
    void BeforeFirstShow() override;

    // Decodes the glyphs of all kinds ahead of the first window's showing.
    // It may run on any thread once the application object exists; a button
    // whose glyph is not decoded yet when its window is shown reads it itself.
    static void DecodeGlyphs();

private:
    void ApplyGlyph();
    TBitBtnKind kind_ = TBitBtnKind::bkCustom;
    // The glyph is read when the button's window is first shown: most
    // windows stay hidden at start-up, and image reading is costly there.
    bool glyphShown_ = false;
    // Where the glyph sits; Qt's button centres glyph and caption together.
    int margin_ = -1;
    int spacing_ = 4;
};

} // namespace vcl
