#pragma once
// A push button. A click first copies the button's ModalResult to its
// window, then runs OnClick.

#include "platform/vcl/components/TControl.h"

#include <functional>
#include <memory>

namespace vcl {

class TButton;
// Made by the back end (qt/ButtonPeer.cpp): the widget that shows a button
// and hands its clicks to Press.
std::unique_ptr<ControlPeer> MakeButtonPeer(TButton& button);

class TButton : public TControl {
public:
    explicit TButton(TComponent* owner);
    TModalResult ModalResult() const { return modalResult_; }
    void SetModalResult(TModalResult r) { modalResult_ = r; }
    bool IsDefault() const override { return default_; }
    bool CanFocus() const override { return Visible() && Enabled(); }
    bool Accelerate() override;
    // A click on the button, by its widget, the desktop's accessibility
    // action or a test: it reaches Click through the dispatch point, so it
    // does nothing while the window is disabled and the handler's errors go
    // to the error box. False when the window refused it.
    bool Press();
    TNotifyEvent OnClick;

protected:
    // What a click does, by mouse, key or accelerator; run only inside the
    // dispatch point.
    virtual void Click();
    // For kinds of button that draw their own face: `makePeer` makes the
    // peer that shows it.
    using PeerMaker = std::function<std::unique_ptr<ControlPeer>(TButton&)>;
    TButton(TComponent* owner, const PeerMaker& makePeer);
    TModalResult modalResult_ = mrNone;
    bool default_ = false;
};

} // namespace vcl
