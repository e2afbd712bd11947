#include "platform/vcl/components/TBitBtn.h"

#include "platform/vcl/qt/BitBtnWidget.h"
#include "platform/vcl/qt/ButtonPeer.h"

#include "platform/vcl/components/TApplication.h"
#include "platform/vcl/components/TForm.h"
#include "platform/vcl/qt/ArtworkPreloader.h"

#include <QGuiApplication>
#include <QIcon>
#include <QImage>
#include <QPixmap>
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
    return kKinds[0];
}

constexpr QSize kGlyphSize(18, 18);

// Each glyph in its normal and its disabled look.
struct GlyphFile {
    const char* suffix;
    QIcon::Mode mode;
};
constexpr GlyphFile kGlyphFiles[] = {{".png", QIcon::Normal}, {"-disabled.png", QIcon::Disabled}};

QString GlyphFileName(const KindInfo& info, const GlyphFile& file) {
    return QString(":/art/") + info.glyph + file.suffix;
}

} // namespace

TBitBtn::TBitBtn(TComponent* owner) : TBitBtn(owner, new BitBtnWidget) {}

TBitBtn::TBitBtn(TComponent* owner, BitBtnWidget* widget)
    : TButton(owner, [widget](TButton& b) { return std::make_unique<ButtonPeer>(b, widget); }),
      widget_(widget) {
    widget_->setIconSize(kGlyphSize);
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

int TBitBtn::Margin() const {
    return widget_->Margin();
}

void TBitBtn::SetMargin(int margin) {
    widget_->SetMargin(margin);
}

int TBitBtn::Spacing() const {
    return widget_->Spacing();
}

void TBitBtn::SetSpacing(int spacing) {
    widget_->SetSpacing(spacing);
}

std::vector<std::string> TBitBtn::GlyphFiles() {
    std::vector<std::string> files;
    for (const auto& info : kKinds)
        if (*info.glyph)
            for (const auto& file : kGlyphFiles)
                files.push_back(GlyphFileName(info, file).toStdString());
    return files;
}

void TBitBtn::SetKind(TBitBtnKind k) {
    kind_ = k;
    const KindInfo& info = Info(k);
    modalResult_ = info.result;
    default_ = k == TBitBtnKind::bkOK;
    if (glyphShown_)
        ApplyGlyph();
}

void TBitBtn::BeforeFirstShow() {
    TButton::BeforeFirstShow();
    glyphShown_ = true;
    ApplyGlyph();
}

void TBitBtn::ApplyGlyph() {
    const KindInfo& info = Info(kind_);
    QIcon icon;
    if (*info.glyph) {
        // On a screen of more than one device pixel per pixel, Qt's own
        // reading also picks up the @2x files; the glyphs read ahead are the
        // plain ones.
        const bool plain = QGuiApplication::instance() && qApp->devicePixelRatio() <= 1.0;
        for (const auto& file : kGlyphFiles) {
            const QString name = GlyphFileName(info, file);
            const QImage image = plain && Application ? ProgramArtwork().Take(name) : QImage();
            if (image.size() == kGlyphSize)
                icon.addPixmap(QPixmap::fromImage(image), file.mode);
            else
                icon.addFile(name, kGlyphSize, file.mode);
        }
    }
    widget_->setIcon(icon);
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
