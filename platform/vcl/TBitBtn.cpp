/*
 * Drives a push button from a table with one row per kind. Setting the kind, from code or through
 * the layout's Kind property, takes the modal result, default flag and icon from its row at once,
 * while the caption waits for Loaded, when it is known whether the layout gave one.
 */
#include "platform/vcl/TBitBtn.h"

#include "platform/vcl/TForm.h"

#include <QIcon>
#include <QPushButton>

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
    // A kind without a row gets the bkCustom row, so that row must stay first.
    return kKinds[0];
}
} // namespace

TBitBtn::TBitBtn(TComponent* owner) : TButton(owner) {
    button_->setIconSize(QSize(18, 18));
    RegisterProperty("Kind", [this](const LayoutValue& v, const LoadContext&) {
        for (const auto& i : kKinds) {
            if (v.AsIdent() == i.name) {
                SetKind(i.kind);
                return;
            }
        }
        throw_unknown_value(v.AsIdent());
    });
    RegisterInt("Margin", [this](int v) { margin_ = v; });
    RegisterInt("Spacing", [this](int v) { spacing_ = v; });
}

// Overwrites the modal result and default flag on each call: going from bkOK to bkClose leaves
// mrNone and no default.
void TBitBtn::SetKind(TBitBtnKind k) {
    kind_ = k;
    const KindInfo& info = Info(k);
    modalResult_ = info.result;
    default_ = k == TBitBtnKind::bkOK;
    QIcon icon;
    // An empty glyph name leaves the icon null, which removes an earlier kind's picture.
    if (*info.glyph) {
        const QString base = QString(":/art/") + info.glyph;
        icon.addFile(base + ".png", QSize(18, 18), QIcon::Normal);
        icon.addFile(base + "-disabled.png", QSize(18, 18), QIcon::Disabled);
    }
    button_->setIcon(icon);
}

void TBitBtn::Loaded() {
    TButton::Loaded();
    if (Caption().empty())
        SetCaption(Info(kind_).caption);
}

void TBitBtn::Click() {
    if (kind_ == TBitBtnKind::bkClose) {
        if (TForm* form = ParentForm())
            form->Close();
        return;
    }
    TButton::Click();
}

} // namespace vcl
