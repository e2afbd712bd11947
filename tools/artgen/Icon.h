#pragma once
#include <QByteArray>
#include <QImage>
QImage paintIcon(int size);
QImage paintIconClassic(int size);
QByteArray iconSvg();
