/*
 * Builds outline fonts of a fixed family and style at a given pixel size, ending the program with
 * exit code 1 if the family is not installed.
 */
#include "Fonts.h"

#include <QFontDatabase>
#include <QFontInfo>
#include <QStringList>

#include <cstdio>
#include <cstdlib>

namespace fonts {

namespace {

QFont Face(const char* family, bool bold, bool italic, int pixelSize) {
    // The font database needs a QGuiApplication, so one must exist before this call.
    if (!QFontDatabase::families().contains(QString::fromLatin1(family))) {
        std::fprintf(stderr,
                     "artgen: the font \"%s\" is not installed (fonts-liberation2, "
                     "fonts-dejavu-core)\n",
                     family);
        std::exit(1);
    }
    QFont f(QString::fromLatin1(family));
    f.setBold(bold);
    f.setItalic(italic);
    f.setPixelSize(pixelSize);
    // Without hinting, letter shapes are not bent to the pixel grid.
    f.setHintingPreference(QFont::PreferNoHinting);
    f.setStyleStrategy(QFont::PreferOutline);
    return f;
}

} // namespace

QFont SerifBoldItalic(int pixelSize) {
    return Face("Liberation Serif", true, true, pixelSize);
}
QFont SerifBold(int pixelSize) {
    return Face("DejaVu Serif", true, false, pixelSize);
}

} // namespace fonts
