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

private:
    TBitBtnKind kind_ = TBitBtnKind::bkCustom;
    // Where the glyph sits; Qt's button centres glyph and caption together.
    int margin_ = -1;
    int spacing_ = 4;
};

} // namespace vcl
