#include "platform/vcl/qt/QtGlue.h"

#include <QAbstractButton>
#include <QKeySequence>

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

} // namespace vcl
