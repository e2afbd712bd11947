/*
 * Passes a control's requests on to the Qt widget that shows it. Place, visibility and focus go
 * straight to the widget, while colours and fonts are written into its palette and font.
 * WidgetOfPeer finds the widget behind a general peer, which SetParent and FillParent need.
 */
#include "platform/vcl/qt/WidgetPeer.h"

#include "platform/vcl/components/TControl.h"
#include "platform/vcl/qt/Accessibility.h"
#include "platform/vcl/qt/QtGlue.h"

#include <QEvent>
#include <QPalette>
#include <QWidget>

namespace vcl {

namespace {
// Keeps an alClient control filling its parent whenever the parent resizes.
class AlignFilter : public QObject {
public:
    // Being a child of the widget it sizes, the filter is deleted with it. The geometry is set at
    // once because no resize of the parent may follow.
    AlignFilter(QWidget* parent, QWidget* child) : QObject(child), child_(child) {
        parent->installEventFilter(this);
        child_->setGeometry(parent->rect());
    }
    bool eventFilter(QObject* watched, QEvent* e) override {
        if (e->type() == QEvent::Resize)
            child_->setGeometry(static_cast<QWidget*>(watched)->rect());
        return false;
    }

private:
    QWidget* child_;
};
} // namespace

WidgetPeer::WidgetPeer(TControl& control, QWidget* widget) : control_(control), widget_(widget) {
    AttachAccessible(widget_, &control_);
    widget_->setAutoFillBackground(false);
}

WidgetPeer::~WidgetPeer() {
    // A QWidget deletes its child widgets with it, so the peers of controls inside this one must
    // go first, or they would delete theirs a second time.
    delete widget_;
}

QWidget* WidgetOfPeer(ControlPeer* peer) {
    // ControlPeer is a virtual base, from which static_cast can't go down to WidgetPeer; a null
    // peer gives null.
    auto* own = dynamic_cast<WidgetPeer*>(peer);
    return own ? own->Widget() : nullptr;
}

void WidgetPeer::SetParent(ControlPeer* parent) {
    // Qt hides a widget that gets a new parent, so it has to be shown again afterwards.
    widget_->setParent(WidgetOfPeer(parent));
}

void WidgetPeer::SetBounds(int left, int top, int width, int height) {
    widget_->setGeometry(left, top, width, height);
}

void WidgetPeer::FillParent(ControlPeer& parent) {
    if (QWidget* p = WidgetOfPeer(&parent))
        new AlignFilter(p, widget_);
}

void WidgetPeer::SetVisible(bool visible) {
    widget_->setVisible(visible);
}

void WidgetPeer::SetEnabled(bool enabled) {
    widget_->setEnabled(enabled);
}

void WidgetPeer::SetColor(TColor color) {
    // Starting from the current palette keeps the text colours that SetFont wrote there, as
    // SetFont keeps these.
    QPalette pal = widget_->palette();
    pal.setColor(QPalette::Window, ToQColor(color));
    pal.setColor(QPalette::Button, ToQColor(color));
    widget_->setPalette(pal);
}

void WidgetPeer::SetFont(const TFont& font) {
    widget_->setFont(ToQFont(font));
    QPalette pal = widget_->palette();
    pal.setColor(QPalette::WindowText, ToQColor(font.Color));
    pal.setColor(QPalette::ButtonText, ToQColor(font.Color));
    pal.setColor(QPalette::Text, ToQColor(font.Color));
    widget_->setPalette(pal);
}

void WidgetPeer::CaptionChanged(const std::string&) {
    AccessibleNameChanged(widget_);
}

void WidgetPeer::SetFocus() {
    widget_->setFocus(Qt::OtherFocusReason);
}

void WidgetPeer::Repaint() {
    widget_->update();
}

QWidget* WidgetOf(const TControl* control) {
    return control ? WidgetOfPeer(control->Peer()) : nullptr;
}

int WidgetPeer::WholeCaptionHeight(const TFont& font, int smallest, int width,
                                   const std::vector<std::string>& texts) const {
    return WholeTextPixelSize(ToQFont(font), smallest, width, texts);
}

void WidgetPeer::SetCaptionHeight(int height) {
    // A new font repaints the widget.
    QFont sized = widget_->font();
    // SetFont replaces the whole font, this height included, so the height has to be set after it.
    sized.setPixelSize(height);
    widget_->setFont(sized);
}

int WidgetPeer::CaptionHeight() const {
    return widget_->font().pixelSize();
}

} // namespace vcl
