#include "platform/vcl/components/TLabel.h"

#include "platform/vcl/qt/PaintedWidget.h"
#include "platform/vcl/qt/QtGlue.h"

#include <QFontMetrics>
#include <QGlyphRun>
#include <QPainter>
#include <QRawFont>
#include <QStyle>
#include <QTextLayout>

#include <algorithm>

namespace vcl {

// One character of a caption as the label draws it: the character, where
// its cell begins and ends along the line, and the pixels the cell covers in
// the label.
struct TLabel::PlacedGlyph {
    QChar character;
    qreal from = 0, to = 0;
    QRect ink;
    bool operator==(const PlacedGlyph& o) const {
        return character == o.character && from == o.from && to == o.to;
    }
};

struct TLabel::DrawnText {
    std::string caption;
    // Where the caption's glyphs lie, when measured, and the font and width
    // they were measured for.
    bool measured = false;
    QFont font;
    int width = 0;
    QRect ink;
    // The caption's characters, when it was laid out character by
    // character, each at its place along the line, and the line's width.
    bool placed = false;
    std::vector<PlacedGlyph> glyphs;
    qreal lineWidth = 0;
    // The line those places were measured on, drawn by the paint as it is
    // rather than laid out once more.
    std::shared_ptr<QTextLayout> layout;
};

namespace {

Qt::Alignment HorizontalAlignment(TAlignment a) {
    return a == TAlignment::taCenter         ? Qt::AlignHCenter
           : a == TAlignment::taRightJustify ? Qt::AlignRight
                                             : Qt::AlignLeft;
}

} // namespace

TLabel::~TLabel() = default;

TLabel::TLabel(TComponent* owner) : TControl(owner), drawn_(std::make_unique<DrawnText>()) {
    parentColor_ = true;
    box_ = new PaintedWidget;
    box_->paint = [this](QPainter& p) {
        ++paints_;
        if (!transparent_)
            p.fillRect(box_->rect(), ToQColor(Color()));
        p.setFont(box_->font());
        p.setPen(ToQColor(Font().Color));
        const DrawnText& drawn = *drawn_;
        if (drawn.layout && drawn.caption == Caption() && drawn.font == box_->font() &&
            drawn.width == box_->width()) {
            // The one line laid out when the caption was set, placed as
            // drawText places its line (by its advance, at the top): a tick
            // of the clock shapes its text once, not again at each paint.
            const QTextLine line = drawn.layout->lineAt(0);
            const qreal advance = line.horizontalAdvance();
            const qreal x = alignment_ == TAlignment::taCenter ? (box_->width() - advance) / 2
                            : alignment_ == TAlignment::taRightJustify ? box_->width() - advance
                                                                       : 0;
            drawn.layout->draw(&p, QPointF(x, 0));
            return;
        }
        int flags = Qt::AlignTop | Qt::TextShowMnemonic | HorizontalAlignment(alignment_);
        if (wordWrap_)
            flags |= Qt::TextWordWrap;
        p.drawText(box_->rect(), flags, PlainCaption(Caption()));
    };
    box_->setAttribute(Qt::WA_OpaquePaintEvent, true);
    AttachWidget(box_);
    SetBounds(0, 0, 65, 17);
    RegisterProperty("Alignment", [this](const LayoutValue& v, const LoadContext&) {
        alignment_ = LookupIdent<TAlignment>({{"taLeftJustify", TAlignment::taLeftJustify},
                                              {"taRightJustify", TAlignment::taRightJustify},
                                              {"taCenter", TAlignment::taCenter}},
                                             v);
    });
    RegisterBool("WordWrap", [this](bool v) { wordWrap_ = v; });
    RegisterBool("Transparent", [this](bool v) {
        transparent_ = v;
        // An opaque label covers its rectangle, so what lies beneath it is
        // not painted again each time its text changes.
        box_->setAttribute(Qt::WA_OpaquePaintEvent, !v);
    });
    RegisterBool("AutoSize", [this](bool v) { autoSize_ = v; });
}

void TLabel::BeforeFirstShow() {
    // Measuring text loads the font database; a label sizes itself only once
    // its window is about to be seen.
    measurable_ = true;
    FitToText();
}

void TLabel::FitToText() {
    if (!autoSize_ || wordWrap_ || !measurable_)
        return;
    const QFontMetrics fm(ToQFont(Font()));
    const QString text = PlainCaption(Caption());
    SetBounds(Left(), Top(), fm.horizontalAdvance(text), fm.height());
}

QRect TLabel::InkRect(const std::string& caption) const {
    const QString text = PlainCaption(caption);
    if (text.isEmpty())
        return {};
    const QFontMetrics fm(box_->font());
    const QSize line(fm.horizontalAdvance(text), fm.height());
    const int x =
        QStyle::alignedRect(Qt::LeftToRight, HorizontalAlignment(alignment_), line, box_->rect())
            .left();
    // Anti-aliasing and rounding of the centred position may touch a pixel
    // or two beyond the glyphs' outlines.
    const int margin = 3;
    return fm.tightBoundingRect(text)
        .translated(x, fm.ascent())
        .adjusted(-margin, -margin, margin, margin);
}

bool TLabel::PlaceGlyphs(const std::string& caption, std::vector<PlacedGlyph>& glyphs,
                         double& lineWidth, std::shared_ptr<QTextLayout>& layout) const {
    glyphs.clear();
    lineWidth = 0;
    layout.reset();
    // A mnemonic's underline and wrapped lines are not glyphs of one line.
    if (wordWrap_ || caption.find('&') != std::string::npos)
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
    auto laidOut = std::make_shared<QTextLayout>(text, box_->font());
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
    const int left =
        QStyle::alignedRect(Qt::LeftToRight, HorizontalAlignment(alignment_), size, box_->rect())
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

namespace {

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

void TLabel::CaptionChanged() {
    FitToText();
    DrawnText& drawn = *drawn_;
    const bool visible = box_->isVisible();
    std::vector<PlacedGlyph> glyphs;
    qreal lineWidth = 0;
    std::shared_ptr<QTextLayout> layout;
    const bool placed = visible && PlaceGlyphs(Caption(), glyphs, lineWidth, layout);
    const bool sameFrame = drawn.font == box_->font() && drawn.width == box_->width();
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
        changed &= box_->rect();
        if (!changed.isEmpty())
            box_->update(changed);
        drawn.caption = Caption();
        drawn.measured = false;
        drawn.glyphs = std::move(glyphs);
        drawn.lineWidth = lineWidth;
        drawn.layout = std::move(layout);
        return;
    }
    // Otherwise (the first text shown, a new font or width, wrapped text, a
    // mnemonic): where a control above overlaps the label (the player row
    // across the clock's lower edge), only where the old or the new text
    // lies is drawn again, so that control is not repainted; elsewhere the
    // label is simply drawn again.
    bool measured = false;
    QRect ink;
    if (wordWrap_ || !visible || !OverlappedFromAbove(box_)) {
        box_->update();
    } else {
        // The old text's place is remembered with the font and width it was
        // measured for; after a change of either it is measured again.
        const QRect before = drawn.measured && sameFrame ? drawn.ink : InkRect(drawn.caption);
        ink = InkRect(Caption());
        measured = true;
        const QRect changed = (before | ink) & box_->rect();
        if (!changed.isEmpty())
            box_->update(changed);
    }
    drawn = DrawnText{Caption(), measured,          box_->font(), box_->width(),    ink,
                      placed,    std::move(glyphs), lineWidth,    std::move(layout)};
}

int TLabel::CaptionWidth() const {
    // Only the part of the label inside its parent is seen (design 1's time
    // label reaches past its window's right edge), and a centred caption
    // grows from the label's middle to both sides.
    const QWidget* parent = box_->parentWidget();
    const int width = box_->width();
    if (!parent)
        return width;
    const QRect shown = box_->geometry() & parent->rect();
    if (shown.isEmpty())
        return 0;
    const int from = shown.left() - box_->x();
    const int to = shown.right() + 1 - box_->x();
    switch (alignment_) {
    case TAlignment::taCenter:
        return 2 * std::min(width / 2 - from, to - width / 2);
    case TAlignment::taRightJustify:
        return width - from;
    case TAlignment::taLeftJustify:
        break;
    }
    return to;
}

void TLabel::FontChanged() {
    TControl::FontChanged();
    FitToText();
}

} // namespace vcl
