/*
 * The kKinds table drives this button: the row of a kind gives its layout name, caption, glyph and
 * modal result. SetKind takes over the result and the default flag at once, Loaded fills in a
 * missing caption, and BeforeFirstShow lets the glyph appear. A click goes on to TButton unless
 * the kind is bkClose.
 */
#include "platform/vcl/components/TBitBtn.h"

#include "platform/vcl/components/TForm.h"

namespace vcl {

namespace {
struct KindInfo {
    TBitBtnKind kind;
    const char* name;
    const char* caption;
    const char* glyph;
    TModalResult result;
};
constexpr KindInfo kKinds[] = {
    {TBitBtnKind::bkCustom, "bkCustom", "", "", mrNone},
    {TBitBtnKind::bkOK, "bkOK", "OK", "glyph-ok", mrOk},
    {TBitBtnKind::bkClose, "bkClose", "&Close", "glyph-close", mrNone},
    {TBitBtnKind::bkHelp, "bkHelp", "&Help", "glyph-help", mrNone},
};
const KindInfo& Info(TBitBtnKind k) {
    for (const auto& i : kKinds)
        if (i.kind == k)
            return i;
    // A kind without a row gets the first one, so bkCustom must stay at the top of the table.
    return kKinds[0];
}
} // namespace

TBitBtn::TBitBtn(TComponent* owner) : TButton(owner, MakeBitBtnPeer) {
    RegisterProperty("Kind", [this](const LayoutValue& v, const LoadContext&) {
        for (const auto& i : kKinds) {
            if (v.AsIdent() == i.name) {
                SetKind(i.kind);
                return;
            }
        }
        throw_unknown_value(v.AsIdent());
    });
    RegisterInt("Margin", [this](int v) { SetMargin(v); });
    RegisterInt("Spacing", [this](int v) { SetSpacing(v); });
}

void TBitBtn::SetMargin(int margin) {
    margin_ = margin;
    Repaint();
}

void TBitBtn::SetSpacing(int spacing) {
    spacing_ = spacing;
    Repaint();
}

std::string TBitBtn::Glyph() const {
    return glyphShown_ ? Info(kind_).glyph : "";
}

std::vector<std::string> TBitBtn::Glyphs() {
    std::vector<std::string> glyphs;
    for (const auto& info : kKinds)
        if (*info.glyph)
            glyphs.push_back(info.glyph);
    return glyphs;
}

void TBitBtn::SetKind(TBitBtnKind k) {
    kind_ = k;
    const KindInfo& info = Info(k);
    // This replaces a ModalResult or Default set earlier, so the last one set wins: Kind bkOK
    // after ModalResult 5 leaves mrOk.
    modalResult_ = info.result;
    default_ = k == TBitBtnKind::bkOK;
    Repaint();
}

void TBitBtn::BeforeFirstShow() {
    TButton::BeforeFirstShow();
    glyphShown_ = true;
    Repaint();
}

void TBitBtn::Loaded() {
    TButton::Loaded();
    if (Caption().empty())
        SetCaption(Info(kind_).caption);
}

void TBitBtn::Click() {
    if (kind_ == TBitBtnKind::bkClose) {
        // A Close button returns before TButton::Click, so its modal result is not copied to the
        // window either.
        if (TForm* form = ParentForm())
            form->Close();
        return;
    }
    TButton::Click();
}

} // namespace vcl
