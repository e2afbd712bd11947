#pragma once
#include <QImage>
enum class Glyph { Ok, Close, Help };
QImage paintGlyph(Glyph g, int scale);
QImage paintGlyphDisabled(Glyph g, int scale);
QImage paintFolder(int scale);
