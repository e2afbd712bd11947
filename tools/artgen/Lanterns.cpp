#include "Lanterns.h"

#include "Canvas.h"
#include "Effects.h"

#include <QLinearGradient>
#include <QPainterPath>
#include <QRadialGradient>

#include <cmath>

namespace {

constexpr double kW = 299;
constexpr double kH = 108;

const QColor kRed(222, 36, 28);
const QColor kOrange(246, 116, 26);
const QColor kYellow(252, 196, 52);

// A string sagging between two points at the picture's edges.
struct Line {
    double y0, y1, sag;
    QPointF At(double x) const {
        const double t = (x + 6) / (kW + 12);
        return {x, y0 + (y1 - y0) * t + sag * 4 * t * (1 - t)};
    }
};

struct Lantern {
    double x;    // where it hangs from its string
    double cord; // length of its cord
    double w, h; // body size
    QColor colour;
};

void PaintSky(Canvas& c) {
    auto p = c.Painter();
    QLinearGradient sky(0, 0, 0, kH);
    sky.setColorAt(0.0, QColor(20, 18, 58));
    sky.setColorAt(0.35, QColor(58, 34, 92));
    sky.setColorAt(0.62, QColor(138, 60, 98));
    sky.setColorAt(0.82, QColor(222, 110, 82));
    sky.setColorAt(1.0, QColor(252, 170, 96));
    p->fillRect(QRectF(0, 0, kW, kH), sky);
    // The first stars of the evening, only where the sky is dark enough.
    p->setPen(Qt::NoPen);
    for (int i = 0; i < 40; ++i) {
        const double x = fx::Hash01(i, 0, 301) * kW;
        const double y = std::pow(fx::Hash01(i, 1, 301), 1.7) * 40;
        const double b = fx::Hash01(i, 2, 301) * (1 - y / 40);
        p->setBrush(QColor(255, 246, 230, int(40 + 170 * b)));
        p->drawEllipse(QPointF(x, y), 0.22 + 0.3 * b, 0.22 + 0.3 * b);
    }
    // A thin crescent moon low in the west.
    const QPointF moon(36, 46);
    QPainterPath crescent;
    crescent.addEllipse(moon, 4.2, 4.2);
    QPainterPath bite;
    bite.addEllipse(moon + QPointF(1.8, -1.1), 3.9, 3.9);
    QImage glow = c.Layer();
    {
        auto g = c.PainterOn(glow);
        QRadialGradient halo(moon, 16);
        halo.setColorAt(0, QColor(255, 230, 200, 90));
        halo.setColorAt(1, QColor(255, 230, 200, 0));
        g->setPen(Qt::NoPen);
        g->setBrush(halo);
        g->drawEllipse(moon, 16, 16);
    }
    p.reset(); // the glow is composited onto the picture by a painter of its own
    c.Composite(glow, QPainter::CompositionMode_Screen);
    p = c.Painter();
    p->setPen(Qt::NoPen);
    p->setBrush(QColor(255, 240, 214));
    p->drawPath(crescent.subtracted(bite));
}

// Distant bokeh: out-of-focus lights of the town below the lanterns.
void PaintBokeh(Canvas& c) {
    QImage layer = c.Layer();
    {
        auto p = c.PainterOn(layer);
        p->setPen(Qt::NoPen);
        for (int i = 0; i < 22; ++i) {
            const double x = fx::Hash01(i, 0, 311) * kW;
            const double y = 80 + fx::Hash01(i, 1, 311) * 14;
            const double r = 0.8 + 1.8 * fx::Hash01(i, 2, 311);
            const QColor col =
                fx::Mix(QColor(255, 200, 120), QColor(255, 150, 90), fx::Hash01(i, 3, 311));
            p->setBrush(QColor(col.red(), col.green(), col.blue(), 90));
            p->drawEllipse(QPointF(x, y), r, r);
        }
    }
    c.Blur(layer, 0.9);
    c.Composite(layer, QPainter::CompositionMode_Screen);
}

// Rooftops with upturned eaves and a tower, dark against the afterglow,
// with a few lit windows.
void PaintRooftops(QPainter& p) {
    p.setPen(Qt::NoPen);
    const QColor roof(30, 16, 40);
    auto building = [&](double x, double w, double ridge, double eaves) {
        QPainterPath r;
        r.moveTo(x - 2, eaves + 0.8);
        r.cubicTo(x + w * 0.1, eaves, x + w * 0.2, ridge + 1, x + w * 0.3, ridge);
        r.lineTo(x + w * 0.7, ridge);
        r.cubicTo(x + w * 0.8, ridge + 1, x + w * 0.9, eaves, x + w + 2, eaves + 0.8);
        r.lineTo(x + w - 1, eaves + 2.4);
        r.lineTo(x + w - 1, kH + 1);
        r.lineTo(x + 1, kH + 1);
        r.lineTo(x + 1, eaves + 2.4);
        r.closeSubpath();
        p.setBrush(roof);
        p.drawPath(r);
    };
    building(-4, 40, 88, 93);
    building(34, 30, 93, 97);
    building(60, 46, 86, 92);
    // A pagoda of three tiers.
    for (int t = 0; t < 3; ++t) {
        const double y = 74 + t * 8;
        const double half = 7 + t * 3.5;
        building(118 - half, half * 2, y, y + 4);
    }
    p.setBrush(roof);
    p.drawRect(QRectF(117.6, 68, 0.8, 7));
    building(140, 36, 91, 96);
    building(172, 52, 94, 99);
    building(220, 34, 89, 95);
    building(250, 52, 92, 97);
    // Trees between the houses.
    for (int i = 0; i < 9; ++i) {
        const double x = 10 + i * 34 + fx::Hash01(i, 0, 321) * 10;
        const double r = 4 + 3 * fx::Hash01(i, 1, 321);
        p.setBrush(QColor(24, 14, 32));
        p.drawEllipse(QPointF(x, 98 - r * 0.3), r, r * 0.8);
    }
    // Lit windows.
    for (int i = 0; i < 14; ++i) {
        const double x = 4 + fx::Hash01(i, 0, 331) * (kW - 8);
        const double y = 99 + fx::Hash01(i, 1, 331) * 6;
        p.setBrush(QColor(255, 190, 100, int(120 + 100 * fx::Hash01(i, 2, 331))));
        p.drawRect(QRectF(x, y, 1.4, 1.8));
    }
}

void PaintString(QPainter& p, const Line& line, double width, const QColor& col) {
    QPainterPath s;
    s.moveTo(line.At(-6));
    for (double x = -6; x <= kW + 6; x += 1)
        s.lineTo(line.At(x));
    p.setPen(QPen(col, width));
    p.setBrush(Qt::NoBrush);
    p.drawPath(s);
}

// One paper lantern, hung from `from`. Its glow goes into `glow`; the body
// is lit from inside, brightest just below the middle where the candle is.
void PaintLantern(QPainter& p, QPainter& glow, QPointF from, const Lantern& l, double bright) {
    const double capH = std::max(1.0, l.h * 0.08);
    const double capW = l.w * 0.4;
    const QPointF capTop = from + QPointF(0, l.cord);
    const QPointF centre = capTop + QPointF(0, capH + l.h / 2 - l.h * 0.04);

    // Glow: a wide soft halo of the lantern's own colour.
    QRadialGradient halo(centre, l.h * 1.25);
    const QColor hc = fx::Mix(l.colour, kYellow, 0.35);
    halo.setColorAt(0, QColor(hc.red(), hc.green(), hc.blue(), int(170 * bright)));
    halo.setColorAt(0.4, QColor(hc.red(), hc.green(), hc.blue(), int(60 * bright)));
    halo.setColorAt(1, QColor(hc.red(), hc.green(), hc.blue(), 0));
    glow.setPen(Qt::NoPen);
    glow.setBrush(halo);
    glow.drawEllipse(centre, l.h * 1.25, l.h * 1.25);

    p.setPen(QPen(QColor(40, 20, 20), std::max(0.3, l.w * 0.02)));
    p.drawLine(from, capTop);

    // Body.
    const QRectF body(centre.x() - l.w / 2, centre.y() - l.h / 2, l.w, l.h);
    QRadialGradient g(centre + QPointF(-l.w * 0.08, l.h * 0.1), std::max(l.w, l.h) * 0.62);
    g.setColorAt(0.0, fx::Scaled(QColor(255, 248, 214), bright));
    g.setColorAt(0.3, fx::Scaled(fx::Mix(l.colour, QColor(255, 236, 150), 0.55), bright));
    g.setColorAt(0.72, fx::Scaled(l.colour, bright));
    g.setColorAt(1.0, fx::Scaled(l.colour, 0.45 * bright));
    p.setPen(Qt::NoPen);
    p.setBrush(g);
    p.drawEllipse(body);

    // Ribs: the bamboo hoops show as meridians, darker lines on the paper.
    p.save();
    QPainterPath clip;
    clip.addEllipse(body);
    p.setClipPath(clip);
    const QColor rib = fx::Scaled(l.colour, 0.42 * bright);
    p.setPen(QPen(QColor(rib.red(), rib.green(), rib.blue(), 150), std::max(0.25, l.w * 0.025)));
    p.setBrush(Qt::NoBrush);
    for (int k = 1; k <= 3; ++k) {
        const double rx = l.w / 2 * std::sin(M_PI / 2 * k / 3.6);
        p.drawArc(QRectF(centre.x() - rx, body.top(), 2 * rx, l.h), 90 * 16, 180 * 16);
        p.drawArc(QRectF(centre.x() - rx, body.top(), 2 * rx, l.h), -90 * 16, 180 * 16);
    }
    p.drawLine(QPointF(centre.x(), body.top()), QPointF(centre.x(), body.bottom()));
    // Seen from below, the hoops of the top and bottom bands arch upwards.
    for (double v : {-0.36, 0.36}) {
        const double y = centre.y() + v * l.h;
        const double half = l.w / 2 * std::sqrt(1 - 4 * v * v);
        p.drawArc(QRectF(centre.x() - half, y - l.h * 0.05, 2 * half, l.h * 0.1), 0, 180 * 16);
    }
    p.restore();

    // Caps, lacquered black with a gilded edge, and a tassel below.
    QLinearGradient capG(centre.x() - capW / 2, 0, centre.x() + capW / 2, 0);
    capG.setColorAt(0, QColor(30, 14, 10));
    capG.setColorAt(0.4, QColor(150, 100, 44));
    capG.setColorAt(1, QColor(26, 12, 8));
    p.setBrush(capG);
    p.drawRoundedRect(QRectF(centre.x() - capW / 2, capTop.y(), capW, capH + l.h * 0.05), 0.4, 0.4);
    const double bottomY = centre.y() + l.h / 2 - l.h * 0.05;
    p.drawRoundedRect(QRectF(centre.x() - capW / 2, bottomY, capW, capH + l.h * 0.05), 0.4, 0.4);
    const double tasselTop = bottomY + capH + l.h * 0.05;
    const double tassel = l.h * 0.42;
    const QColor tc = fx::Scaled(l.colour == kYellow ? kRed : QColor(200, 30, 26), bright * 0.95);
    p.setPen(QPen(tc, std::max(0.25, l.w * 0.03), Qt::SolidLine, Qt::RoundCap));
    for (int k = -2; k <= 2; ++k)
        p.drawLine(
            QPointF(centre.x() + k * 0.12, tasselTop),
            QPointF(centre.x() + k * l.w * 0.035, tasselTop + tassel * (0.9 + 0.05 * (k % 2))));
    p.setPen(Qt::NoPen);
    p.setBrush(fx::Scaled(QColor(230, 180, 70), bright));
    p.drawEllipse(QPointF(centre.x(), tasselTop + 0.4), l.w * 0.07, l.w * 0.06);
}

// One string with its lanterns, painted on its own layer so a far string
// can be blurred as a camera would leave it out of focus.
void PaintRow(Canvas& c, const Line& line, const Lantern* lanterns, int n, double stringWidth,
              double bright, double blur) {
    QImage layer = c.Layer();
    QImage glow = c.Layer();
    {
        auto p = c.PainterOn(layer);
        auto g = c.PainterOn(glow);
        PaintString(*p, line, stringWidth, fx::Scaled(QColor(96, 54, 50), bright));
        for (int i = 0; i < n; ++i)
            PaintLantern(*p, *g, line.At(lanterns[i].x), lanterns[i], bright);
    }
    c.Blur(glow, 2.5 + blur);
    c.Composite(glow, QPainter::CompositionMode_Screen);
    c.Blur(layer, blur);
    c.Composite(layer, QPainter::CompositionMode_SourceOver);
}

} // namespace

