#include "Carousel.h"

#include "Canvas.h"
#include "Effects.h"

#include <QLinearGradient>
#include <QPainterPath>
#include <QPainterPathStroker>
#include <QRadialGradient>

#include <cmath>
#include <functional>
#include <vector>

namespace {

constexpr double kSize = 239;
constexpr double kCx = 119.5;

// The carousel is seen from about the height of the horses: rings above the
// eye (the canopy) show their underside, so their near edge is the higher
// one; rings below it (the platform) show their top. A ring is a centre
// height on the picture, a radius and a tilt (screen height of its near
// point over its radius, negative above the eye). Angle pi/2 faces us.
struct Ring {
    double y, r, tilt;
    QPointF At(double theta) const {
        return {kCx + r * std::cos(theta), y + r * tilt * std::sin(theta)};
    }
};

constexpr double kApexY = 37;
constexpr Ring kRim{81, 94, -0.075};  // lower edge of the canopy cone
constexpr double kValance = 12;       // height of the band under the rim
constexpr Ring kDeck{177, 98, 0.145}; // top of the platform
constexpr double kSkirt = 9;          // height of the platform's edge
constexpr double kPoleR = 78;
constexpr double kDrumR = 33;

const QColor kBulb(255, 244, 214);
const QColor kBulbGlow(255, 168, 60);

// The ring at the height of a pole's point between canopy (0) and deck (1):
// the tilt goes from the canopy's to the deck's, so poles stay straight.
Ring RingAt(double f, double r) {
    return {kRim.y + kValance * 0.5 + (kDeck.y - kRim.y - kValance * 0.5) * f, r,
            kRim.tilt + (kDeck.tilt - kRim.tilt) * f};
}

// Every bulb is remembered as it is placed; their glow is added in one pass
// at the end, over everything, as light spills over what stands in front.
struct Bulb {
    QPointF at;
    double r;
    double brightness;
};

class Scene {
public:
    explicit Scene(Canvas& c) : c_(c) {}
    void Paint();

private:
    void Ground();
    void InteriorHaze();
    void CanopyUnderside();
    void DeckTop();
    void Drum();
    void PoleWithHorse(double theta, double height, bool lead);
    void Skirt();
    void Valance();
    void Cone();
    void Finial();
    void Glow();
    void Vignette();

    void DrawBulb(QPainter& p, QPointF at, double r, double brightness = 1.0);

