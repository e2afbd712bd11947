#include "platform/vcl/TLabel.h"

#include "platform/vcl/PaintedWidget.h"
#include "platform/vcl/QtGlue.h"

#include <QFontMetrics>
#include <QPainter>
#include <QStyle>

namespace vcl {

struct TLabel::DrawnText {
    std::string caption;
    // Where the caption's glyphs lie, when measured, and the font and width
    // they were measured for.
    bool measured = false;
    QFont font;
    int width = 0;
    QRect ink;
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
    // Where a control above overlaps the label (the player row across the
    // clock's lower edge), only where the old or the new glyphs lie is drawn
    // again, so the clock's once-a-second text does not repaint that
    // control; measuring the glyphs costs a text layout, so elsewhere the
    // label is simply drawn again. Wrapped text moves as a whole.
    DrawnText& drawn = *drawn_;
    if (wordWrap_ || !box_->isVisible() || !OverlappedFromAbove(box_)) {
        box_->update();
        drawn.caption = Caption();
        drawn.measured = false;
        return;
    }
    // The old text's place is remembered with the font and width it was
    // measured for; after a change of either it is measured again.
    const bool current =
        drawn.measured && drawn.font == box_->font() && drawn.width == box_->width();
    const QRect before = current ? drawn.ink : InkRect(drawn.caption);
    const QRect after = InkRect(Caption());
    const QRect changed = (before | after) & box_->rect();
    if (!changed.isEmpty())
        box_->update(changed);
    drawn = DrawnText{Caption(), true, box_->font(), box_->width(), after};
}

void TLabel::FontChanged() {
    TControl::FontChanged();
    FitToText();
}

} // namespace vcl
