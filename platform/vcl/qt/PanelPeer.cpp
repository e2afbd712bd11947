/*
 * Paints a panel through the paint callback of a PaintedWidget, reading colour, bevels, font and
 * caption from the panel at each paint, so a change shows once a repaint is asked for.
 */
#include "platform/vcl/qt/PanelPeer.h"

#include "platform/vcl/components/TPanel.h"
#include "platform/vcl/qt/PaintedWidget.h"
#include "platform/vcl/qt/QtGlue.h"

#include <QPainter>

namespace vcl {

PanelPeer::PanelPeer(TPanel& panel) : WidgetPeer(panel, new PaintedWidget) {
    auto* box = static_cast<PaintedWidget*>(Widget());
    box->paint = [this, &panel, box](QPainter& p) {
        ++paints_;
        const int width = panel.BevelWidth();
        QRect r = box->rect();
        p.fillRect(r, ToQColor(panel.Color()));
        if (panel.BevelOuter() != TBevelCut::bvNone) {
            DrawBevel(p, r, panel.BevelOuter() == TBevelCut::bvRaised, width);
            // The inner bevel starts inside the outer one: with width 2, a 100 by 20 face leaves
            // 96 by 16 at (2, 2).
            r.adjust(width, width, -width, -width);
        }
        if (panel.BevelInner() != TBevelCut::bvNone) {
            DrawBevel(p, r, panel.BevelInner() == TBevelCut::bvRaised, width);
            r.adjust(width, width, -width, -width);
        }
        p.setFont(box->font());
        p.setPen(ToQColor(panel.Font().Color));
        // Centred in the whole box, not in what the bevels leave.
        p.drawText(box->rect(), Qt::AlignCenter | Qt::TextSingleLine,
                   PlainCaption(panel.Caption()));
    };
    // It fills its whole rectangle.
    box->setAttribute(Qt::WA_OpaquePaintEvent, true);
}

void PanelPeer::CaptionChanged(const std::string& caption) {
    Repaint();
    WidgetPeer::CaptionChanged(caption);
}

std::unique_ptr<ControlPeer> MakePanelPeer(TPanel& panel) {
    return std::make_unique<PanelPeer>(panel);
}

} // namespace vcl