QImage PaintLanterns(int scale) {
    Canvas c(QSize(kW, kH), scale);
    PaintSky(c);
    PaintBokeh(c);
    {
        auto p = c.Painter();
        PaintRooftops(*p);
    }
    // Farthest string first; each nearer one is larger, brighter, sharper.
    const Line farthest{52, 60, 8};
    Lantern tiny[14];
    for (int i = 0; i < 14; ++i)
        tiny[i] = {8 + i * 21.5, 1.2, 3.6, 4.2,
                   i % 3 == 0 ? kYellow : (i % 3 == 1 ? kRed : kOrange)};
    PaintRow(c, farthest, tiny, std::size(tiny), 0.2, 1.0, 0.35);

    const Line far{26, 16, 12};
    const Lantern farL[] = {
        {14, 2, 6, 7.5, kOrange},  {46, 2, 6.5, 8, kRed},     {80, 2, 6, 7.5, kYellow},
        {113, 2, 6.5, 8, kRed},    {146, 2, 6, 7.5, kOrange}, {180, 2, 6.5, 8, kRed},
        {213, 2, 6, 7.5, kYellow}, {246, 2, 6.5, 8, kOrange}, {280, 2, 6, 7.5, kRed}};
    PaintRow(c, far, farL, std::size(farL), 0.3, 0.72, 0.55);

    const Line mid{2, 12, 20};
    const Lantern midL[] = {{26, 2.5, 12, 12.5, kRed},     {74, 3, 10, 14, kYellow},
                            {122, 2.5, 12, 12.5, kOrange}, {170, 3, 10, 14, kRed},
                            {218, 2.5, 12, 12.5, kYellow}, {266, 3, 10, 14, kRed}};
    PaintRow(c, mid, midL, std::size(midL), 0.45, 0.86, 0.25);

    // The near string hangs from above the picture; its lanterns keep above
    // the lower right corner, where the time panel stands.
    const Line nearLine{-8, -2, 22};
    const Lantern nearL[] = {{6, 4, 21, 22, kOrange},   {58, 5, 18, 26, kRed},
                             {112, 4, 22, 22, kYellow}, {170, 4, 18, 26, kOrange},
                             {226, 4, 21, 22, kRed},    {284, 4, 18, 25, kYellow}};
    PaintRow(c, nearLine, nearL, std::size(nearL), 0.7, 1.0, 0.0);

    QImage out = c.Finish().convertToFormat(QImage::Format_RGB32);
    fx::Grain(out, 2, 401 + scale);
    return out.convertToFormat(QImage::Format_RGB888);
}
