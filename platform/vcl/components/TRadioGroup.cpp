#include "platform/vcl/components/TRadioGroup.h"

#include "platform/vcl/qt/PaintedWidget.h"
#include "platform/vcl/qt/QtGlue.h"

#include <QFontMetrics>
#include <QPainter>

namespace vcl {

TRadioGroup::TRadioGroup(TComponent* owner) : TControl(owner) {
    // Painted rather than a Qt group box: a group box measures its title as
    // soon as it is set, and the frame needs its font only when it is drawn.
    parentColor_ = true;
    auto* box = new PaintedWidget;
    box->setFocusPolicy(Qt::NoFocus);
    box->paint = [this, box](QPainter& p) {
        const QFont font = box->font();
        const QFontMetrics fm(font);
        const QString title = PlainCaption(Caption());
        const int top = fm.height() / 2;
        // An etched frame: a grey line with a white one beside it.
        const QRect r = box->rect().adjusted(0, top, -1, -1);
        p.setPen(ToQColor(clGray));
        p.drawRect(r.adjusted(0, 0, -1, -1));
        p.setPen(ToQColor(clWhite));
        p.drawRect(r.adjusted(1, 1, 0, 0));
        if (title.isEmpty())
            return;
        const QRect text(8, 0, fm.horizontalAdvance(title) + 4, fm.height());
        p.fillRect(text, box->palette().color(QPalette::Window));
        p.setFont(font);
        p.setPen(ToQColor(Font().Color));
        p.drawText(text, Qt::AlignCenter | Qt::TextShowMnemonic, Q(Caption()));
    };
    AttachWidget(box);
    SetBounds(0, 0, 185, 105);
}

void TRadioGroup::CaptionChanged() {
    Repaint();
}

} // namespace vcl
