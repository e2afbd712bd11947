/*
 * Sends each Press through the dispatch point, which runs Click and so OnClick.
 */
#include "platform/vcl/components/TSpeedButton.h"

#include "platform/vcl/components/Dispatch.h"

namespace vcl {

TSpeedButton::TSpeedButton(TComponent* owner) : TControl(owner) {
    AttachPeer(MakeSpeedButtonPeer(*this));
    SetBounds(0, 0, 25, 25);
    RegisterEvent("OnClick", OnClick);
}

bool TSpeedButton::Press() {
    return Dispatch(this, EventSource::User, [this] { Click(); });
}

void TSpeedButton::Click() {
    // Calling an empty std::function would throw, so an unset handler is skipped.
    if (OnClick)
        OnClick(this);
}

} // namespace vcl
