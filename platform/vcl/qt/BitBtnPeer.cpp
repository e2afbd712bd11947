#include "platform/vcl/qt/BitBtnPeer.h"

#include "platform/vcl/components/TApplication.h"
#include "platform/vcl/components/TBitBtn.h"
#include "platform/vcl/qt/ArtworkPreloader.h"
#include "platform/vcl/qt/BitBtnWidget.h"

#include <QGuiApplication>
#include <QIcon>
#include <QImage>
#include <QPixmap>

namespace vcl {

namespace {

constexpr QSize kGlyphSize(18, 18);

// Each glyph in its normal and its disabled look.
struct GlyphFile {
    const char* suffix;
    QIcon::Mode mode;
};
constexpr GlyphFile kGlyphFiles[] = {{".png", QIcon::Normal}, {"-disabled.png", QIcon::Disabled}};

QString GlyphFileName(const std::string& glyph, const GlyphFile& file) {
    return QString(":/art/") + QString::fromStdString(glyph) + file.suffix;
}

} // namespace

BitBtnPeer::BitBtnPeer(TButton& button)
    : ButtonPeer(button, new BitBtnWidget), button_(button),
      glyphFace_(static_cast<BitBtnWidget*>(Face())) {
    glyphFace_->setIconSize(kGlyphSize);
}

// Read only once the button is made: the peer is made by its button's part.
const TBitBtn& BitBtnPeer::BitBtn() const {
    return static_cast<const TBitBtn&>(button_);
}

void BitBtnPeer::Repaint() {
    const TBitBtn& b = BitBtn();
    glyphFace_->SetMargin(b.Margin());
    glyphFace_->SetSpacing(b.Spacing());
    if (const std::string glyph = b.Glyph(); glyph != glyph_)
        ShowGlyph(glyph);
    ButtonPeer::Repaint();
}

void BitBtnPeer::ShowGlyph(const std::string& glyph) {
    glyph_ = glyph;
    QIcon icon;
    if (!glyph.empty()) {
        // On a screen of more than one device pixel per pixel, Qt's own
        // reading also picks up the @2x files; the glyphs read ahead are the
        // plain ones.
        const bool plain = QGuiApplication::instance() && qApp->devicePixelRatio() <= 1.0;
        for (const auto& file : kGlyphFiles) {
            const QString name = GlyphFileName(glyph, file);
            const QImage image = plain && Application ? ProgramArtwork().Take(name) : QImage();
            if (image.size() == kGlyphSize)
                icon.addPixmap(QPixmap::fromImage(image), file.mode);
            else
                icon.addFile(name, kGlyphSize, file.mode);
        }
    }
    glyphFace_->setIcon(icon);
}

std::vector<QString> BitBtnGlyphFiles() {
    std::vector<QString> files;
    for (const std::string& glyph : TBitBtn::Glyphs())
        for (const auto& file : kGlyphFiles)
            files.push_back(GlyphFileName(glyph, file));
    return files;
}

std::unique_ptr<ControlPeer> MakeBitBtnPeer(TButton& button) {
    return std::make_unique<BitBtnPeer>(button);
}

} // namespace vcl
