#include "platform/vcl/components/TRadioButton.h"

#include "platform/vcl/components/Dispatch.h"
#include "platform/vcl/components/TApplication.h"
#include "platform/vcl/qt/QtGlue.h"

#include <QRadioButton>

namespace vcl {

namespace {
// Qt's own toggling is off: a click asks the component to check the button,
// and the component's rule does the rest.
class RadioWidget : public QRadioButton {
public:
    using QRadioButton::QRadioButton;

protected:
    void nextCheckState() override {}
};
} // namespace

TRadioButton::TRadioButton(TComponent* owner) : TControl(owner) {
    parentColor_ = true;
    auto* w = new RadioWidget;
    w->setAutoExclusive(false);
    w->setFocusPolicy(Qt::NoFocus);
    QObject::connect(w, &QRadioButton::clicked, [this] {
        Dispatch(this, EventSource::User, [this] {
            SetChecked(true);
            SetFocus();
        });
    });
    AttachWidget(w);
    SetBounds(0, 0, 113, 17);
    RegisterBool("Checked", [this](bool v) { SetChecked(v); });
    RegisterEvent("OnClick", OnClick);
}

void TRadioButton::CaptionChanged() {
    SetButtonCaption(static_cast<QRadioButton*>(Widget()), Caption());
}

void TRadioButton::SetChecked(bool v) {
    if (v == checked_)
        return;
    checked_ = v;
    auto* w = static_cast<QRadioButton*>(Widget());
    w->setChecked(v);
    w->setFocusPolicy(v ? Qt::StrongFocus : Qt::NoFocus);
    if (!v)
        return;
    if (Parent()) {
        for (TControl* sibling : Parent()->Controls())
            if (auto* rb = dynamic_cast<TRadioButton*>(sibling); rb && rb != this)
                rb->SetChecked(false);
    }
    if (OnClick)
        OnClick(this);
}

bool TRadioButton::Accelerate() {
    // The accelerator moves the focus to the button, and a radio button that
    // the keyboard gives the focus is checked by it, at once: a key typed
    // right after the accelerator finds the choice made and the focus here.
    SetChecked(true);
    SetFocus();
    return true;
}

} // namespace vcl
