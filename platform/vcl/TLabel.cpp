#include "platform/vcl/TLabel.h"

#include "platform/vcl/PaintBox.h"
#include "platform/vcl/QtGlue.h"

#include <QFontMetrics>
#include <QPainter>

namespace vcl {

TLabel::TLabel(TComponent* owner) : TControl(owner) {
    parentColor_ = true;
    box_ = new PaintBox;
    box_->paint = [this](QPainter& p) {
        ++paints_;
        if (!transparent_)
            p.fillRect(box_->rect(), ToQColor(Color()));
        p.setFont(box_->font());
        p.setPen(ToQColor(Font().Color));
        int flags = Qt::AlignTop | Qt::TextShowMnemonic;
        flags |= alignment_ == TAlignment::taCenter         ? Qt::AlignHCenter
                 : alignment_ == TAlignment::taRightJustify ? Qt::AlignRight
                                                            : Qt::AlignLeft;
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

void TLabel::CaptionChanged() {
    FitToText();
    box_->update();
}

void TLabel::FontChanged() {
    TControl::FontChanged();
    FitToText();
}

} // namespace vcl
