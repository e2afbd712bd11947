#pragma once
// Conversions between the component layer's plain types and Qt's, and the
// measure of a caption in its fonts, for the component implementations only
// (never included by windows).

#include "platform/vcl/components/Types.h"

#include <QColor>
#include <QFont>
#include <QPalette>
#include <QString>

#include <string>
#include <vector>

class QAbstractButton;

namespace vcl {

// UTF-8 text as Qt's. A caption goes to Qt as it is: Qt reads its '&'
// accelerators as the layouts write them ("&&" stays a literal "&").
inline QString Q(const std::string& s) {
    return QString::fromStdString(s);
}
inline QColor ToQColor(TColor c) {
    return QColor((c >> 16) & 0xff, (c >> 8) & 0xff, c & 0xff);
}
// The classic scheme, whatever the desktop's theme, so the program's windows
// and menus look as they were designed.
QPalette ClassicPalette();
// The layouts name the original faces; this maps each to an installed face of
// the same pixel height.
QFont ToQFont(const TFont& font);
// Gives a Qt button its caption, the '&' drawn as the underlined letter.
// Qt would make the letter a shortcut of its own that clicks the button a
// moment later; the window's accelerators act at the moment of the key, so
// that shortcut is taken away again.
void SetButtonCaption(QAbstractButton* button, const std::string& caption);
// The caption as plain text, accelerator marks removed.
QString PlainCaption(const std::string& caption);

// True when each text, laid out on one line in font as a caption is drawn,
// is at most width pixels wide with a pixel to spare on each side (its
// advance and its ink both) and each of its glyphs comes from a font that
// has it. Pure but for the fonts installed.
bool TextsShownWhole(const QFont& font, int width, const std::vector<std::string>& texts);

// The largest pixel size, from font's own down to smallest, at which the
// texts are shown whole; 0 when they are at none (too wide even at
// smallest, or a glyph no font has).
int WholeTextPixelSize(const QFont& font, int smallest, int width,
                       const std::vector<std::string>& texts);

} // namespace vcl
