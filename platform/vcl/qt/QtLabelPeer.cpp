#include "platform/vcl/qt/QtLabelPeer.h"

#include "platform/vcl/components/TLabel.h"
#include "platform/vcl/qt/PaintedWidget.h"
#include "platform/vcl/qt/QtGlue.h"

#include <QFontMetrics>
#include <QPainter>
#include <QStyle>
#include <QTextLayout>

#include <algorithm>

namespace vcl {

namespace {

Qt::Alignment HorizontalAlignment(TAlignment a) {
    return a == TAlignment::taCenter         ? Qt::AlignHCenter
           : a == TAlignment::taRightJustify ? Qt::AlignRight
                                             : Qt::AlignLeft;
}

// Whether a visible control stacked above the widget covers part of it; the
// controls created after a label lie above it.
bool OverlappedFromAbove(const QWidget* widget) {
    const QWidget* parent = widget->parentWidget();
    if (!parent)
        return false;
    bool above = false;
    for (const QObject* child : parent->children()) {
        if (child == widget) {
            above = true;
        } else if (above && child->isWidgetType()) {
            const auto* sibling = static_cast<const QWidget*>(child);
            if (sibling->isVisible() && sibling->geometry().intersects(widget->geometry()))
                return true;
        }
    }
    return false;
}

} // namespace

TextExtent CaptionExtent(const TFont& font, const std::string& caption) {
    const QFontMetrics fm(ToQFont(font));
    return {fm.horizontalAdvance(PlainCaption(caption)), fm.height()};
}

QtLabelPeer::QtLabelPeer(TLabel& label) : WidgetPeer(label, new PaintedWidget), label_(label) {
    auto* box = static_cast<PaintedWidget*>(Widget());
    box->paint = [this, box](QPainter& p) {
        ++paints_;
        if (!label_.Transparent())
            p.fillRect(box->rect(), ToQColor(label_.Color()));
        p.setFont(box->font());
        p.setPen(ToQColor(label_.Font().Color));
        const TAlignment alignment = label_.Alignment();
        const DrawnText& drawn = drawn_;
        if (drawn.layout && drawn.caption == label_.Caption() && drawn.font == box->font() &&
            drawn.width == box->width()) {
            // The one line laid out when the caption was set, placed as
            // drawText places its line (by its advance, at the top): a tick
            // of the clock shapes its text once, not again at each paint.
            const QTextLine line = drawn.layout->lineAt(0);
            const qreal advance = line.horizontalAdvance();
            const qreal x = alignment == TAlignment::taCenter         ? (box->width() - advance) / 2
                            : alignment == TAlignment::taRightJustify ? box->width() - advance
                                                                      : 0;
            drawn.layout->draw(&p, QPointF(x, 0));
            return;
        }
        int flags = Qt::AlignTop | Qt::TextShowMnemonic | HorizontalAlignment(alignment);
        if (label_.WordWrap())
            flags |= Qt::TextWordWrap;
        p.drawText(box->rect(), flags, PlainCaption(label_.Caption()));
    };
    box->setAttribute(Qt::WA_OpaquePaintEvent, true);
}

QtLabelPeer::~QtLabelPeer() = default;

void QtLabelPeer::TransparencyChanged() {
    // An opaque label covers its rectangle, so what lies beneath it is not
    // painted again each time its text changes.
    Widget()->setAttribute(Qt::WA_OpaquePaintEvent, !label_.Transparent());
}

SeenColumns QtLabelPeer::Seen() const {
    const QWidget* box = Widget();
    const QWidget* parent = box->parentWidget();
    SeenColumns seen;
    seen.width = box->width();
    if (!parent)
        return seen;
    seen.onParent = true;
    const QRect shown = box->geometry() & parent->rect();
    if (shown.isEmpty())
        return seen;
    seen.seen = true;
    seen.from = shown.left() - box->x();
    seen.to = shown.right() + 1 - box->x();
    return seen;
}

QRect QtLabelPeer::InkRect(const std::string& caption) const {
    const QString text = PlainCaption(caption);
    if (text.isEmpty())
        return {};
    const QWidget* box = Widget();
    const QFontMetrics fm(box->font());
    const QSize line(fm.horizontalAdvance(text), fm.height());
    const int x = QStyle::alignedRect(Qt::LeftToRight, HorizontalAlignment(label_.Alignment()),
                                      line, box->rect())
                      .left();
    // Anti-aliasing and rounding of the centred position may touch a pixel
    // or two beyond the glyphs' outlines.
    const int margin = 3;
    return fm.tightBoundingRect(text)
        .translated(x, fm.ascent())
        .adjusted(-margin, -margin, margin, margin);
}

bool QtLabelPeer::PlaceGlyphs(const std::string& caption, std::vector<PlacedGlyph>& glyphs,
                              qreal& lineWidth, std::shared_ptr<QTextLayout>& layout) const {
    glyphs.clear();
    lineWidth = 0;
    layout.reset();
    // A mnemonic's underline and wrapped lines are not glyphs of one line.
    if (label_.WordWrap() || caption.find('&') != std::string::npos)
        return false;
    const QString text = Q(caption);
    if (text.isEmpty())
        return true;
    // One character one glyph, left to right: no surrogate pairs, no marks
    // that join the glyph before them, no right-to-left text.
    for (const QChar c : text)
        if (c.isSurrogate() || c.isMark() || c.direction() == QChar::DirR ||
            c.direction() == QChar::DirAL)
            return false;
    const QWidget* box = Widget();
    auto laidOut = std::make_shared<QTextLayout>(text, box->font());
    laidOut->beginLayout();
    QTextLine line = laidOut->createLine();
    laidOut->endLayout();
    if (!line.isValid())
        return false;
    line.setPosition(QPointF(0, 0));
    // Placed as the paint's drawText places the line: at the top, aligned
    // across the label's width.
    lineWidth = line.naturalTextWidth();
    const QSize size(qCeil(lineWidth), qCeil(line.height()));
    const int left = QStyle::alignedRect(Qt::LeftToRight, HorizontalAlignment(label_.Alignment()),
                                         size, box->rect())
                         .left();
    // A glyph's outline may reach beyond its advance (and anti-aliasing a
    // pixel further), so each cell is a few pixels wider.
    const int margin = 3;
    qreal from = line.cursorToX(0);
    for (qsizetype i = 0; i < text.size(); ++i) {
        const qreal to = line.cursorToX(int(i + 1));
        const QRect cell(QPoint(qFloor(left + from) - margin, -margin),
                         QPoint(qCeil(left + to) + margin, size.height() + margin));
        glyphs.push_back({text[i], from, to, cell});
        from = to;
    }
    layout = std::move(laidOut);
    return true;
}

void QtLabelPeer::CaptionChanged(const std::string& caption) {
    QWidget* box = Widget();
    DrawnText& drawn = drawn_;
    const bool visible = box->isVisible();
    std::vector<PlacedGlyph> glyphs;
    qreal lineWidth = 0;
    std::shared_ptr<QTextLayout> layout;
    const bool placed = visible && PlaceGlyphs(caption, glyphs, lineWidth, layout);
    const bool sameFrame = drawn.font == box->font() && drawn.width == box->width();
    // The clock's text changes a digit or two a second: the line is laid
    // out once (the old text's places are kept from its own change) and only
    // the cells of the characters that differ are drawn again, an unchanged
    // character being the same one at the same place.
    if (placed && drawn.placed && sameFrame) {
        // A line of another width (a kerned pair of ones is narrower) is
        // placed elsewhere as a whole.
        const bool samePlace = lineWidth == drawn.lineWidth;
        QRect changed;
        for (const PlacedGlyph& g : glyphs)
            if (!samePlace ||
                std::find(drawn.glyphs.begin(), drawn.glyphs.end(), g) == drawn.glyphs.end())
                changed |= g.ink;
        for (const PlacedGlyph& g : drawn.glyphs)
            if (!samePlace || std::find(glyphs.begin(), glyphs.end(), g) == glyphs.end())
                changed |= g.ink;
        changed &= box->rect();
        if (!changed.isEmpty())
            box->update(changed);
        drawn.caption = caption;
        drawn.measured = false;
        drawn.glyphs = std::move(glyphs);
        drawn.lineWidth = lineWidth;
        drawn.layout = std::move(layout);
    } else {
        // Otherwise (the first text shown, a new font or width, wrapped
        // text, a mnemonic): where a control above overlaps the label (the
        // player row across the clock's lower edge), only where the old or
        // the new text lies is drawn again, so that control is not
        // repainted; elsewhere the label is simply drawn again.
        bool measured = false;
        QRect ink;
        if (label_.WordWrap() || !visible || !OverlappedFromAbove(box)) {
            box->update();
        } else {
            // The old text's place is remembered with the font and width it
            // was measured for; after a change of either it is measured
            // again.
            const QRect before = drawn.measured && sameFrame ? drawn.ink : InkRect(drawn.caption);
            ink = InkRect(caption);
            measured = true;
            const QRect changed = (before | ink) & box->rect();
            if (!changed.isEmpty())
                box->update(changed);
        }
        drawn = DrawnText{caption, measured,          box->font(), box->width(),     ink,
                          placed,  std::move(glyphs), lineWidth,   std::move(layout)};
    }
    WidgetPeer::CaptionChanged(caption);
}

std::unique_ptr<LabelPeer> MakeLabelPeer(TLabel& label) {
    return std::make_unique<QtLabelPeer>(label);
}

} // namespace vcl
