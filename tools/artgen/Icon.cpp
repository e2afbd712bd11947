#include "Icon.h"
QImage paintIcon(int size) {
    QImage i(size, size, QImage::Format_ARGB32);
    i.fill(Qt::black);
    return i;
}
QImage paintIconClassic(int size) {
    return paintIcon(size);
}
QByteArray iconSvg() {
    return "<svg/>";
}
