#include "Banner.h"

#include "Canvas.h"
#include "Effects.h"
#include "Fonts.h"

#include <QLinearGradient>
#include <QPainterPath>
#include <QRadialGradient>

#include <cmath>

namespace {

constexpr double kW = 425;
constexpr double kH = 81;
constexpr QPointF kSun(372, 45);
constexpr double kShore = 62; // where the hills meet the lake

// A filled band under a ridgeline y(x), from the ridge down to `bottom`.
template <typename Ridge> QPainterPath RidgeArea(Ridge ridge, double bottom, double step = 0.5) {
    QPainterPath p;
    p.moveTo(-2, bottom);
    for (double x = -2; x <= kW + 2; x += step)
        p.lineTo(x, ridge(x));
    p.lineTo(kW + 2, bottom);
    p.closeSubpath();
    return p;
}

void PaintSky(QPainter& p) {
    QLinearGradient sky(0, 0, 0, kShore);
    sky.setColorAt(0.0, QColor(46, 98, 186));
    sky.setColorAt(0.35, QColor(96, 150, 218));
    sky.setColorAt(0.7, QColor(176, 204, 232));
    sky.setColorAt(0.88, QColor(236, 222, 206));
    sky.setColorAt(1.0, QColor(255, 214, 168));
    p.fillRect(QRectF(0, 0, kW, kH), sky);
}

// Cumulus banks: clusters of overlapping puffs with flat bases, their tops
// lit by the low sun and their undersides in a cool grey, softened a little.
void PaintClouds(Canvas& c) {
    QImage layer = c.Layer();
    auto p = c.PainterOn(layer);
    p->setPen(Qt::NoPen);
    struct Bank {
        double x, y, w, h;
        quint32 seed;
    };
    const Bank banks[] = {{42, 17, 92, 11, 3}, {152, 10, 64, 7, 7}, {256, 21, 116, 12, 11},
                          {338, 9, 58, 6, 13}, {98, 33, 54, 5, 17}, {300, 35, 46, 4, 19},
                          {205, 31, 30, 3, 23}};
    for (const Bank& b : banks) {
        const QRectF box(b.x - b.w, b.y - b.h * 2.5, b.w * 2, b.h * 2.5 + 0.7);
        p->save();
        p->setClipRect(box);
        const int puffs = int(b.w / 3.5);
        for (int i = 0; i < puffs; ++i) {
            const double t = fx::Hash01(i, 0, b.seed);
            const double px = b.x + (t - 0.5) * b.w;
            // Puffs are tallest in the middle of the bank.
            const double hump = std::sin(t * M_PI);
            const double r = (0.35 + 0.65 * hump) * b.h * (0.45 + 0.55 * fx::Hash01(i, 2, b.seed));
            const double py = b.y - r * 0.35 - hump * b.h * 0.35 * fx::Hash01(i, 3, b.seed);
            const double warm = std::clamp(1.0 - std::abs(px - kSun.x()) / 240, 0.0, 1.0);
            p->setBrush(fx::Mix(QColor(255, 255, 255, 235), QColor(255, 238, 214, 240), warm));
            p->drawEllipse(QPointF(px, py), r * 1.15, r * 0.9);
        }
        // The shaded underside, drawn only over the puffs themselves.
        p->setCompositionMode(QPainter::CompositionMode_SourceAtop);
        QLinearGradient under(0, b.y - b.h * 0.9, 0, b.y + 0.7);
        under.setColorAt(0, QColor(150, 160, 196, 0));
        under.setColorAt(1, QColor(140, 150, 190, 200));
        p->fillRect(box, under);
        p->restore();
    }
    p.reset();
    c.Blur(layer, 0.7);
    c.Composite(layer, QPainter::CompositionMode_SourceOver, 0.92);
}

void PaintSun(Canvas& c) {
    QImage glow = c.Layer();
    {
        auto p = c.PainterOn(glow);
        QRadialGradient g(kSun, 90);
        g.setColorAt(0.0, QColor(255, 236, 190, 230));
        g.setColorAt(0.08, QColor(255, 220, 160, 170));
        g.setColorAt(0.3, QColor(255, 190, 120, 60));
        g.setColorAt(1.0, QColor(255, 170, 100, 0));
        p->fillRect(QRectF(0, 0, kW, kH), g);
        p->setPen(Qt::NoPen);
        p->setBrush(QColor(255, 252, 236));
        p->drawEllipse(kSun, 5.5, 5.5);
    }
    c.Composite(glow, QPainter::CompositionMode_Screen);
}

// Far mountains: a few real peaks, broken up by smaller crags.
double FarRidge(double x) {
    const double peaks = std::max(0.0, fx::Fbm(x / 34.0 + 3.1, 21) + 0.15);
    return 48 - 13 * peaks * peaks - 2.2 * fx::Fbm(x / 8.0, 22, 3);
}
double MidRidge(double x) {
    return 55.5 - 3.5 * fx::Fbm(x / 55.0 + 7.3, 31) - 0.8 * fx::Fbm(x / 6.0, 32, 2);
}

void PaintHills(QPainter& p) {
    p.setPen(Qt::NoPen);
    // Far mountains fade into the haze of the horizon.
    QLinearGradient far(0, 36, 0, kShore);
    far.setColorAt(0, QColor(128, 140, 186));
    far.setColorAt(1, QColor(196, 190, 206));
    p.setBrush(far);
    p.drawPath(RidgeArea(FarRidge, kShore + 1));

    QLinearGradient mid(0, 48, 0, kShore);
    mid.setColorAt(0, QColor(98, 146, 82));
    mid.setColorAt(0.6, QColor(74, 124, 66));
    mid.setColorAt(1, QColor(58, 100, 58));
    p.setBrush(mid);
    p.drawPath(RidgeArea(MidRidge, kShore + 1));

    // Sunlit flanks: the side of each hill that faces the sun is warmer.
    QLinearGradient lit(kSun.x() - 300, 0, kSun.x(), 0);
    lit.setColorAt(0, QColor(255, 220, 150, 0));
    lit.setColorAt(1, QColor(255, 210, 130, 70));
    p.setBrush(lit);
    p.drawPath(RidgeArea(MidRidge, kShore + 1));
}

void PaintLake(Canvas& c) {
    auto p = c.Painter();
    p->setPen(Qt::NoPen);
    QLinearGradient water(0, kShore, 0, kH);
    water.setColorAt(0, QColor(196, 206, 222));
    water.setColorAt(0.25, QColor(130, 166, 212));
    water.setColorAt(1, QColor(44, 84, 156));
    p->fillRect(QRectF(0, kShore, kW, kH - kShore), water);

    // The hills mirrored in the water, darker and a little blurred.
    QImage mirror = c.Layer();
    {
        auto m = c.PainterOn(mirror);
        m->setPen(Qt::NoPen);
        m->translate(0, 2 * kShore);
        m->scale(1, -1);
        m->setBrush(QColor(40, 78, 56, 150));
        m->drawPath(RidgeArea(MidRidge, kShore));
    }
    c.Blur(mirror, 0.8);
    p->drawImage(QRectF(0, 0, kW, kH), mirror);

    // Ripples: thin light and dark streaks, denser towards the shore.
    for (int i = 0; i < 140; ++i) {
        const double y = kShore + 1 + std::pow(fx::Hash01(i, 0, 41), 1.6) * (kH - kShore);
        const double x = fx::Hash01(i, 1, 41) * kW;
        const double len = 4 + 18 * fx::Hash01(i, 2, 41);
        const bool light = fx::Hash01(i, 3, 41) < 0.6;
        p->setPen(QPen(light ? QColor(235, 240, 250, 70) : QColor(20, 50, 100, 60), 0.35));
        p->drawLine(QPointF(x, y), QPointF(x + len, y));
    }
    // The sun's glitter path straight below it.
    for (int i = 0; i < 90; ++i) {
        const double t = fx::Hash01(i, 0, 43);
        const double y = kShore + 0.8 + t * (kH - kShore);
        const double spread = 3 + t * 10;
        const double x = kSun.x() + (fx::Hash01(i, 1, 43) - 0.5) * 2 * spread;
        const double len = 1.5 + 5 * fx::Hash01(i, 2, 43) * (1 - t * 0.5);
        p->setPen(QPen(QColor(255, 240, 200, int(230 * (1 - t * 0.6))), 0.5));
        p->drawLine(QPointF(x - len / 2, y), QPointF(x + len / 2, y));
    }
    // Shore line: a bright thin strip of light where the water meets land.
    p->setPen(QPen(QColor(240, 236, 220, 140), 0.4));
    p->drawLine(QPointF(0, kShore + 0.3), QPointF(kW, kShore + 0.3));
}

// A fir: stacked drooping tiers narrowing to a point.
void Fir(QPainter& p, double x, double base, double h, const QColor& col) {
    QPainterPath path;
    const int tiers = 5;
    const double w = h * 0.42;
    path.moveTo(x, base - h);
    for (int i = 1; i <= tiers; ++i) {
        const double y = base - h + h * i / tiers * 0.92;
        const double half = w * 0.5 * (0.25 + 0.75 * i / tiers);
        path.lineTo(x + half, y);
        path.lineTo(x + half * 0.45, y - h * 0.05);
    }
    path.lineTo(x + w * 0.06, base);
    path.lineTo(x - w * 0.06, base);
    for (int i = tiers; i >= 1; --i) {
        const double y = base - h + h * i / tiers * 0.92;
        const double half = w * 0.5 * (0.25 + 0.75 * i / tiers);
        path.lineTo(x - half * 0.45, y - h * 0.05);
        path.lineTo(x - half, y);
    }
    path.closeSubpath();
    p.setBrush(col);
    p.drawPath(path);
}

// A broadleaf tree: a round crown of clumps over a short trunk.
void Broadleaf(QPainter& p, double x, double base, double h, const QColor& col, quint32 seed) {
    p.setBrush(fx::Scaled(col, 0.8));
    p.drawRect(QRectF(x - 0.6, base - h * 0.4, 1.2, h * 0.4));
    for (int i = 0; i < 7; ++i) {
        const double a = fx::Hash01(i, 0, seed) * 2 * M_PI;
        const double d = fx::Hash01(i, 1, seed) * h * 0.18;
        const double r = h * (0.2 + 0.1 * fx::Hash01(i, 2, seed));
        const QPointF cpt(x + std::cos(a) * d * 1.3, base - h * 0.62 + std::sin(a) * d);
        // Clumps facing the sun catch a little light.
        p.setBrush(cpt.x() > x ? fx::Mix(col, QColor(150, 150, 70), 0.25) : col);
        p.drawEllipse(cpt, r, r * 0.9);
    }
}

void PaintShores(QPainter& p) {
    p.setPen(Qt::NoPen);
    const QColor dark(30, 62, 40);
    const QColor darker(20, 44, 32);
    // Left bank, sloping into the lake.
    auto leftBank = [](double x) { return 64 + std::pow(std::max(0.0, x - 40) / 70, 1.6) * 20; };
    QPainterPath bank;
    bank.moveTo(-2, kH + 2);
    for (double x = -2; x <= 130; x += 0.5)
        bank.lineTo(x, leftBank(x) + 0.6 * fx::Fbm(x / 4, 51, 2));
    bank.lineTo(130, kH + 2);
    bank.closeSubpath();
    QLinearGradient g(0, 62, 0, kH);
    g.setColorAt(0, QColor(64, 104, 52));
    g.setColorAt(1, QColor(24, 52, 32));
    p.setBrush(g);
    p.drawPath(bank);

    const double firs[][2] = {{4, 21}, {11, 17}, {19, 24}, {27, 15}, {34, 19}, {47, 12}, {56, 9}};
    for (const auto& f : firs)
        Fir(p, f[0], leftBank(f[0]) + 1, f[1], f[0] < 30 ? darker : dark);
    Broadleaf(p, 40, leftBank(40) + 1, 13, QColor(44, 84, 46), 61);
    Broadleaf(p, 66, leftBank(66) + 1, 8, QColor(54, 96, 52), 62);

    // Right: a low spit of land with a few small trees far away.
    auto rightBank = [](double x) { return 63.6 - std::max(0.0, (x - 395) / 30) * 2.2; };
    QPainterPath spit;
    spit.moveTo(392, kShore + 2.5);
    for (double x = 392; x <= kW + 2; x += 0.5)
        spit.lineTo(x, rightBank(x));
    spit.lineTo(kW + 2, kShore + 4);
    spit.closeSubpath();
    p.setBrush(QColor(52, 84, 56));
    p.drawPath(spit);
    Broadleaf(p, 408, rightBank(408) + 0.5, 7, QColor(50, 86, 54), 63);
    Fir(p, 417, rightBank(417) + 0.5, 10, QColor(40, 72, 48));
    Fir(p, 422, rightBank(422) + 0.5, 8, QColor(40, 72, 48));
}

void PaintTitle(Canvas& c) {
    QFont font = fonts::SerifBoldItalic(57);
    QPainterPath text;
    text.addText(0, 0, font, QStringLiteral("Dalvo Clock"));
    const QRectF box = text.boundingRect();
    // Centred over the banner, a little left of the middle so the sun stays
    // free to the right of the last letter.
    const QPointF at(206 - box.center().x(), 40.5 - box.center().y());
    text.translate(at);

    // A soft dark shadow lifts the letters off the sky.
    QImage shadow = c.Layer();
    {
        auto p = c.PainterOn(shadow);
        p->setPen(Qt::NoPen);
        p->setBrush(QColor(10, 20, 60, 170));
        p->drawPath(text.translated(2.2, 2.4));
    }
    c.Blur(shadow, 1.6);
    c.Composite(shadow, QPainter::CompositionMode_SourceOver);

    // A light halo outline so the blue reads over both sky and water.
    QImage halo = c.Layer();
    {
        auto p = c.PainterOn(halo);
        p->setPen(
            QPen(QColor(255, 255, 255, 235), 3.2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        p->setBrush(Qt::white);
        p->drawPath(text);
    }
    c.Blur(halo, 0.35);
    c.Composite(halo, QPainter::CompositionMode_SourceOver);

    auto p = c.Painter();
    const QRectF tb = text.boundingRect();
    QLinearGradient fill(0, tb.top(), 0, tb.bottom());
    fill.setColorAt(0.0, QColor(88, 140, 255));
    fill.setColorAt(0.45, QColor(26, 72, 224));
    fill.setColorAt(0.55, QColor(16, 52, 196));
    fill.setColorAt(1.0, QColor(10, 30, 132));
    p->setPen(QPen(QColor(8, 22, 96), 0.7));
    p->setBrush(fill);
    p->drawPath(text);

    // A glossy band across the upper half of the letters.
    p->setClipPath(text);
    QLinearGradient gloss(0, tb.top(), 0, tb.top() + tb.height() * 0.5);
    gloss.setColorAt(0, QColor(255, 255, 255, 110));
    gloss.setColorAt(1, QColor(255, 255, 255, 0));
    p->setPen(Qt::NoPen);
    p->setBrush(gloss);
    p->drawRect(QRectF(tb.left(), tb.top(), tb.width(), tb.height() * 0.5));
}

} // namespace

QImage PaintBanner(int scale) {
    Canvas c(QSize(kW, kH), scale);
    {
        auto p = c.Painter();
        PaintSky(*p);
    }
    PaintSun(c);
    PaintClouds(c);
    {
        auto p = c.Painter();
        PaintHills(*p);
    }
    PaintLake(c);
    {
        auto p = c.Painter();
        PaintShores(*p);
    }
    PaintTitle(c);
    QImage out = c.Finish().convertToFormat(QImage::Format_RGB32);
    fx::Grain(out, 3, 101 + scale);
    return out.convertToFormat(QImage::Format_RGB888);
}
