#include "Glyphs.h"

#include "Canvas.h"
#include "Effects.h"
#include "Fonts.h"

#include <QLinearGradient>
#include <QPainterPath>

#include <algorithm>

namespace {

constexpr int kGlyph = 18;

// The finished look adds a soft shadow and highlights; the greyed form is
// made from the plain shapes only, so no shadow or gloss turns into grey.
enum class Look { Finished, Plain };

void ShadowOf(Canvas& c, const QPainterPath& shape) {
    QImage s = c.Layer();
    {
        auto p = c.PainterOn(s);
        p->setPen(Qt::NoPen);
        p->setBrush(QColor(0, 0, 0, 90));
        p->drawPath(shape.translated(0.7, 0.8));
    }
    c.Blur(s, 0.5);
    c.Composite(s, QPainter::CompositionMode_SourceOver);
}

void PaintOk(Canvas& c, Look look) {
    QPainterPath check;
    check.moveTo(1.6, 9.8);
    check.lineTo(4.2, 7.2);
    check.lineTo(7.1, 10.1);
    check.lineTo(13.8, 3.2);
    check.lineTo(16.4, 5.8);
    check.lineTo(7.1, 15.2);
    check.closeSubpath();
    if (look == Look::Finished)
        ShadowOf(c, check);
    auto p = c.Painter();
    QLinearGradient g(3, 3, 13, 15);
    g.setColorAt(0, QColor(130, 226, 96));
    g.setColorAt(0.5, QColor(34, 160, 40));
    g.setColorAt(1, QColor(0, 100, 16));
    p->setBrush(g);
    p->setPen(QPen(QColor(0, 72, 8), 0.7, Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin));
    p->drawPath(check);
    if (look == Look::Finished) {
        // Light along the upper edges of both strokes.
        p->setPen(QPen(QColor(220, 255, 200, 190), 0.6, Qt::SolidLine, Qt::RoundCap));
        p->drawLine(QPointF(2.6, 9.7), QPointF(4.2, 8.1));
        p->drawLine(QPointF(7.3, 10.9), QPointF(13.8, 4.2));
    }
}

void PaintClose(Canvas& c, Look look) {
    QPainterPath sign;
    sign.addRoundedRect(QRectF(3.5, 0.5, 11, 4.6), 0.8, 0.8);
    QPainterPath frame;
    frame.addRect(QRectF(4.5, 6.5, 9.5, 11));
    QPainterPath leaf;
    // The door has swung out towards us on its left hinges, so its free
    // edge is nearer and looks taller than the frame.
    leaf.moveTo(4.6, 6.7);
    leaf.lineTo(1.0, 5.4);
    leaf.lineTo(1.0, 17.9);
    leaf.lineTo(4.6, 17.3);
    leaf.closeSubpath();
    if (look == Look::Finished)
        ShadowOf(c, sign.united(frame).united(leaf));
    auto p = c.Painter();

    // The exit sign, lit green, with a white arrow pointing to the door.
    QLinearGradient green(0, 0.5, 0, 5);
    green.setColorAt(0, QColor(110, 230, 120));
    green.setColorAt(1, QColor(0, 140, 50));
    p->setBrush(green);
    p->setPen(QPen(QColor(0, 80, 30), 0.6));
    p->drawPath(sign);
    QPainterPath arrow;
    arrow.moveTo(5.3, 2.4);
    arrow.lineTo(10.6, 2.4);
    arrow.lineTo(10.6, 1.3);
    arrow.lineTo(12.9, 2.8);
    arrow.lineTo(10.6, 4.3);
    arrow.lineTo(10.6, 3.2);
    arrow.lineTo(5.3, 3.2);
    arrow.closeSubpath();
    p->setPen(Qt::NoPen);
    p->setBrush(Qt::white);
    p->drawPath(arrow);

    // The doorway: daylight beyond it, brighter at the top.
    QLinearGradient outside(0, 6.5, 0, 17.5);
    outside.setColorAt(0, QColor(255, 252, 220));
    outside.setColorAt(1, QColor(250, 210, 110));
    p->setBrush(outside);
    p->setPen(QPen(QColor(70, 44, 24), 1.0, Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin));
    p->drawPath(frame);
    if (look == Look::Finished) {
        // The door leaf's shadow falling into the doorway from the left.
        QLinearGradient sh(5, 0, 8.5, 0);
        sh.setColorAt(0, QColor(120, 70, 20, 120));
        sh.setColorAt(1, QColor(120, 70, 20, 0));
        p->setPen(Qt::NoPen);
        p->setBrush(sh);
        p->drawRect(QRectF(5, 7, 3.5, 10));
    }

    // The door leaf: wood, darker towards the hinges, with a panel and knob.
    QLinearGradient wood(1, 0, 4.6, 0);
    wood.setColorAt(0, QColor(196, 128, 60));
    wood.setColorAt(1, QColor(120, 70, 28));
    p->setBrush(wood);
    p->setPen(QPen(QColor(70, 40, 16), 0.7, Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin));
    p->drawPath(leaf);
    p->setPen(QPen(QColor(90, 50, 20, 200), 0.45));
    p->setBrush(Qt::NoBrush);
    QPainterPath panel;
    panel.moveTo(3.9, 8.2);
    panel.lineTo(1.8, 7.5);
    panel.lineTo(1.8, 11.2);
    panel.lineTo(3.9, 11.5);
    panel.closeSubpath();
    p->drawPath(panel);
    p->setPen(Qt::NoPen);
    p->setBrush(QColor(255, 220, 90));
    p->drawEllipse(QPointF(1.75, 12.6), 0.55, 0.6);
}

void PaintHelp(Canvas& c, Look look) {
    QPainterPath q;
    q.addText(0, 0, fonts::SerifBold(40), QStringLiteral("?"));
    // Fit the mark into the glyph's box, keeping its proportions.
    const QRectF b = q.boundingRect();
    const double s = 15.6 / b.height();
    QTransform t;
    t.translate(9 - b.center().x() * s, 8.6 - b.center().y() * s);
    t.scale(s, s);
    q = t.map(q);
    if (look == Look::Finished)
        ShadowOf(c, q);
    auto p = c.Painter();
    const QRectF r = q.boundingRect();
    QLinearGradient g(r.left(), r.top(), r.right(), r.bottom());
    g.setColorAt(0, QColor(100, 160, 255));
    g.setColorAt(0.45, QColor(20, 70, 230));
    g.setColorAt(1, QColor(0, 28, 140));
    p->setBrush(g);
    p->setPen(QPen(QColor(0, 20, 100), 0.55));
    p->drawPath(q);
    if (look == Look::Finished) {
        p->setClipPath(q);
        p->setPen(Qt::NoPen);
        QLinearGradient gloss(0, r.top(), 0, r.top() + r.height() * 0.45);
        gloss.setColorAt(0, QColor(255, 255, 255, 120));
        gloss.setColorAt(1, QColor(255, 255, 255, 0));
        p->setBrush(gloss);
        p->drawRect(QRectF(r.left(), r.top(), r.width(), r.height() * 0.45));
    }
}

QImage Paint(Glyph g, int scale, Look look) {
    Canvas c(QSize(kGlyph, kGlyph), scale);
    switch (g) {
    case Glyph::Ok:
        PaintOk(c, look);
        break;
    case Glyph::Close:
        PaintClose(c, look);
        break;
    case Glyph::Help:
        PaintHelp(c, look);
        break;
    }
    return c.Finish();
}

} // namespace

