/*
 * Connects a Qt button to its control, passing clicks to Press and captions to the face.
 */
#include "platform/vcl/qt/ButtonPeer.h"

#include "platform/vcl/components/TButton.h"
#include "platform/vcl/qt/QtGlue.h"

#include <QPushButton>

namespace vcl {

ButtonPeer::ButtonPeer(TButton& button, QPushButton* face) : WidgetPeer(button, face), face_(face) {
    face_->setFocusPolicy(Qt::StrongFocus);
    face_->setAutoDefault(false);
    // The handler holds the control by reference, so the control must still exist whenever the
    // face can emit a click.
    QObject::connect(face_, &QPushButton::clicked, [&button] { button.Press(); });
}

void ButtonPeer::CaptionChanged(const std::string& caption) {
    // Qt tells assistive technology of a button's new text itself.
    SetButtonCaption(face_, caption);
}

std::unique_ptr<ControlPeer> MakeButtonPeer(TButton& button) {
    return std::make_unique<ButtonPeer>(button, new QPushButton);
}

} // namespace vcl
