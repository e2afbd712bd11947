#pragma once
// The installed faces the artwork draws its letters with. A missing face is
// a hard error: fontconfig would silently substitute something else, and the
// committed pictures would change with whatever the machine happens to have.

#include <QFont>

namespace fonts {

QFont SerifBoldItalic(int pixelSize); // Liberation Serif Bold Italic
QFont SerifBold(int pixelSize);       // DejaVu Serif Bold

} // namespace fonts
