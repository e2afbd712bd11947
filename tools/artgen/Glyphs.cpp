#include "Glyphs.h"
QImage paintGlyph(Glyph, int scale) {
    QImage i(QSize(18, 18) * scale, QImage::Format_ARGB32);
    i.fill(Qt::black);
    return i;
}
QImage paintGlyphDisabled(Glyph g, int scale) {
    return paintGlyph(g, scale);
}
QImage paintFolder(int scale) {
    QImage i(QSize(16, 16) * scale, QImage::Format_ARGB32);
    i.fill(Qt::black);
    return i;
}
