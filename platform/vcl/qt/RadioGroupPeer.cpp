/*
 * Draws a group's frame and title from a paint function given to the peer's PaintedWidget. The
 * function asks the group for its caption and font colour at each paint, so a changed caption
 * needs only a repaint and the base class's notice of the new name.
 */
#include "platform/vcl/qt/RadioGroupPeer.h"

#include "platform/vcl/components/TRadioGroup.h"
#include "platform/vcl/qt/PaintedWidget.h"
#include "platform/vcl/qt/QtGlue.h"

#include <QFontMetrics>
#include <QPainter>

namespace vcl {

RadioGroupPeer::RadioGroupPeer(TRadioGroup& group) : WidgetPeer(group, new PaintedWidget) {
    auto* box = static_cast<PaintedWidget*>(Widget());
    box->setFocusPolicy(Qt::NoFocus);
    box->paint = [&group, box](QPainter& p) {
        const QFont font = box->font();
        const QFontMetrics fm(font);
        const QString title = PlainCaption(group.Caption());
        // The frame's top edge runs through the middle of the title's line: a font 16 high puts it
        // at y 8.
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
        // Covers the frame's lines behind the title, so it comes after both rectangles and before
        // the text.
        p.fillRect(text, box->palette().color(QPalette::Window));
        p.setFont(font);
        p.setPen(ToQColor(group.Font().Color));
        p.drawText(text, Qt::AlignCenter | Qt::TextShowMnemonic, Q(group.Caption()));
    };
}

void RadioGroupPeer::CaptionChanged(const std::string& caption) {
    Repaint();
    WidgetPeer::CaptionChanged(caption);
}

std::unique_ptr<ControlPeer> MakeRadioGroupPeer(TRadioGroup& group) {
    return std::make_unique<RadioGroupPeer>(group);
}

} // namespace vcl
