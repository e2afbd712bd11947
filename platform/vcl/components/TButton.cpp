/*
 * A press from the widget goes through Dispatch to the virtual Click, so a derived button changes
 * what a click does by overriding Click alone. Accelerate calls Click directly and relies on its
 * caller being inside the dispatch point.
 */
#include "platform/vcl/components/TButton.h"

#include "platform/vcl/components/Dispatch.h"
#include "platform/vcl/components/TForm.h"

namespace vcl {

TButton::TButton(TComponent* owner) : TButton(owner, MakeButtonPeer) {}

TButton::TButton(TComponent* owner, const PeerMaker& makePeer) : TControl(owner) {
    AttachPeer(makePeer(*this));
    SetBounds(0, 0, 75, 25);
    RegisterInt("ModalResult", [this](int v) { modalResult_ = v; });
    RegisterBool("Default", [this](bool v) { default_ = v; });
    RegisterEvent("OnClick", OnClick);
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
    // OnClick runs after this, so a handler can still replace the result.
    if (TForm* form = ParentForm())
        form->SetModalResult(modalResult_);
    if (OnClick)
        OnClick(this);
}

} // namespace vcl
