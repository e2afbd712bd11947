#pragma once
// The peer of a form: the top-level Qt window (FormWindow) that shows it.
// It places the window's frame, gives it the decoration of the form's border
// style and modality, maps, hides, raises and activates it, makes it a
// dialog of its owner while the form waits modally (ModalWindows.h), and
// tells the form where its controls lie and which holds the focus.

#include "platform/vcl/components/FormPeer.h"
#include "platform/vcl/qt/WidgetPeer.h"

#include <QPointer>

namespace vcl {

class FormWindow;
class TForm;

class QtFormPeer : public WidgetPeer, public FormPeer {
public:
    explicit QtFormPeer(TForm& form);

    void SetColor(TColor color) override;
    void CaptionChanged(const std::string& caption) override;

    void PlaceFrame(int left, int top, int clientWidth, int clientHeight, bool fixed) override;
    void WhilePlacing(const std::function<void()>& change) override;
    Redecorated Redecorate() override;
    bool Shown() const override;
    bool IsMinimized() const override;
    bool Active() const override;
    void ShowWindow() override;
    void HideWindow() override;
    void RaiseAndActivate() override;
    void Restore() override;
    void Later(std::function<void()> task) override;
    ScreenSize Screen() const override;
    void ClientOrigin(int& screenX, int& screenY) const override;
    void BeginModal() override;
    void EnterModal() override;
    void LeaveModal() override;
    void ReturnActivation() override;
    void EndModal() override;
    void WatchInputOf(TControl& control) override;
    bool InClientArea(const TControl& control, int clientWidth, int clientHeight) const override;
    bool TakesTabFocus(const TControl& control) const override;
    TControl* WindowFocusControl() const override;
    TControl* FocusControl() const override;
    void FocusByTab(TControl& control, bool next) override;
    void KeepFromFocus(TControl& control, bool cutOff) override;
    bool ClickFocusedButton() override;
    void ShowFocusMarks() override;

private:
    // The form's control whose widget is or holds `w`, if any.
    TControl* ControlOf(const QWidget* w) const;

    TForm& form_;
    FormWindow* window_;
    // While the form waits modally: the window it belongs to, and the one
    // that was active when it opened.
    QPointer<QWidget> owner_;
    QPointer<QWidget> active_;
};

} // namespace vcl
