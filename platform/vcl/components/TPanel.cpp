#include "platform/vcl/components/TPanel.h"

#include "platform/vcl/qt/PaintedWidget.h"
#include "platform/vcl/qt/QtGlue.h"

#include <QPainter>

namespace vcl {

namespace {
TBevelCut BevelFrom(const LayoutValue& v) {
    return LookupIdent<TBevelCut>({{"bvNone", TBevelCut::bvNone},
                                   {"bvLowered", TBevelCut::bvLowered},
                                   {"bvRaised", TBevelCut::bvRaised}},
                                  v);
}
} // namespace

TPanel::TPanel(TComponent* owner) : TControl(owner) {
    auto* box = new PaintedWidget;
    box->paint = [this, box](QPainter& p) {
        ++paints_;
        QRect r = box->rect();
        p.fillRect(r, ToQColor(Color()));
        if (outer_ != TBevelCut::bvNone) {
            DrawBevel(p, r, outer_ == TBevelCut::bvRaised, bevelWidth_);
            r.adjust(bevelWidth_, bevelWidth_, -bevelWidth_, -bevelWidth_);
        }
        if (inner_ != TBevelCut::bvNone) {
            DrawBevel(p, r, inner_ == TBevelCut::bvRaised, bevelWidth_);
            r.adjust(bevelWidth_, bevelWidth_, -bevelWidth_, -bevelWidth_);
        }
        p.setFont(box->font());
        p.setPen(ToQColor(Font().Color));
        p.drawText(box->rect(), Qt::AlignCenter | Qt::TextSingleLine, PlainCaption(Caption()));
    };
    // It fills its whole rectangle.
    box->setAttribute(Qt::WA_OpaquePaintEvent, true);
    AttachWidget(box);
    SetBounds(0, 0, 185, 41);
    RegisterProperty("BevelOuter",
                     [this](const LayoutValue& v, const LoadContext&) { outer_ = BevelFrom(v); });
    RegisterProperty("BevelInner",
                     [this](const LayoutValue& v, const LoadContext&) { inner_ = BevelFrom(v); });
    RegisterInt("BevelWidth", [this](int v) { bevelWidth_ = v < 1 ? 1 : v; });
}

void TPanel::CaptionChanged() {
    Repaint();
}

} // namespace vcl
