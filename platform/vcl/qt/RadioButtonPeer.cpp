#include "platform/vcl/qt/RadioButtonPeer.h"

#include "platform/vcl/components/Dispatch.h"
#include "platform/vcl/components/TRadioButton.h"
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

QRadioButton* Radio(QWidget* widget) {
    return static_cast<QRadioButton*>(widget);
}
} // namespace

RadioButtonPeer::RadioButtonPeer(TRadioButton& button)
    : WidgetPeer(button, new RadioWidget), button_(button) {
    QRadioButton* w = Radio(Widget());
    w->setAutoExclusive(false);
    w->setFocusPolicy(Qt::NoFocus);
    QObject::connect(w, &QRadioButton::clicked, [&button] {
        Dispatch(&button, EventSource::User, [&button] {
            button.SetChecked(true);
            button.SetFocus();
        });
    });
}

void RadioButtonPeer::CaptionChanged(const std::string& caption) {
    SetButtonCaption(Radio(Widget()), caption);
    WidgetPeer::CaptionChanged(caption);
}

void RadioButtonPeer::Repaint() {
    QRadioButton* w = Radio(Widget());
    w->setChecked(button_.Checked());
    // Only a checked radio button is a tab stop.
    w->setFocusPolicy(button_.Checked() ? Qt::StrongFocus : Qt::NoFocus);
    WidgetPeer::Repaint();
}

std::unique_ptr<ControlPeer> MakeRadioButtonPeer(TRadioButton& button) {
    return std::make_unique<RadioButtonPeer>(button);
}

} // namespace vcl
