/*
 * Maps each pixel to one of sixteen fixed colours by exhaustive search and stores its position in
 * kColours, which doubles as the colour table.
 */
#include "Palette16.h"

#include <limits>

namespace palette16 {

QRgb Nearest(QRgb c) {
    QRgb best = kColours[0];
    int bestD = std::numeric_limits<int>::max();
    for (QRgb p : kColours) {
        const int dr = qRed(c) - qRed(p);
        const int dg = qGreen(c) - qGreen(p);
        const int db = qBlue(c) - qBlue(p);
        // At most 9 * 255 * 255 = 585225, so int suffices; alpha plays no part.
        const int d = 3 * dr * dr + 4 * dg * dg + 2 * db * db;
        // On a tie the earlier palette entry wins.
        if (d < bestD) {
            bestD = d;
            best = p;
        }
    }
    return best;
}

QImage Quantise(const QImage& img) {
    const QImage src = img.convertToFormat(QImage::Format_RGB32);
    QImage out(src.size(), QImage::Format_Indexed8);
    out.setColorTable(QList<QRgb>(kColours.begin(), kColours.end()));
    for (int y = 0; y < src.height(); ++y) {
        const auto* in = reinterpret_cast<const QRgb*>(src.constScanLine(y));
        uchar* o = out.scanLine(y);
        for (int x = 0; x < src.width(); ++x) {
            const QRgb n = Nearest(in[x]);
            // The palette entries are distinct, so exactly one index matches and no byte of the
            // uninitialised image stays unset.
            for (int i = 0; i < 16; ++i)
                if (kColours[i] == n)
                    o[x] = uchar(i);
        }
    }
    return out;
}

} // namespace palette16
