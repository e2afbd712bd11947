/*
 * Draws one clock design in three ways from shared constants in a 32-unit square. PaintIconClassic
 * decides each pixel's colour from distances, PaintIcon paints smooth shapes at four times the
 * size and scales them down, and IconSvg writes the drawing as text. Direction places the hands in
 * each version, while Hand gives PaintIcon and IconSvg the same blade outline. The SVG text also
 * repeats some centre and radius values as literals, so a change to the constants must be carried
 * over there.
 */
#include "Icon.h"

#include "Effects.h"
#include "Palette16.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>

#include <cmath>

namespace {

// The design, in units of the 32-pixel icon.
constexpr double kC = 16;         // centre of the face
constexpr double kRingOut = 12.6; // the ring's outer and inner radius
constexpr double kRingIn = 8.8;
// Ten past ten: the hands frame the centre and leave the face open.
constexpr double kHourDeg = -60; // from twelve o'clock, clockwise
constexpr double kMinuteDeg = 60;
constexpr double kHourLen = 6.6;
// The minute hand stops just short of the ring's inner radius of 8.8.
constexpr double kMinuteLen = 8.7;

QPointF Direction(double deg) {
    const double a = deg * M_PI / 180;
    // Image y grows downwards, hence the minus sign: 0 degrees gives (0, -1), straight up, and 90
    // gives (1, 0), to the right. The result has length 1, so callers can multiply it by a
    // distance.
    return {std::sin(a), -std::cos(a)};
}

// Distance from p to the segment a-b.
double SegmentDistance(QPointF p, QPointF a, QPointF b) {
    const QPointF ab = b - a;
    // t is how far along the segment the nearest point lies; clamping it makes points beyond an
    // end measure to that end, which rounds the ends of a hand. With a at the origin and b at (10,
    // 0), the point (3, 4) gives t = 0.3 and distance 4, and (13, 4) gives t = 1 and distance 5.
    // The two ends must differ, or the division is by zero.
    const double t =
        std::clamp(QPointF::dotProduct(p - a, ab) / QPointF::dotProduct(ab, ab), 0.0, 1.0);
    const QPointF d = p - (a + ab * t);
    return std::hypot(d.x(), d.y());
}

// A hand as a slim tapered blade from a short tail behind the centre.
QPainterPath Hand(double deg, double len, double width) {
    const QPointF d = Direction(deg);
    // n is d turned a quarter clockwise on screen, so for a hand pointing up it points right.
    const QPointF n(-d.y(), d.x());
    const QPointF c(kC, kC);
    QPainterPath p;
    // The outline runs up one side to the tip and back down the other, with the factors being half
    // widths. A hand of width 2.7 is 1.35 to each side at the centre, its widest point, and
    // narrows to 0.81 just before the tip.
    p.moveTo(c - d * 1.6 + n * width * 0.35);
    p.lineTo(c + n * width * 0.5);
    p.lineTo(c + d * (len - width * 0.6) + n * width * 0.3);
    p.lineTo(c + d * len);
    p.lineTo(c + d * (len - width * 0.6) - n * width * 0.3);
    p.lineTo(c - n * width * 0.5);
    p.lineTo(c - d * 1.6 - n * width * 0.35);
    p.closeSubpath();
    return p;
}

} // namespace

