#include "platform/vcl/qt/QtGlue.h"

#include <QAbstractButton>
#include <QFontMetricsF>
#include <QGlyphRun>
#include <QKeySequence>
#include <QSet>
#include <QTextLayout>

#include <algorithm>
#include <vector>

namespace vcl {

namespace {
struct FaceSubstitute {
    const char* original;
    const char* family;
    bool bold;
};
// The original faces and what stands for them here. "System" was a bold face.
constexpr FaceSubstitute kFaces[] = {
    {"System", "Liberation Sans", true},  {"MS Sans Serif", "Liberation Sans", false},
    {"Arial", "Liberation Sans", false},  {"Times New Roman", "Liberation Serif", false},
    {"Arial Black", "DejaVu Sans", true}, {"Courier New", "Liberation Mono", false},
    {"Wingdings", "DejaVu Sans", false},
};
} // namespace

QPalette ClassicPalette() {
    // Every role derived from the face colours first, so that none comes
    // from the desktop's theme.
    QPalette p(ToQColor(clBtnFace), ToQColor(clBtnFace));
    p.setColor(QPalette::Window, ToQColor(clBtnFace));
    p.setColor(QPalette::WindowText, ToQColor(clWindowText));
    p.setColor(QPalette::Base, ToQColor(clWindow));
    p.setColor(QPalette::AlternateBase, ToQColor(clWindow));
    p.setColor(QPalette::Text, ToQColor(clWindowText));
    p.setColor(QPalette::Button, ToQColor(clBtnFace));
    p.setColor(QPalette::ButtonText, ToQColor(clBtnText));
    p.setColor(QPalette::Light, ToQColor(clBtnHighlight));
    p.setColor(QPalette::Midlight, QColor(0xdf, 0xdf, 0xdf));
    p.setColor(QPalette::Mid, ToQColor(clBtnShadow));
    p.setColor(QPalette::Dark, ToQColor(clBtnShadow));
    p.setColor(QPalette::Shadow, ToQColor(clBlack));
    p.setColor(QPalette::Highlight, ToQColor(clNavy));
    p.setColor(QPalette::HighlightedText, ToQColor(clWhite));
    p.setColor(QPalette::Disabled, QPalette::WindowText, ToQColor(clGray));
    p.setColor(QPalette::Disabled, QPalette::ButtonText, ToQColor(clGray));
    p.setColor(QPalette::Disabled, QPalette::Text, ToQColor(clGray));
    return p;
}

QFont ToQFont(const TFont& font) {
    QFont f;
    bool bold = font.Style & unsigned(TFontStyle::fsBold);
    f.setFamily(Q(font.Name));
    for (const auto& face : kFaces) {
        if (font.Name == face.original) {
            f.setFamily(face.family);
            bold = bold || face.bold;
            break;
        }
    }
    f.setPixelSize(font.Height > 0 ? font.Height : 13);
    f.setBold(bold);
    f.setItalic(font.Style & unsigned(TFontStyle::fsItalic));
    f.setUnderline(font.Style & unsigned(TFontStyle::fsUnderline));
    f.setStrikeOut(font.Style & unsigned(TFontStyle::fsStrikeOut));
    f.setStyleStrategy(QFont::PreferAntialias);
    return f;
}

void SetButtonCaption(QAbstractButton* button, const std::string& caption) {
    button->setText(Q(caption));
    button->setShortcut(QKeySequence());
}

QString PlainCaption(const std::string& caption) {
    QString out;
    QString in = Q(caption);
    for (qsizetype i = 0; i < in.size(); ++i) {
        if (in[i] == '&' && i + 1 < in.size())
            ++i;
        out += in[i];
    }
    return out;
}

namespace {

constexpr int kFreePixels = 1;

// Whether every glyph of the text's one line comes from a font that has it:
// where no installed font has a character, Qt draws glyph 0, the box.
bool EveryGlyphDrawn(const QFont& font, const QString& text) {
    QTextLayout layout(text, font);
    layout.beginLayout();
    const QTextLine line = layout.createLine();
    layout.endLayout();
    if (!line.isValid())
        return text.isEmpty();
    for (const QGlyphRun& run : layout.glyphRuns())
        for (const quint32 glyph : run.glyphIndexes())
            if (glyph == 0)
                return false;
    return true;
}

bool EveryTextDrawn(const QFont& font, const std::vector<QString>& texts) {
    // Texts that bring no character of their own are drawn by the fonts
    // already seen, so only the others are laid out glyph by glyph.
    QSet<char32_t> seen;
    for (const QString& text : texts) {
        bool news = false;
        for (const char32_t c : text.toUcs4())
            if (!seen.contains(c)) {
                seen.insert(c);
                news = true;
            }
        if (news && !EveryGlyphDrawn(font, text))
            return false;
    }
    return true;
}

bool EveryTextWithin(const QFont& font, int width, const std::vector<QString>& texts) {
    const QFontMetricsF metrics(font);
    // A glyph's outline may reach past its advance (the marks of Devanagari
    // do), and anti-aliasing a pixel further: the ink and the advance both
    // leave a pixel free on each side.
    for (const QString& text : texts)
        if (std::max(metrics.horizontalAdvance(text), metrics.tightBoundingRect(text).width()) +
                2 * kFreePixels >
            width)
            return false;
    return true;
}

std::vector<QString> ToQ(const std::vector<std::string>& texts) {
    std::vector<QString> out;
    out.reserve(texts.size());
    for (const std::string& text : texts)
        out.push_back(Q(text));
    return out;
}

} // namespace

bool TextsShownWhole(const QFont& font, int width, const std::vector<std::string>& texts) {
    const std::vector<QString> lines = ToQ(texts);
    return EveryTextWithin(font, width, lines) && EveryTextDrawn(font, lines);
}

int WholeTextPixelSize(const QFont& font, int smallest, int width,
                       const std::vector<std::string>& texts) {
    const std::vector<QString> lines = ToQ(texts);
    // The fonts that draw a character are the same at every size.
    if (!EveryTextDrawn(font, lines))
        return 0;
    QFont sized = font;
    for (int size = font.pixelSize(); size >= smallest && size > 0; --size) {
        sized.setPixelSize(size);
        if (EveryTextWithin(sized, width, lines))
            return size;
    }
    return 0;
}

} // namespace vcl
