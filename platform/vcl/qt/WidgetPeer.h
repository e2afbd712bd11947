#pragma once
// The peer of a control shown by a Qt widget: places, sizes, shows, enables,
// colours and focuses the widget as its control asks, and tells assistive
// technology which control the widget stands for and of its new names.
// Each kind of control's own peer (ButtonPeer, PanelPeer ...) builds on it.
//
// Lifetime: owns its widget, which goes with it; its control owns the peer.

#include "platform/vcl/components/ControlPeer.h"

class QWidget;

namespace vcl {

class TControl;

class WidgetPeer : public virtual ControlPeer {
public:
    // Shows `control` in `widget`, which the peer owns from here on.
    WidgetPeer(TControl& control, QWidget* widget);
    ~WidgetPeer() override;
    WidgetPeer(const WidgetPeer&) = delete;
    WidgetPeer& operator=(const WidgetPeer&) = delete;

    QWidget* Widget() const { return widget_; }

    void SetParent(ControlPeer* parent) override;
    void SetBounds(int left, int top, int width, int height) override;
    void FillParent(ControlPeer& parent) override;
    void SetVisible(bool visible) override;
    void SetEnabled(bool enabled) override;
    void SetColor(TColor color) override;
    void SetFont(const TFont& font) override;
    void CaptionChanged(const std::string& caption) override;
    void SetFocus() override;
    void Repaint() override;
    int WholeCaptionHeight(const TFont& font, int smallest, int width,
                           const std::vector<std::string>& texts) const override;
    void SetCaptionHeight(int height) override;
    int CaptionHeight() const override;

protected:
    TControl& control_;

private:
    QWidget* widget_;
};

// The widget of a peer of this back end; nullptr for none.
QWidget* WidgetOfPeer(ControlPeer* peer);
// The Qt widget that shows `control`, for the back end, the desktop's
// services and the tests; nullptr for none.
QWidget* WidgetOf(const TControl* control);

} // namespace vcl
