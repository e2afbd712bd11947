/*
 * Works on 32-bit images pixel by pixel and supplies repeatable noise and colour arithmetic. Blur
 * drives BoxPass over rows and then columns, in place. Grain and Fbm both take their randomness
 * from Hash01, so a result depends on the coordinates and the seed, with no state kept between
 * calls.
 */
#include "Effects.h"

#include <QPainter>

#include <algorithm>
#include <cmath>
#include <vector>

namespace fx {

namespace {

// One box pass along rows (horizontal) or columns, radius r, clamped edges.
void BoxPass(QImage& img, int r, bool horizontal) {
    const int w = img.width();
    const int h = img.height();
    const int lines = horizontal ? h : w;
    const int len = horizontal ? w : h;
    std::vector<int> acc(4);
    std::vector<QRgb> line(len);
    const int div = 2 * r + 1;
    for (int l = 0; l < lines; ++l) {
        auto at = [&](int i) -> QRgb& {
            i = std::clamp(i, 0, len - 1);
            return horizontal ? reinterpret_cast<QRgb*>(img.scanLine(l))[i]
                              : reinterpret_cast<QRgb*>(img.scanLine(i))[l];
        };
        // The line is copied first because at() overwrites the image while the window still needs
        // the old values to its left.
        for (int i = 0; i < len; ++i)
            line[i] = at(i);
        auto get = [&](int i) { return line[std::clamp(i, 0, len - 1)]; };
        int a = 0, rr = 0, g = 0, b = 0;
        // The first window is centred on pixel 0 and counts the edge pixel again for positions
        // outside. With r = 1 and values 10, 20, 30 the sum starts at 10 + 10 + 20 = 40, giving
        // 13; sliding drops 10 and adds 30, giving 60 / 3 = 20.
        for (int i = -r; i <= r; ++i) {
            const QRgb c = get(i);
            a += qAlpha(c), rr += qRed(c), g += qGreen(c), b += qBlue(c);
        }
        for (int i = 0; i < len; ++i) {
            at(i) = qRgba(rr / div, g / div, b / div, a / div);
            const QRgb out = get(i - r);
            const QRgb in = get(i + r + 1);
            a += qAlpha(in) - qAlpha(out);
            rr += qRed(in) - qRed(out);
            g += qGreen(in) - qGreen(out);
            b += qBlue(in) - qBlue(out);
        }
    }
}

} // namespace

void Blur(QImage& img, double radius) {
    if (radius < 0.5)
        return;
    // Averaging needs premultiplied colour, or transparent pixels would bleed their hidden colour
    // into the edges.
    Q_ASSERT(img.format() == QImage::Format_ARGB32_Premultiplied);
    // Three box passes of radius r approach a Gaussian of sigma ~ r.
    const int r = std::max(1, int(std::lround(radius * 0.8)));
    for (int pass = 0; pass < 3; ++pass) {
        BoxPass(img, r, true);
        BoxPass(img, r, false);
    }
}

double Hash01(int x, int y, quint32 seed) {
    quint32 h = seed * 0x9E3779B9u;
    h ^= quint32(x) * 0x85EBCA6Bu;
    h = (h << 13) | (h >> 19);
    h ^= quint32(y) * 0xC2B2AE35u;
    h ^= h >> 16;
    h *= 0x7FEB352Du;
    h ^= h >> 15;
    h *= 0x846CA68Bu;
    h ^= h >> 16;
    // Dividing 24 bits by 2^24 keeps the result below 1.
    return (h & 0xFFFFFF) / double(0x1000000);
}

void Grain(QImage& img, int amplitude, quint32 seed) {
    for (int y = 0; y < img.height(); ++y) {
        auto* row = reinterpret_cast<QRgb*>(img.scanLine(y));
        for (int x = 0; x < img.width(); ++x) {
            const QRgb c = row[x];
            const int lum = (qRed(c) * 3 + qGreen(c) * 6 + qBlue(c)) / 10;
            const double weight = std::min(1.0, lum / 48.0);
            // One offset for the three channels keeps the grain grey. With amplitude 6, luminance
            // 24 and a hash of 0.9 it is 0.4 * 2 * 6 * 0.5 = 2.4, rounded to 2.
            const int d = int(std::lround((Hash01(x, y, seed) - 0.5) * 2 * amplitude * weight));
            const int a = qAlpha(c);
            // Clamping to alpha keeps premultiplied pixels valid and leaves fully transparent ones
            // empty.
            row[x] = qRgba(std::clamp(qRed(c) + d, 0, a), std::clamp(qGreen(c) + d, 0, a),
                           std::clamp(qBlue(c) + d, 0, a), a);
        }
    }
}

double Fbm(double x, quint32 seed, int octaves) {
    double sum = 0, amp = 1, norm = 0;
    for (int o = 0; o < octaves; ++o) {
        const double fx = std::floor(x);
        const double t = x - fx;
        const double s = t * t * (3 - 2 * t);
        // The octave number serves as y, giving each octave its own lattice values; b here is a in
        // the next cell, so the curve has no jumps.
        const double a = Hash01(int(fx), o, seed) * 2 - 1;
        const double b = Hash01(int(fx) + 1, o, seed) * 2 - 1;
        sum += amp * (a + (b - a) * s);
        norm += amp;
        amp *= 0.5;
        x *= 2.03;
    }
    // Four octaves give norm = 1.875. At least one octave is required, or this divides by zero.
    return sum / norm;
}

QColor Mix(const QColor& a, const QColor& b, double t) {
    return QColor::fromRgbF(float(a.redF() + (b.redF() - a.redF()) * t),
                            float(a.greenF() + (b.greenF() - a.greenF()) * t),
                            float(a.blueF() + (b.blueF() - a.blueF()) * t),
                            float(a.alphaF() + (b.alphaF() - a.alphaF()) * t));
}

QColor Scaled(const QColor& c, double f) {
    return QColor::fromRgbF(float(std::clamp(c.redF() * f, 0.0, 1.0)),
                            float(std::clamp(c.greenF() * f, 0.0, 1.0)),
                            float(std::clamp(c.blueF() * f, 0.0, 1.0)), c.alphaF());
}

QImage EmbossDisabled(const QImage& glyph, int scale) {
    const QImage src = glyph.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    // The glyph's own colours are dropped; what counts is where it is dark
    // enough: light parts (a lit doorway, a white arrow) become holes, as
    // when such a glyph is reduced to one colour. Faint edge pixels are
    // left out so the grey shape keeps a clean outline.
    auto tinted = [&](QColor c) {
        QImage out(src.size(), QImage::Format_ARGB32_Premultiplied);
        out.fill(Qt::transparent);
        for (int y = 0; y < src.height(); ++y) {
            const auto* in = reinterpret_cast<const QRgb*>(src.constScanLine(y));
            auto* o = reinterpret_cast<QRgb*>(out.scanLine(y));
            for (int x = 0; x < src.width(); ++x) {
                // Brightness is judged on the unpremultiplied colour, otherwise a half-transparent
                // white pixel would count as dark.
                const QRgb px = qUnpremultiply(in[x]);
                const int lum = (qRed(px) * 3 + qGreen(px) * 6 + qBlue(px)) / 10;
                const double dark = std::clamp((215 - lum) / 50.0, 0.0, 1.0);
                int a = int(qAlpha(in[x]) * dark);
                // Alpha 40 to 200 is stretched to 0 to 255: 120 becomes 80 * 255 / 160 = 127, and
                // 200 or more is opaque.
                a = a < 40 ? 0 : std::min(255, (a - 40) * 255 / 160);
                o[x] = qPremultiply(qRgba(c.red(), c.green(), c.blue(), a));
            }
        }
        return out;
    };
    QImage out(src.size(), QImage::Format_ARGB32_Premultiplied);
    out.fill(Qt::transparent);
    QPainter p(&out);
    p.drawImage(scale, scale, tinted(Qt::white));
    p.drawImage(0, 0, tinted(QColor(128, 128, 128)));
    p.end();
    return out;
}

} // namespace fx