QImage PaintIconClassic(int size) {
    // Drawn pixel by pixel from the geometry, each pixel taking exactly one
    // palette colour, as an icon of that era was drawn by hand: no blending,
    // shading by the palette's darker partners only (olive for yellow,
    // maroon for red, black for navy).
    const double k = size / 32.0;
    // Colours are assigned in layers, and a later match replaces an earlier one: navy, bevel, ring
    // or shadow, hands, centre dot. Reordering the tests below changes what covers what.
    QImage img(size, size, QImage::Format_RGB32);
    const QPointF c(kC, kC);
    const QPointF hourTip = c + Direction(kHourDeg) * kHourLen;
    const QPointF minuteTip = c + Direction(kMinuteDeg) * kMinuteLen;
    auto ring = [&](QPointF p) {
        const double d = std::hypot(p.x() - kC, p.y() - kC);
        // The limits work out at 9.0 and 13.1 units, slightly further out than the radii used by
        // the smooth version.
        return d >= kRingIn + 0.2 && d <= kRingOut + 0.5;
    };
    auto hands = [&](QPointF p) {
        return SegmentDistance(p, c, hourTip) <= 1.0 || SegmentDistance(p, c, minuteTip) <= 0.62;
    };
    // A pixel is 2 units wide at size 16, 1 at 32 and 0.5 at 64. Edges and shadows measured in px
    // therefore stay about one pixel thick at each size.
    const double px = 1.0 / k; // one pixel, in units
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            // Sampling at the pixel's centre keeps the drawing symmetrical: at size 32 the first
            // and last columns lie at 0.5 and 31.5, equally far from 16.
            const QPointF p((x + 0.5) / k, (y + 0.5) / k);
            QRgb col = 0xFF000080; // navy
            // The square's bevel: lit from the top left.
            const int bevel = std::max(1, int(k));
            if (x < bevel || y < bevel)
                col = 0xFF0000FF;
            // This comes second, so the top right and bottom left corners go to the dark edge.
            if (x >= size - bevel || y >= size - bevel)
                col = 0xFF000000;
            const double dx = p.x() - kC, dy = p.y() - kC;
            const double d = std::hypot(dx, dy);
            // This is the cosine of the angle to the top left diagonal, running from 1 there to -1
            // at the lower right. For dx = dy = -5 it is 10 / (7.07 * 1.414) = 1. The lower bound
            // on the divisor avoids dividing by zero at the centre.
            const double light = -(dx + dy) / std::max(d * M_SQRT2, 1e-6); // 1 towards the top left
            if (ring(p)) {
                col = 0xFFFFFF00;
                // A rounded ring: its outer edge turns away from the light
                // at the lower right, its inner edge at the upper left.
                if (d > kRingOut + 0.5 - px * 1.01 && light < -0.35)
                    col = 0xFF808000;
                // The band is one pixel deep; the extra hundredth still catches a pixel centre
                // lying exactly one pixel from the edge.
                if (d < kRingIn + 0.2 + px * 1.01 && light > 0.35)
                    col = 0xFF808000;
                // A glint on the crest of the ring.
                if (std::abs(d - (kRingIn + kRingOut) / 2 - 0.3) < 0.55 * std::max(1.0, px) &&
                    light > 0.96)
                    col = 0xFFFFFFFF;
                // Hour marks at twelve, three, six and nine.
                const double a = std::atan2(dy, dx) * 180 / M_PI;
                // Both -180 and 180 are tried because atan2 jumps between them at nine o'clock,
                // and one value alone would give half a mark. The angle difference times d is an
                // arc length, so a mark keeps its width of 1.1 units across the ring instead of
                // fanning out.
                for (int m = -180; m <= 180; m += 90)
                    if (std::abs(a - m) * M_PI / 180 * d < 0.55 && d > kRingIn + 1.1 &&
                        d < kRingOut - 0.4)
                        col = 0xFF808000;
            } else if (ring(p - QPointF(px, px)) && d > kRingOut) {
                // Looking one pixel up and left asks whether the ring, moved one pixel down and
                // right, would cover this point. The test on d keeps this shadow outside the ring,
                // off the face.
                col = 0xFF000000; // the ring's shadow on the square
            } else if (d < kRingIn && hands(p - QPointF(px, px)) && !hands(p)) {
                col = 0xFF000000; // the hands' shadow on the face
            }
            // Being separate from the ring's chain of tests, this lets the hands cover shadows and
            // any part of the ring they reach.
            if (hands(p)) {
                col = 0xFFFF0000;
                // The side of each hand away from the light is darker.
                const QPointF dh = Direction(kHourDeg);
                // Accepts the strip on the side facing the lower right, ahead of the centre only.
                // For the hour hand n is (0.5, -0.87), whose product with (1, 1) is -0.37, so with
                // halfWidth 1 side must lie between -1 and about -0.55.
                auto shaded = [&](QPointF dir, double halfWidth) {
                    const QPointF n(-dir.y(), dir.x());
                    const double side = QPointF::dotProduct(p - c, n);
                    const double along = QPointF::dotProduct(p - c, dir);
                    return along > 0 && std::abs(side) <= halfWidth &&
                           QPointF::dotProduct(n, QPointF(1, 1)) * side > halfWidth * 0.2;
                };
                if (SegmentDistance(p, c, hourTip) <= 1.0 && shaded(dh, 1.0) && size >= 64)
                    col = 0xFF800000;
            }
            // Last of the layers, so the dot hides where the hands meet.
            if (d <= 1.6)
                col = 0xFFFFFFFF;
            img.setPixel(x, y, col);
        }
    }
    return palette16::Quantise(img);
}

