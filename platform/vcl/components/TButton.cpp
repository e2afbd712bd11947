#include "platform/vcl/components/TButton.h"

#include "platform/vcl/components/Dispatch.h"
#include "platform/vcl/components/TApplication.h"
#include "platform/vcl/components/TForm.h"
#include "platform/vcl/qt/QtGlue.h"

#include <QPushButton>

namespace vcl {

TButton::TButton(TComponent* owner) : TButton(owner, new QPushButton) {}

TButton::TButton(TComponent* owner, QPushButton* button) : TControl(owner), button_(button) {
    button_->setFocusPolicy(Qt::StrongFocus);
    button_->setAutoDefault(false);
    QObject::connect(button_, &QPushButton::clicked, [this] { Press(); });
    AttachWidget(button_);
    SetBounds(0, 0, 75, 25);
    RegisterInt("ModalResult", [this](int v) { modalResult_ = v; });
    RegisterBool("Default", [this](bool v) { default_ = v; });
    RegisterEvent("OnClick", OnClick);
}

void TButton::CaptionChanged() {
    SetButtonCaption(button_, Caption());
}

bool TButton::Accelerate() {
    SetFocus();
    Click();
    return true;
}

bool TButton::Press() {
    return Dispatch(this, EventSource::User, [this] { Click(); });
}

void TButton::Click() {
    if (TForm* form = ParentForm())
        form->SetModalResult(modalResult_);
    if (OnClick)
        OnClick(this);
}

} // namespace vcl
