/*
 * Draws the media buttons' glyphs from small tables of shapes instead of image files. GlyphOf
 * gives a button's shapes, box size and colour; DrawMediaGlyph centres that box in the button's
 * face and sets pen and brush for the look; DrawShapes then paints the shapes with whatever pen
 * and brush are set.
 */
#include "platform/vcl/qt/MediaPlayerGlyphs.h"

#include "platform/vcl/qt/QtGlue.h"

#include <QPainter>
#include <QPolygon>
#include <QRect>

#include <vector>

namespace vcl {

namespace {

// One glyph: filled polygons, rectangles and ellipses in a small box whose
// top-left corner is 0, 0.
struct Shape {
    enum Kind { Polygon, Rect, Ellipse } kind;
    QPolygon points; // Polygon
    QRect box;       // Rect, Ellipse
};

struct Glyph {
    QSize size;
    std::vector<Shape> shapes;
    TColor color;
};

// The corner points are themselves painted by the outline, so a triangle reaching x = 5 and y = 10
// from 0, 0 needs a box of 6 by 11.
Shape Tri(std::initializer_list<QPoint> pts) {
    return {Shape::Polygon, QPolygon(QList<QPoint>(pts)), {}};
}
Shape Bar(int x, int y, int w, int h) {
    return {Shape::Rect, {}, QRect(x, y, w, h)};
}

// The size must cover the shapes, since centring relies on it: pause has its second bar at x = 5,
// 3 wide, so the box is 8 wide.
Glyph GlyphOf(TMPBtnType b) {
    switch (b) {
    case TMPBtnType::btPlay:
        return {{6, 11}, {Tri({{0, 0}, {5, 5}, {0, 10}})}, clGreen};
    case TMPBtnType::btPause:
        return {{8, 10}, {Bar(0, 0, 3, 10), Bar(5, 0, 3, 10)}, clYellow};
    case TMPBtnType::btStop:
        return {{9, 9}, {Bar(0, 0, 9, 9)}, clRed};
    case TMPBtnType::btNext:
        return {{8, 9}, {Tri({{0, 0}, {4, 4}, {0, 8}}), Bar(6, 0, 2, 9)}, clBlue};
    case TMPBtnType::btPrev:
        return {{8, 9}, {Bar(0, 0, 2, 9), Tri({{7, 0}, {3, 4}, {7, 8}})}, clBlue};
    case TMPBtnType::btStep:
        return {{9, 9}, {Bar(0, 0, 2, 9), Tri({{4, 0}, {8, 4}, {4, 8}})}, clTeal};
    case TMPBtnType::btBack:
        return {{9, 9}, {Tri({{4, 0}, {0, 4}, {4, 8}}), Bar(7, 0, 2, 9)}, clTeal};
    case TMPBtnType::btRecord:
        return {{9, 9}, {{Shape::Ellipse, {}, QRect(0, 0, 9, 9)}}, clRed};
    case TMPBtnType::btEject:
        return {{9, 9}, {Tri({{0, 5}, {4, 0}, {8, 5}}), Bar(0, 7, 9, 2)}, clPurple};
    }
    // A value outside the cases gets no shapes, so nothing is drawn for it.
    return {{0, 0}, {}, clBlack};
}

void DrawShapes(QPainter& p, const Glyph& g, QPoint at) {
    for (const Shape& s : g.shapes) {
        switch (s.kind) {
        case Shape::Polygon:
            p.drawPolygon(s.points.translated(at));
            break;
        case Shape::Rect:
            // drawRect's outline runs one pixel beyond the box; keep the box.
            p.drawRect(s.box.translated(at).adjusted(0, 0, -1, -1));
            break;
        case Shape::Ellipse:
            // The ellipse's outline also adds a pixel: a 9 by 9 box is passed as 8 by 8 and covers
            // 9 by 9.
            p.drawEllipse(s.box.translated(at).adjusted(0, 0, -1, -1));
            break;
        }
    }
}

} // namespace

void DrawMediaGlyph(QPainter& p, TMPBtnType button, const QRect& face, GlyphLook look) {
    const Glyph g = GlyphOf(button);
    // In a face 21 wide, a glyph 6 wide starts (21 - 6) / 2 = 7 pixels in; the odd pixel is left
    // on the right.
    const QPoint at(face.left() + (face.width() - g.size.width()) / 2,
                    face.top() + (face.height() - g.size.height()) / 2);
    p.save();
    p.setRenderHint(QPainter::Antialiasing, false);
    switch (look) {
    case GlyphLook::Disabled:
        // An engraved outline: white one pixel down and right, grey over it.
        p.setBrush(Qt::NoBrush);
        p.setPen(ToQColor(clWhite));
        // The white copy must come first, so that the grey outline covers it where they cross.
        DrawShapes(p, g, at + QPoint(1, 1));
        p.setPen(ToQColor(clGray));
        DrawShapes(p, g, at);
        break;
    case GlyphLook::Black:
        p.setBrush(ToQColor(clBlack));
        p.setPen(ToQColor(clBlack));
        DrawShapes(p, g, at);
        break;
    case GlyphLook::Colored:
        p.setBrush(ToQColor(g.color));
        p.setPen(ToQColor(clBlack));
        DrawShapes(p, g, at);
        break;
    }
    p.restore();
}

} // namespace vcl
