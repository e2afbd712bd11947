#include "platform/vcl/TGauge.h"

#include "platform/vcl/PaintBox.h"

namespace vcl {

TGauge::TGauge(TComponent* owner) : TControl(owner) {
    AttachWidget(new PaintBox);
    SetBounds(0, 0, 100, 100);
    RegisterProperty("ForeColor", [this](const LayoutValue& v, const LoadContext&) {
        fore_ = ColorFromIdent(v);
    });
    RegisterProperty("BackColor", [this](const LayoutValue& v, const LoadContext&) {
        back_ = ColorFromIdent(v);
    });
    RegisterProperty("BorderStyle", [this](const LayoutValue& v, const LoadContext&) {
        border_ = LookupIdent<bool>({{"bsNone", false}, {"bsSingle", true}}, v);
    });
    RegisterInt("Progress", [this](int v) { SetProgress(v); });
}

void TGauge::SetMaxValue(int v) { max_ = v; }
void TGauge::SetProgress(int v) { progress_ = v; }
int TGauge::PercentDone() const { return 0; }

} // namespace vcl