    Canvas& c_;
    std::vector<Bulb> bulbs_;
};

// A carousel horse in full leap, facing right, in its own units: the pole
// pierces the saddle at the origin and the horse is about 54 units long.
void HorseParts(QPainter& p, const QBrush& brush) {
    p.setPen(Qt::NoPen);
    p.setBrush(brush);
    QPainterPath body;
    body.moveTo(8, -7);
    body.cubicTo(4, -5.5, -4, -5.2, -11, -6.6);        // back, through the saddle
    body.cubicTo(-16, -7.4, -19, -3.5, -18, 0);        // rump
    body.cubicTo(-17.5, 3.5, -14, 6.2, -9, 6.4);       // buttock to belly
    body.cubicTo(-2, 7.4, 5, 7.2, 10, 5.4);            // belly
    body.cubicTo(14, 4.2, 15.5, 1, 15, -2.5);          // chest
    body.cubicTo(17, -7, 19, -11, 21, -14.5);          // front of the neck, throat
    body.cubicTo(23.5, -14, 27, -11.8, 29.3, -10.6);   // jaw to muzzle
    body.cubicTo(31, -10, 31.4, -12.6, 30, -14);       // muzzle
    body.cubicTo(28, -16.4, 25.5, -19.5, 23.6, -22.4); // nose to forehead
    body.lineTo(23.4, -26.8);                          // ear
    body.lineTo(20.6, -23.4);
    body.cubicTo(17, -21.5, 13, -16, 8, -7); // crest of the neck
    body.closeSubpath();
    p.drawPath(body);

    // Mane: locks flying back from the crest.
    QPainterPath mane;
    mane.moveTo(20.5, -23);
    mane.cubicTo(16, -22, 13, -17, 9.5, -10);
    mane.cubicTo(12, -12, 11, -9, 6.8, -7.8);
    mane.cubicTo(12.8, -15.5, 14.5, -18.5, 20.5, -23);
    p.drawPath(mane);

    // Tail, streaming behind.
    QPainterPath tail;
    tail.moveTo(-17.5, -3.5);
    tail.cubicTo(-23, -5, -27, -1, -28.5, 5.5);
    tail.cubicTo(-26, 3, -24.5, 2.8, -22.2, 3.6);
    tail.cubicTo(-23.5, 0.5, -21, -0.5, -17.2, 0.8);
    tail.closeSubpath();
    p.drawPath(tail);

    // Legs as tapering strokes: thigh, then cannon to the hoof.
    auto leg = [&](QPointF hip, QPointF joint, QPointF hoof, double upper, double lower) {
        QPen thick(brush, upper, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
        p.setPen(thick);
        p.drawLine(hip, joint);
        QPen thin(brush, lower, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
        p.setPen(thin);
        p.drawLine(joint, hoof);
        p.setPen(Qt::NoPen);
        p.drawEllipse(hoof, lower * 0.75, lower * 0.6);
    };
    leg({10, 3}, {19.5, 4.5}, {18.2, 11.5}, 4.4, 2.2);    // raised foreleg, knee forward
    leg({8, 3.5}, {14.5, 9.5}, {20, 14.5}, 4.0, 2.0);     // foreleg reaching
    leg({-13, 2}, {-19.5, 8.5}, {-15.5, 16.5}, 5.4, 2.3); // hind leg under
    leg({-15, 1}, {-22.5, 6.5}, {-27, 13.5}, 5.0, 2.2);   // hind leg stretched back
}

void Scene::DrawBulb(QPainter& p, QPointF at, double r, double brightness) {
    bulbs_.push_back({at, r, brightness});
    QRadialGradient g(at - QPointF(r * 0.25, r * 0.25), r);
    g.setColorAt(0, fx::Scaled(kBulb, 0.6 + 0.4 * brightness));
    g.setColorAt(0.7, fx::Scaled(QColor(255, 214, 130), 0.5 + 0.5 * brightness));
    g.setColorAt(1, fx::Scaled(QColor(200, 120, 40), 0.4 + 0.6 * brightness));
    p.setPen(Qt::NoPen);
    p.setBrush(g);
    p.drawEllipse(at, r, r);
}

void Scene::Ground() {
    auto p = c_.Painter();
    // The pool of light the carousel throws on the ground around it.
    QRadialGradient pool(QPointF(kCx, kDeck.y + 20), 150);
    pool.setColorAt(0, QColor(128, 74, 26));
    pool.setColorAt(0.35, QColor(70, 38, 14));
    pool.setColorAt(0.75, QColor(14, 7, 3));
    pool.setColorAt(1, QColor(0, 0, 0));
    p->save();
    p->translate(kCx, kDeck.y + 20);
    p->scale(1, 0.25);
    p->translate(-kCx, -(kDeck.y + 20));
    p->setPen(Qt::NoPen);
    p->setBrush(pool);
    p->drawEllipse(QPointF(kCx, kDeck.y + 20), 150, 150);
    p->restore();
}

void Scene::InteriorHaze() {
    QImage haze = c_.Layer();
    {
        auto p = c_.PainterOn(haze);
        // Light scattered in the air under the canopy, strongest at the drum.
        QRadialGradient g(QPointF(kCx, 128), 100);
        g.setColorAt(0, QColor(150, 84, 30, 255));
        g.setColorAt(0.5, QColor(84, 40, 16, 220));
        g.setColorAt(1, QColor(20, 8, 4, 0));
        p->setPen(Qt::NoPen);
        p->setBrush(g);
        QPainterPath space;
        space.moveTo(kRim.At(M_PI));
        for (double t = M_PI; t >= 0; t -= 0.02)
            space.lineTo(kRim.At(t) + QPointF(0, kValance));
        space.lineTo(kDeck.At(0));
        for (double t = 0; t <= M_PI; t += 0.02)
            space.lineTo(kDeck.At(-t));
        space.closeSubpath();
        p->drawPath(space);
    }
    c_.Blur(haze, 3);
    c_.Composite(haze, QPainter::CompositionMode_Screen);
}

void Scene::CanopyUnderside() {
    auto p = c_.Painter();
    // The inside of the band at the far side of the rim, seen under the
    // near band: darker, its bulbs dimmer, its scallops hanging towards us.
    QPainterPath band;
    const int n = 120;
    for (int i = 0; i <= n; ++i) {
        const double t = M_PI + M_PI * i / n;
        const QPointF q = kRim.At(t);
        i == 0 ? band.moveTo(q) : band.lineTo(q);
    }
    for (int i = n; i >= 0; --i) {
        const double t = M_PI + M_PI * i / n;
        band.lineTo(kRim.At(t) + QPointF(0, kValance));
    }
    band.closeSubpath();
    QLinearGradient g(0, kRim.y, 0, kRim.y + kValance + 8);
    g.setColorAt(0, QColor(70, 20, 14));
    g.setColorAt(1, QColor(120, 48, 18));
    p->setPen(Qt::NoPen);
    p->setBrush(g);
    p->drawPath(band);
    for (int i = 0; i < 24; ++i) {
        const double t = M_PI + M_PI * (i + 0.5) / 24;
        DrawBulb(*p, kRim.At(t) + QPointF(0, kValance - 1.2), 0.8, 0.55);
    }
}

void Scene::DeckTop() {
    auto p = c_.Painter();
    QPainterPath top;
    top.addEllipse(QPointF(kCx, kDeck.y), kDeck.r, kDeck.r * kDeck.tilt);
    QRadialGradient g(QPointF(kCx, kDeck.y - 2), kDeck.r);
    g.setColorAt(0, QColor(176, 112, 52));
    g.setColorAt(0.6, QColor(120, 66, 28));
    g.setColorAt(1, QColor(62, 30, 12));
    p->setPen(Qt::NoPen);
    p->setBrush(g);
    p->save();
    p->translate(kCx, kDeck.y);
    p->scale(1, kDeck.tilt);
    p->drawEllipse(QPointF(0, 0), kDeck.r, kDeck.r);
    p->restore();
    // Floor boards running out from the centre.
    p->setClipPath(top);
    p->setPen(QPen(QColor(40, 18, 6, 120), 0.35));
    for (int i = 0; i < 48; ++i) {
        const double t = 2 * M_PI * i / 48;
        p->drawLine(QPointF(kCx, kDeck.y), kDeck.At(t));
    }
}

void Scene::Drum() {
    auto p = c_.Painter();
    const double top = kRim.y + 2;
    const Ring base = RingAt(1.0, kDrumR);
    // Panels around the drum, alternating mirror and painted wood, each
    // shaded by how squarely it faces us.
    const int panels = 12; // on the visible half
    for (int i = 0; i < panels; ++i) {
        const double t0 = M_PI * i / panels;
        const double t1 = M_PI * (i + 1) / panels;
        const double x0 = kCx + kDrumR * std::cos(t0);
        const double x1 = kCx + kDrumR * std::cos(t1);
        const double facing = std::sin((t0 + t1) / 2);
        const double yb0 = base.At(t0).y();
        const double yb1 = base.At(t1).y();
        QPainterPath panel;
        panel.moveTo(x0, top);
        panel.lineTo(x1, top);
        panel.lineTo(x1, yb1);
        panel.lineTo(x0, yb0);
        panel.closeSubpath();
        const bool mirror = i % 2 == 0;
        QLinearGradient g(0, top, 0, std::max(yb0, yb1));
        if (mirror) {
            // Mirrors hold a blur of the bulbs across the way: bright amber.
            g.setColorAt(0, fx::Scaled(QColor(255, 210, 130), 0.55 + 0.45 * facing));
            g.setColorAt(0.35, fx::Scaled(QColor(255, 180, 80), 0.5 + 0.5 * facing));
            g.setColorAt(0.7, fx::Scaled(QColor(210, 120, 40), 0.45 + 0.55 * facing));
            g.setColorAt(1, fx::Scaled(QColor(120, 60, 20), 0.4 + 0.6 * facing));
        } else {
            g.setColorAt(0, fx::Scaled(QColor(150, 36, 30), 0.4 + 0.6 * facing));
            g.setColorAt(1, fx::Scaled(QColor(70, 16, 16), 0.4 + 0.6 * facing));
        }
        p->setPen(Qt::NoPen);
        p->setBrush(g);
        p->drawPath(panel);
        // Gilded frame around each panel.
        p->setPen(QPen(fx::Scaled(QColor(230, 170, 70), 0.4 + 0.6 * facing), 0.6));
        p->setBrush(Qt::NoBrush);
        p->drawPath(panel);
        if (mirror) {
            // Streaks of reflected light across the glass.
            p->setPen(QPen(QColor(255, 240, 200, int(120 * facing)), 0.5));
            const double xm = (x0 + x1) / 2;
            p->drawLine(QPointF(xm - (x1 - x0) * 0.2, top + 8),
                        QPointF(xm + (x1 - x0) * 0.15, top + 30));
            p->drawLine(QPointF(xm - (x1 - x0) * 0.05, top + 40),
                        QPointF(xm + (x1 - x0) * 0.25, top + 58));
        } else {
            // A painted medallion.
            const double xm = (x0 + x1) / 2;
            p->setPen(Qt::NoPen);
            p->setBrush(fx::Scaled(QColor(240, 200, 110), 0.35 + 0.6 * facing));
            p->drawEllipse(QPointF(xm, top + 40), std::abs(x1 - x0) * 0.28, 7);
            p->setBrush(fx::Scaled(QColor(40, 90, 80), 0.35 + 0.6 * facing));
            p->drawEllipse(QPointF(xm, top + 40), std::abs(x1 - x0) * 0.2, 5.4);
        }
    }
    // The drum is round: its flanks turn away from the light, and the
    // canopy shades its top.
    QPainterPath whole;
    whole.addRect(QRectF(kCx - kDrumR, top, 2 * kDrumR, base.y + kDrumR * base.tilt - top));
    QLinearGradient round(kCx - kDrumR, 0, kCx + kDrumR, 0);
    round.setColorAt(0, QColor(0, 0, 0, 170));
    round.setColorAt(0.3, QColor(0, 0, 0, 30));
    round.setColorAt(0.5, QColor(0, 0, 0, 0));
    round.setColorAt(0.7, QColor(0, 0, 0, 30));
    round.setColorAt(1, QColor(0, 0, 0, 170));
    p->setPen(Qt::NoPen);
    p->setBrush(round);
    p->drawPath(whole);
    QLinearGradient shade(0, top, 0, top + 22);
    shade.setColorAt(0, QColor(0, 0, 0, 190));
    shade.setColorAt(1, QColor(0, 0, 0, 0));
    p->setBrush(shade);
    p->drawRect(QRectF(kCx - kDrumR, top, 2 * kDrumR, 22));
    // A frieze of bulbs under the canopy and a dark plinth at the foot.
    for (int i = 0; i <= 12; ++i) {
        const double t = M_PI * i / 12;
        DrawBulb(*p, QPointF(kCx + kDrumR * std::cos(t), top + 15 + 1.5 * std::sin(t)), 0.9,
                 0.5 + 0.5 * std::sin(t));
    }
    QPainterPath plinth;
    for (int i = 0; i <= 40; ++i) {
        const QPointF q = base.At(M_PI * i / 40) - QPointF(0, 7);
        i == 0 ? plinth.moveTo(q) : plinth.lineTo(q);
    }
    for (int i = 40; i >= 0; --i)
        plinth.lineTo(base.At(M_PI * i / 40));
    plinth.closeSubpath();
    QLinearGradient pg(kCx - kDrumR, 0, kCx + kDrumR, 0);
    pg.setColorAt(0, QColor(30, 12, 6));
    pg.setColorAt(0.5, QColor(96, 44, 16));
    pg.setColorAt(1, QColor(30, 12, 6));
    p->setPen(Qt::NoPen);
    p->setBrush(pg);
    p->drawPath(plinth);
}

void Scene::PoleWithHorse(double theta, double height, bool lead) {
    const double facing = std::sin(theta); // 1 in front, -1 at the back
    const double depth = 1 + 0.1 * facing; // nearer is a little larger
    const Ring topRing = RingAt(0, kPoleR);
    const Ring footRing = RingAt(1, kPoleR);
    const QPointF top = topRing.At(theta);
    const QPointF foot = footRing.At(theta);
    const double light = 0.62 + 0.38 * facing;

    auto pole = [&](QPainter& p) {
        QLinearGradient brass(top.x() - 1, 0, top.x() + 1, 0);
        brass.setColorAt(0, fx::Scaled(QColor(120, 80, 30), light));
        brass.setColorAt(0.45, fx::Scaled(QColor(255, 226, 150), light));
        brass.setColorAt(1, fx::Scaled(QColor(110, 70, 24), light));
        p.setPen(QPen(QBrush(brass), 1.5 * depth, Qt::SolidLine, Qt::FlatCap));
        p.drawLine(top, foot);
        // The twist of the brass rod catches the light in little bands.
        p.setPen(QPen(QColor(255, 240, 200, int(110 * light)), 0.35));
        for (double y = top.y() + 2; y < foot.y() - 1; y += 2.6)
            p.drawLine(QPointF(top.x() - 0.7 * depth, y), QPointF(top.x() + 0.7 * depth, y - 1));
    };

    // The horse rides where the pole has brought it; it faces the way the
    // carousel turns: left at the front, right at the back.
    const QPointF saddle = top + (foot - top) * height;
    const double s = 1.0 * depth;
    const double sx = (0.55 + 0.45 * std::abs(facing)) * s * (facing > 0 ? -1 : 1);

    QImage horse = c_.Layer();
    {
        auto p = c_.PainterOn(horse);
        p->translate(saddle);
        p->scale(sx, s);
        // Rim light first, then the dark body a little lower, so only the
        // upper edges keep the warm light of the bulbs overhead.
        HorseParts(*p, fx::Scaled(QColor(255, 196, 110), 0.5 + 0.5 * light));
        p->setCompositionMode(QPainter::CompositionMode_SourceAtop);
        p->translate(0, 0.9);
        QLinearGradient body(0, -26, 0, 16);
        body.setColorAt(0, fx::Scaled(QColor(62, 34, 22), light));
        body.setColorAt(0.6, fx::Scaled(QColor(34, 18, 12), light));
        body.setColorAt(1, fx::Scaled(QColor(18, 9, 6), light));
        HorseParts(*p, body);
        // Trappings that catch the light: saddle cloth and bridle.
        p->translate(0, -0.9);
        p->setCompositionMode(QPainter::CompositionMode_SourceOver);
        QLinearGradient cloth(0, -6, 0, 3);
        cloth.setColorAt(0, fx::Scaled(QColor(230, 60, 40), light));
        cloth.setColorAt(1, fx::Scaled(QColor(110, 20, 20), light));
        p->setPen(QPen(fx::Scaled(QColor(255, 210, 110), light), 0.7));
        p->setBrush(cloth);
        QPainterPath sc;
        sc.moveTo(-5, -5.6);
        sc.cubicTo(-2, -4.8, 2, -4.9, 5, -6);
        sc.lineTo(4.4, 2.8);
        sc.cubicTo(1, 3.6, -2, 3.6, -5.2, 2.6);
        sc.closeSubpath();
        p->drawPath(sc);
        p->setPen(QPen(fx::Scaled(QColor(255, 210, 110), light), 0.6));
        p->setBrush(Qt::NoBrush);
        p->drawLine(QPointF(21.5, -22), QPointF(28.5, -12.5));
        p->drawLine(QPointF(23.5, -14.5), QPointF(25.6, -18.5));
        if (lead) {
            // The lead horse wears a plume.
            p->setPen(Qt::NoPen);
            p->setBrush(fx::Scaled(QColor(255, 120, 150), light));
            p->drawEllipse(QPointF(20.5, -27.5), 1.4, 2.6);
        }
    }
    pole(*c_.Painter());
    // The layer is already in place; it goes on without the view again.
    c_.Composite(horse, QPainter::CompositionMode_SourceOver);
    // The pole passes through the saddle: draw its upper part again over it.
    auto p = c_.Painter();
    p->setClipRect(QRectF(0, 0, kSize, saddle.y() - 4 * s));
    pole(*p);
}

void Scene::Skirt() {
    auto p = c_.Painter();
    const int n = 160;
    QPainterPath band;
    for (int i = 0; i <= n; ++i) {
        const QPointF q = kDeck.At(M_PI * i / n);
        i == 0 ? band.moveTo(q) : band.lineTo(q);
    }
    for (int i = n; i >= 0; --i)
        band.lineTo(kDeck.At(M_PI * i / n) + QPointF(0, kSkirt));
    band.closeSubpath();
    QLinearGradient g(kCx - kDeck.r, 0, kCx + kDeck.r, 0);
    g.setColorAt(0, QColor(40, 10, 8));
    g.setColorAt(0.5, QColor(150, 34, 26));
    g.setColorAt(1, QColor(40, 10, 8));
    p->setPen(Qt::NoPen);
    p->setBrush(g);
    p->drawPath(band);
    // Gilded mouldings along both edges of the skirt.
    auto moulding = [&](double dy, double w) {
        QPainterPath line;
        for (int i = 0; i <= n; ++i) {
            const QPointF q = kDeck.At(M_PI * i / n) + QPointF(0, dy);
            i == 0 ? line.moveTo(q) : line.lineTo(q);
        }
        QLinearGradient gold(kCx - kDeck.r, 0, kCx + kDeck.r, 0);
        gold.setColorAt(0, QColor(80, 50, 16));
        gold.setColorAt(0.5, QColor(255, 210, 120));
        gold.setColorAt(1, QColor(80, 50, 16));
        p->setPen(QPen(QBrush(gold), w));
        p->setBrush(Qt::NoBrush);
        p->drawPath(line);
    };
    moulding(0.4, 0.9);
    moulding(kSkirt - 0.5, 0.8);
    for (int i = 1; i < 22; ++i) {
        const double t = M_PI * i / 22;
        DrawBulb(*p, kDeck.At(t) + QPointF(0, kSkirt * 0.5), 0.95, 0.35 + 0.65 * std::sin(t));
    }
}

void Scene::Valance() {
    auto p = c_.Painter();
    const int n = 200;
    // The band under the rim, its lower edge scalloped between the poles.
    const int scallops = 16;
    auto lower = [&](double t) {
        const double k = std::abs(std::sin(t * scallops / 2.0));
        return kRim.At(t) + QPointF(0, kValance - 2.2 + 2.2 * k);
    };
    QPainterPath band;
    for (int i = 0; i <= n; ++i) {
        const QPointF q = kRim.At(M_PI * i / n);
        i == 0 ? band.moveTo(q) : band.lineTo(q);
    }
    for (int i = n; i >= 0; --i)
        band.lineTo(lower(M_PI * i / n));
    band.closeSubpath();
    QLinearGradient side(kCx - kRim.r, 0, kCx + kRim.r, 0);
    side.setColorAt(0, QColor(70, 44, 18));
    side.setColorAt(0.5, QColor(250, 214, 140));
    side.setColorAt(1, QColor(70, 44, 18));
    p->setPen(Qt::NoPen);
    p->setBrush(side);
    p->drawPath(band);
    // Red panels between gilded ribs, one per scallop.
    for (int i = 0; i < scallops / 2; ++i) {
        const double t0 = M_PI * (i + 0.18) / (scallops / 2.0);
        const double t1 = M_PI * (i + 0.82) / (scallops / 2.0);
        const double facing = std::sin((t0 + t1) / 2);
        QPainterPath panel;
        const int m = 12;
        for (int j = 0; j <= m; ++j) {
            const QPointF q = kRim.At(t0 + (t1 - t0) * j / m) + QPointF(0, 3);
            j == 0 ? panel.moveTo(q) : panel.lineTo(q);
        }
        for (int j = m; j >= 0; --j)
            panel.lineTo(kRim.At(t0 + (t1 - t0) * j / m) + QPointF(0, kValance - 3.5));
        panel.closeSubpath();
        QLinearGradient red(0, kRim.y - 6, 0, kRim.y + kValance);
        red.setColorAt(0, fx::Scaled(QColor(200, 40, 34), 0.35 + 0.65 * facing));
        red.setColorAt(1, fx::Scaled(QColor(110, 16, 18), 0.35 + 0.65 * facing));
        p->setPen(QPen(fx::Scaled(QColor(255, 230, 160), 0.3 + 0.7 * facing), 0.45));
        p->setBrush(red);
        p->drawPath(panel);
        // A small round mirror in the middle of the panel.
        const QPointF mid = kRim.At((t0 + t1) / 2) + QPointF(0, kValance / 2 - 0.3);
        QRadialGradient glass(mid, 2.2);
        glass.setColorAt(0, fx::Scaled(QColor(255, 250, 230), 0.4 + 0.6 * facing));
        glass.setColorAt(1, fx::Scaled(QColor(200, 140, 60), 0.4 + 0.6 * facing));
        p->setPen(Qt::NoPen);
        p->setBrush(glass);
        p->drawEllipse(mid, 2.0 * (0.4 + 0.6 * facing), 2.0);
    }
    // Bulbs along the rim and at the point of each scallop.
    for (int i = 0; i <= 32; ++i) {
        const double t = M_PI * i / 32;
        DrawBulb(*p, kRim.At(t) + QPointF(0, 0.9), 0.85, 0.4 + 0.6 * std::sin(t));
    }
    for (int i = 0; i <= scallops / 2; ++i) {
        const double t = M_PI * i / (scallops / 2.0);
        DrawBulb(*p, lower(t) + QPointF(0, 0.4), 1.05, 0.4 + 0.6 * std::sin(t));
    }
}

void Scene::Cone() {
    auto p = c_.Painter();
    const QPointF apex(kCx, kApexY);
    // Canvas canopies sag between their ribs: each generator line bows
    // downwards a little on its way from the apex to the rim.
    auto onCone = [&](double t, double u) {
        const QPointF rim = kRim.At(t);
        return apex + (rim - apex) * u + QPointF(0, 3.5 * std::sin(M_PI * u));
    };
    const int stripes = 28; // around the whole canopy
    for (int i = 0; i < stripes / 2; ++i) {
        const double t0 = 2 * M_PI * i / stripes;
        const double t1 = 2 * M_PI * (i + 1) / stripes;
        const double facing = std::sin((t0 + t1) / 2);
        const double light = 0.38 + 0.62 * std::pow(std::max(0.0, facing), 0.8);
        QPainterPath wedge;
        wedge.moveTo(apex);
        const int m = 16;
        for (int j = 1; j <= m; ++j)
            wedge.lineTo(onCone(t0, double(j) / m));
        for (int j = 0; j <= 8; ++j) {
            // The rim of each stripe is a little scallop of its own.
            const double t = t0 + (t1 - t0) * j / 8;
            wedge.lineTo(kRim.At(t) + QPointF(0, 1.4 * std::sin(M_PI * j / 8)));
        }
        for (int j = m; j >= 1; --j)
            wedge.lineTo(onCone(t1, double(j) / m));
        wedge.closeSubpath();
        const bool red = i % 2 == 0;
        QLinearGradient g(apex, kRim.At((t0 + t1) / 2));
        const QColor base = red ? QColor(196, 28, 30) : QColor(246, 228, 186);
        g.setColorAt(0, fx::Scaled(base, light * 0.45));
        g.setColorAt(0.6, fx::Scaled(base, light * 0.85));
        g.setColorAt(1, fx::Scaled(base, light * 1.0));
        p->setPen(Qt::NoPen);
        p->setBrush(g);
        p->drawPath(wedge);
    }
    // Gilded ribs along the seams with bulbs strung down them.
    for (int i = 0; i <= stripes / 2; ++i) {
        const double t = 2 * M_PI * i / stripes;
        const double facing = std::sin(t);
        const double light = 0.38 + 0.62 * std::max(0.0, facing);
        QPainterPath rib;
        rib.moveTo(apex);
        for (int j = 1; j <= 16; ++j)
            rib.lineTo(onCone(t, j / 16.0));
        p->setPen(QPen(fx::Scaled(QColor(240, 190, 90), light), 0.55));
        p->setBrush(Qt::NoBrush);
        p->drawPath(rib);
        for (double u : {0.3, 0.48, 0.66, 0.84})
            DrawBulb(*p, onCone(t, u), 0.45 + 0.5 * u, light * (0.6 + 0.4 * u));
    }
    // A gilded crown where the stripes meet.
    QRadialGradient crown(apex + QPointF(-1, 0), 6);
    crown.setColorAt(0, QColor(255, 230, 150));
    crown.setColorAt(1, QColor(130, 80, 20));
    p->setPen(Qt::NoPen);
    p->setBrush(crown);
    p->drawEllipse(apex + QPointF(0, 1.2), 6.5, 2.6);
}

void Scene::Finial() {
    auto p = c_.Painter();
    const QPointF base(kCx, kApexY);
    QLinearGradient gold(kCx - 3, 0, kCx + 3, 0);
    gold.setColorAt(0, QColor(120, 76, 20));
    gold.setColorAt(0.4, QColor(255, 230, 150));
    gold.setColorAt(1, QColor(110, 66, 16));
    p->setPen(QPen(QBrush(gold), 1.2, Qt::SolidLine, Qt::RoundCap));
    p->drawLine(base, QPointF(kCx, 18));
    p->setPen(Qt::NoPen);
    p->setBrush(gold);
    p->drawEllipse(QPointF(kCx, 31), 2.8, 2.8);
    p->drawEllipse(QPointF(kCx, 24), 1.6, 1.6);
    // A pennant flying from the top.
    QPainterPath flag;
    flag.moveTo(kCx + 0.4, 18.2);
    flag.cubicTo(kCx + 5, 17, kCx + 8, 21, kCx + 14, 19.6);
    flag.cubicTo(kCx + 9, 22.5, kCx + 5, 21.5, kCx + 0.4, 23.2);
    flag.closeSubpath();
    QLinearGradient fg(kCx, 18, kCx + 14, 21);
    fg.setColorAt(0, QColor(220, 40, 40));
    fg.setColorAt(1, QColor(110, 18, 22));
    p->setBrush(fg);
    p->drawPath(flag);
    DrawBulb(*p, QPointF(kCx, 17.6), 1.0, 1.0);
}

void Scene::Glow() {
    // Two glows: a tight halo round every bulb and a wide bloom that lights
    // the air around the canopy, both added to the picture.
    QImage tight = c_.Layer();
    QImage wide = c_.Layer();
    {
        auto pt = c_.PainterOn(tight);
        auto pw = c_.PainterOn(wide);
        pt->setPen(Qt::NoPen);
        pw->setPen(Qt::NoPen);
        for (const Bulb& b : bulbs_) {
            pt->setBrush(fx::Scaled(kBulbGlow, 0.9 * b.brightness));
            pt->drawEllipse(b.at, b.r * 1.6, b.r * 1.6);
            pw->setBrush(fx::Scaled(QColor(255, 140, 40), 0.5 * b.brightness));
            pw->drawEllipse(b.at, b.r * 2.2, b.r * 2.2);
        }
    }
    c_.Blur(tight, 1.6);
    c_.Blur(wide, 7);
    c_.Composite(wide, QPainter::CompositionMode_Plus, 1.0);
    c_.Composite(tight, QPainter::CompositionMode_Plus, 0.9);
    // The cores again, over their own glow, so they stay small and sharp.
    auto p = c_.Painter();
    for (const Bulb& b : bulbs_) {
        p->setPen(Qt::NoPen);
        p->setBrush(fx::Scaled(QColor(255, 250, 235), 0.5 + 0.5 * b.brightness));
        p->drawEllipse(b.at, b.r * 0.5, b.r * 0.5);
    }
}

void Scene::Vignette() {
    // The window around the picture is black, so the picture must end in
    // black on every side: a soft, squarish fall-off to zero at the border.
    QImage& img = c_.Image();
    const double ppu = c_.Ppu();
    for (int y = 0; y < img.height(); ++y) {
        auto* row = reinterpret_cast<QRgb*>(img.scanLine(y));
        const double dy = std::abs((y + 0.5) / ppu - kSize / 2) / (kSize / 2);
        for (int x = 0; x < img.width(); ++x) {
            const double dx = std::abs((x + 0.5) / ppu - kSize / 2) / (kSize / 2);
            const double d = std::pow(std::pow(dx, 5) + std::pow(dy, 5), 0.2);
            double f = std::clamp((0.985 - d) / (0.985 - 0.8), 0.0, 1.0);
            f = f * f * (3 - 2 * f);
            const QRgb c = row[x];
            row[x] = qRgba(int(qRed(c) * f), int(qGreen(c) * f), int(qBlue(c) * f), qAlpha(c));
        }
    }
}

void Scene::Paint() {
    // The clock window lays its caption over the top of the picture and its
    // time over the bottom, so the carousel is drawn a little smaller and
    // low enough to sit in the clear band between them, finial to skirt.
    QTransform view;
    view.translate(kCx, 157);
    view.scale(0.85, 0.85);
    view.translate(-kCx, -157);
    c_.SetView(view);
    Ground();
    InteriorHaze();
    CanopyUnderside();
    DeckTop();
    // Horses at the far side ride behind the drum; those in front pass
    // before it, so the drum is drawn between the two halves.
    const struct {
        double deg, height;
        bool lead;
    } horses[] = {{208, 0.48, false}, {332, 0.6, false}, {28, 0.52, false},
                  {152, 0.44, false}, {66, 0.58, false}, {114, 0.47, true}};
    for (const auto& h : horses)
        if (h.deg > 180)
            PoleWithHorse(h.deg * M_PI / 180, h.height, h.lead);
    Drum();
    for (const auto& h : horses)
        if (h.deg < 180)
            PoleWithHorse(h.deg * M_PI / 180, h.height, h.lead);
    Skirt();
    Valance();
    Cone();
    Finial();
    Glow();
    c_.SetView(QTransform());
    Vignette();
}

} // namespace

QImage PaintCarousel(int scale) {
    Canvas c(QSize(kSize, kSize), scale, 4, Qt::black);
    Scene(c).Paint();
    QImage out = c.Finish().convertToFormat(QImage::Format_RGB32);
    fx::Grain(out, 3, 201 + scale);
    return out.convertToFormat(QImage::Format_RGB888);
}