QImage PaintGlyph(Glyph g, int scale) {
    return Paint(g, scale, Look::Finished).convertToFormat(QImage::Format_ARGB32);
}

QImage PaintGlyphDisabled(Glyph g, int scale) {
    return fx::EmbossDisabled(Paint(g, scale, Look::Plain), scale)
        .convertToFormat(QImage::Format_ARGB32);
}

QImage PaintFolder(int scale) {
    // An open folder in outline, as a symbol font draws it: the back with
    // its tab, and the front flap tipped forwards. Lines sit on pixel
    // centres so the straight ones stay one crisp pixel wide at 1x.
    Canvas c(QSize(16, 16), scale);
    auto p = c.Painter();
    p->setPen(QPen(Qt::black, 1.0, Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin));
    p->setBrush(Qt::NoBrush);
    QPainterPath back;
    back.moveTo(12.5, 7.5);
    back.lineTo(12.5, 4.5);
    back.lineTo(6.5, 4.5);
    back.lineTo(5.5, 2.5);
    back.lineTo(1.5, 2.5);
    back.lineTo(1.5, 13.5);
    p->drawPath(back);
    QPainterPath flap;
    flap.moveTo(1.5, 13.5);
    flap.lineTo(4.5, 7.5);
    flap.lineTo(15.0, 7.5);
    flap.lineTo(12.0, 13.5);
    flap.closeSubpath();
    p->drawPath(flap);
    p.reset();
    return c.Finish().convertToFormat(QImage::Format_ARGB32);
}