QImage PaintIcon(int size) {
    const int over = 4;
    QImage img(size * over, size * over, QImage::Format_ARGB32_Premultiplied);
    img.fill(Qt::transparent);
    // Converts units to pixels of the enlarged image: size 32 is painted at 128 x 128 with k = 4.
    const double k = size * over / 32.0;
    // Each painter starts with fresh settings and the unit scale. The unique_ptr ends it when the
    // enclosing block closes, which must happen before another painter opens on the same image or
    // the image is blurred.
    auto painter = [&](QImage& on) {
        auto p = std::make_unique<QPainter>(&on);
        p->setRenderHint(QPainter::Antialiasing);
        p->scale(k, k);
        return p;
    };
    // Small sizes drop what would only be noise and thicken what remains.
    const bool tiny = size <= 16;
    // A tiny icon also counts as small, so sizes of 17 to 24 are the ones where small holds alone.
    const bool small = size <= 24;

    QPainterPath square;
    square.addRoundedRect(QRectF(1, 1, 30, 30), 4.2, 4.2);
    QPainterPath ringPath;
    ringPath.addEllipse(QPointF(kC, kC), kRingOut, kRingOut);
    QPainterPath inner;
    inner.addEllipse(QPointF(kC, kC), kRingIn, kRingIn);
    // Cutting the inner disc out leaves a real hole, so filling the path does not paint over the
    // tile in the middle.
    ringPath = ringPath.subtracted(inner);
    // Only the width grows, not the length. At size 16 the hour hand would be 2.7 units, or 1.35
    // pixels, wide; the factor 1.45 brings it to almost 2 pixels.
    const double handScale = tiny ? 1.45 : (small ? 1.2 : 1.0);
    const QPainterPath hour = Hand(kHourDeg, kHourLen, 2.7 * handScale);
    const QPainterPath minute = Hand(kMinuteDeg, kMinuteLen, 1.9 * handScale);

    {
        auto p = painter(img);
        p->setPen(Qt::NoPen);
        // The tile: deep blue, lighter at the top, with a thin bright rim.
        QLinearGradient tile(0, 1, 0, 31);
        tile.setColorAt(0, QColor(38, 74, 186));
        tile.setColorAt(0.5, QColor(16, 36, 126));
        tile.setColorAt(1, QColor(6, 14, 70));
        p->setBrush(tile);
        p->drawPath(square);
        QRadialGradient sheen(QPointF(11, 6), 22);
        sheen.setColorAt(0, QColor(120, 170, 255, 90));
        sheen.setColorAt(1, QColor(120, 170, 255, 0));
        p->setBrush(sheen);
        p->drawPath(square);
        p->setBrush(Qt::NoBrush);
        QLinearGradient rim(0, 1, 0, 31);
        rim.setColorAt(0, QColor(150, 190, 255, 200));
        rim.setColorAt(0.5, QColor(80, 120, 220, 60));
        rim.setColorAt(1, QColor(0, 0, 30, 200));
        p->setPen(QPen(QBrush(rim), tiny ? 0.9 : 0.6));
        p->drawPath(square);
    }
    // Soft shadows of the ring and the hands on the tile.
    {
        // The shadows get a layer of their own because the blur treats the whole image it is given
        // and would otherwise soften the tile too.
        QImage shadow(img.size(), QImage::Format_ARGB32_Premultiplied);
        shadow.fill(Qt::transparent);
        {
            auto p = painter(shadow);
            p->setPen(Qt::NoPen);
            p->setBrush(QColor(0, 0, 20, 170));
            // The offset is in icon units, since the painter is already scaled, and so grows with
            // the icon.
            p->translate(0.5, 0.9);
            p->drawPath(ringPath);
            p->drawPath(hour);
            p->drawPath(minute);
        }
        // Blur counts in pixels of the enlarged image, hence the factor k: at size 32 the radius
        // is 0.7 * 4 = 2.8.
        fx::Blur(shadow, 0.7 * k);
        // A plain painter without the unit scale is needed here, as the shadow layer already has
        // the image's full pixel size.
        QPainter p(&img);
        p.drawImage(0, 0, shadow);
    }
    {
        auto p = painter(img);
        p->setPen(Qt::NoPen);
        // The ring, rounded like a torus: dark at both edges, bright along
        // its crest, then lit from the top left.
        QRadialGradient gold(QPointF(kC, kC), kRingOut);
        // Stops are fractions of the outer radius, so 8.8 / 12.6 = 0.70 is the ring's inner edge
        // and 0.86 falls at 10.8, near its middle. The inner stop has to stay below 0.80 for the
        // bright band to keep its place if the radii change.
        gold.setColorAt(kRingIn / kRingOut, QColor(196, 128, 0));
        gold.setColorAt(0.80, QColor(255, 228, 40));
        gold.setColorAt(0.86, QColor(255, 240, 90));
        gold.setColorAt(0.93, QColor(250, 200, 0));
        gold.setColorAt(1.0, QColor(176, 110, 0));
        p->setBrush(gold);
        p->drawPath(ringPath);
        // The wash runs along the diagonal of the ring's bounding square. It is fully clear at
        // 0.45 and 0.6, so the gold shows unchanged around the middle.
        QLinearGradient light(kC - kRingOut, kC - kRingOut, kC + kRingOut, kC + kRingOut);
        light.setColorAt(0, QColor(255, 255, 230, 150));
        light.setColorAt(0.45, QColor(255, 255, 255, 0));
        light.setColorAt(0.6, QColor(0, 0, 0, 0));
        light.setColorAt(1, QColor(80, 30, 0, 120));
        p->setBrush(light);
        p->drawPath(ringPath);
        p->setBrush(Qt::NoBrush);
        p->setPen(QPen(QColor(110, 60, 0, 160), tiny ? 0.7 : 0.4));
        p->drawPath(ringPath);
        // Hour marks on the ring: all twelve when there is room, else four.
        if (!tiny) {
            for (int h = 0; h < 12; ++h) {
                // A non-zero remainder skips the hour, leaving 0, 3, 6 and 9.
                if (small && h % 3)
                    continue;
                const QPointF d = Direction(h * 30);
                const bool quarter = h % 3 == 0;
                const double mid = (kRingIn + kRingOut) / 2;
                // Marks are centred at radius 10.7: long ones run from 9.4 to 12.0 and short ones
                // from 9.9 to 11.5, both within the ring.
                const double half = quarter ? 1.3 : 0.8;
                p->setPen(QPen(QColor(130, 70, 0, 220), quarter ? 0.9 : 0.55, Qt::SolidLine,
                               Qt::RoundCap));
                p->drawLine(QPointF(kC, kC) + d * (mid - half), QPointF(kC, kC) + d * (mid + half));
            }
        }
        // Hands: glossy red, darker along their edges.
        for (const QPainterPath* h : {&hour, &minute}) {
            // The gradient is fixed to the face rather than to the hand, so both hands are lit
            // from the same top left direction. The minute hand comes second and lies on top.
            QLinearGradient red(kC - 8, kC - 8, kC + 8, kC + 8);
            red.setColorAt(0, QColor(255, 90, 70));
            red.setColorAt(0.5, QColor(226, 20, 16));
            red.setColorAt(1, QColor(150, 0, 0));
            p->setBrush(red);
            p->setPen(QPen(QColor(100, 0, 0, 200), tiny ? 0.5 : 0.35));
            p->drawPath(*h);
        }
        // The white centre dot with a faint grey rim and a highlight.
        QRadialGradient dot(QPointF(kC - 0.5, kC - 0.5), 1.9);
        // The gradient's centre sits half a unit up and left of the dot, which puts the grey rim
        // mostly at the lower right.
        dot.setColorAt(0, Qt::white);
        dot.setColorAt(0.7, QColor(245, 245, 250));
        dot.setColorAt(1, QColor(180, 185, 200));
        p->setBrush(dot);
        p->setPen(Qt::NoPen);
        p->drawEllipse(QPointF(kC, kC), tiny ? 2.1 : 1.7, tiny ? 2.1 : 1.7);
    }
    // Scaling down averages the enlarged pixels into smooth edges. It is done while the image is
    // still premultiplied, so transparent corners do not tint the tile's edge; the change to plain
    // ARGB32 comes after.
    return img.scaled(size, size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
        .convertToFormat(QImage::Format_ARGB32);
}

QByteArray IconSvg() {
    // The same drawing as PaintIcon() at its full detail, in the same
    // 32-unit space; shadows use one small blur filter.
    QString hands;
    // Writes the outline from Hand as SVG path data. Hand uses straight lines only, so each
    // element is either a move or a line; a curve added there would need its own command here. The
    // minute hand's path starts with M14.95,17.38.
    auto handPath = [](double deg, double len, double width) {
        const QPainterPath p = Hand(deg, len, width);
        QString d;
        for (int i = 0; i < p.elementCount(); ++i) {
            const auto e = p.elementAt(i);
            d += QString("%1%2,%3 ")
                     .arg(e.isMoveTo() ? "M" : "L")
                     .arg(e.x, 0, 'f', 2)
                     .arg(e.y, 0, 'f', 2);
        }
        return d.trimmed() + " Z";
    };
    const QString hour = handPath(kHourDeg, kHourLen, 2.7);
    const QString minute = handPath(kMinuteDeg, kMinuteLen, 1.9);
    const double mid = (kRingIn + kRingOut) / 2;
    QString marks;
    // Unlike PaintIcon, this keeps the twelve marks whatever size the SVG is shown at. For h = 0
    // the line runs from (16.00, 6.60) to (16.00, 4.00).
    for (int h = 0; h < 12; ++h) {
        const QPointF d = Direction(h * 30);
        const bool quarter = h % 3 == 0;
        const double half = quarter ? 1.3 : 0.8;
        const QPointF a = QPointF(kC, kC) + d * (mid - half);
        const QPointF b = QPointF(kC, kC) + d * (mid + half);
        marks +=
            QString("    <line x1=\"%1\" y1=\"%2\" x2=\"%3\" y2=\"%4\" stroke-width=\"%5\"/>\n")
                .arg(a.x(), 0, 'f', 2)
                .arg(a.y(), 0, 'f', 2)
                .arg(b.x(), 0, 'f', 2)
                .arg(b.y(), 0, 'f', 2)
                .arg(quarter ? "0.9" : "0.55");
    }
    // Each circle is two half arcs starting from its leftmost point, since a single arc cannot end
    // where it began. The outer one starts at 3.4,16 and goes 25.2 across and back. The even-odd
    // fill rule in the SVG turns the inner circle into the hole.
    const QString ringD = QString("M %1,%2 a %3,%3 0 1,0 %4,0 a %3,%3 0 1,0 %5,0 Z "
                                  "M %6,%2 a %7,%7 0 1,1 %8,0 a %7,%7 0 1,1 %9,0 Z")
                              .arg(kC - kRingOut)
                              .arg(kC)
                              .arg(kRingOut)
                              .arg(2 * kRingOut)
                              .arg(-2 * kRingOut)
                              .arg(kC - kRingIn)
                              .arg(kRingIn)
                              .arg(2 * kRingIn)
                              .arg(-2 * kRingIn);
    // The markers are filled in order: inner gold stop, ring, hour hand, minute hand, marks. %2,
    // %3 and %4 occur more than once because the shadow group reuses the shapes, and arg()
    // replaces each occurrence. A literal percent sign in this text must not be followed by a
    // digit, or it would be taken for a marker.
    const QString svg = QString(R"svg(<?xml version="1.0" encoding="UTF-8"?>
<svg xmlns="http://www.w3.org/2000/svg" width="256" height="256" viewBox="0 0 32 32">
  <title>Dalvo Clock</title>
  <defs>
    <linearGradient id="tile" x1="0" y1="1" x2="0" y2="31" gradientUnits="userSpaceOnUse">
      <stop offset="0" stop-color="#264aba"/>
      <stop offset="0.5" stop-color="#10247e"/>
      <stop offset="1" stop-color="#060e46"/>
    </linearGradient>
    <radialGradient id="sheen" cx="11" cy="6" r="22" gradientUnits="userSpaceOnUse">
      <stop offset="0" stop-color="#78aaff" stop-opacity="0.35"/>
      <stop offset="1" stop-color="#78aaff" stop-opacity="0"/>
    </radialGradient>
    <linearGradient id="rim" x1="0" y1="1" x2="0" y2="31" gradientUnits="userSpaceOnUse">
      <stop offset="0" stop-color="#96beff" stop-opacity="0.78"/>
      <stop offset="0.5" stop-color="#5078dc" stop-opacity="0.24"/>
      <stop offset="1" stop-color="#00001e" stop-opacity="0.78"/>
    </linearGradient>
    <radialGradient id="gold" cx="16" cy="16" r="12.6" gradientUnits="userSpaceOnUse">
      <stop offset="%1" stop-color="#c48000"/>
      <stop offset="0.80" stop-color="#ffe428"/>
      <stop offset="0.86" stop-color="#fff05a"/>
      <stop offset="0.93" stop-color="#fac800"/>
      <stop offset="1" stop-color="#b06e00"/>
    </radialGradient>
    <linearGradient id="light" x1="3.4" y1="3.4" x2="28.6" y2="28.6" gradientUnits="userSpaceOnUse">
      <stop offset="0" stop-color="#ffffe6" stop-opacity="0.59"/>
      <stop offset="0.45" stop-color="#ffffff" stop-opacity="0"/>
      <stop offset="0.6" stop-color="#000000" stop-opacity="0"/>
      <stop offset="1" stop-color="#501e00" stop-opacity="0.47"/>
    </linearGradient>
    <linearGradient id="red" x1="8" y1="8" x2="24" y2="24" gradientUnits="userSpaceOnUse">
      <stop offset="0" stop-color="#ff5a46"/>
      <stop offset="0.5" stop-color="#e21410"/>
      <stop offset="1" stop-color="#960000"/>
    </linearGradient>
    <radialGradient id="dot" cx="15.5" cy="15.5" r="1.9" gradientUnits="userSpaceOnUse">
      <stop offset="0" stop-color="#ffffff"/>
      <stop offset="0.7" stop-color="#f5f5fa"/>
      <stop offset="1" stop-color="#b4b9c8"/>
    </radialGradient>
    <filter id="soft" x="-10%" y="-10%" width="120%" height="120%">
      <feGaussianBlur stdDeviation="0.5"/>
    </filter>
  </defs>
  <rect x="1" y="1" width="30" height="30" rx="4.2" fill="url(#tile)"/>
  <rect x="1" y="1" width="30" height="30" rx="4.2" fill="url(#sheen)"/>
  <rect x="1" y="1" width="30" height="30" rx="4.2" fill="none" stroke="url(#rim)" stroke-width="0.6"/>
  <g transform="translate(0.5,0.9)" fill="#000014" fill-opacity="0.67" filter="url(#soft)">
    <path fill-rule="evenodd" d="%2"/>
    <path d="%3"/>
    <path d="%4"/>
  </g>
  <path fill-rule="evenodd" fill="url(#gold)" d="%2"/>
  <path fill-rule="evenodd" fill="url(#light)" stroke="#6e3c00" stroke-opacity="0.63" stroke-width="0.4" d="%2"/>
  <g stroke="#824600" stroke-opacity="0.86" stroke-linecap="round">
%5  </g>
  <g fill="url(#red)" stroke="#640000" stroke-opacity="0.78" stroke-width="0.35" stroke-linejoin="round">
    <path d="%3"/>
    <path d="%4"/>
  </g>
  <circle cx="16" cy="16" r="1.7" fill="url(#dot)"/>
</svg>
)svg")
                            .arg(kRingIn / kRingOut, 0, 'f', 3)
                            .arg(ringD)
                            .arg(hour)
                            .arg(minute)
                            .arg(marks);
    // The bytes must be UTF-8 to agree with the encoding declared in the XML header.
    return svg.toUtf8();
}
