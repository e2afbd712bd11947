#include "platform/vcl/qt/WindowPlacement.h"

namespace vcl {

void WindowPlacement::Mapping() {
    shown_ = true;
    framing_ = true;
    reparented_ = mapped_ = extentsSeen_ = false;
    awaiting_ = false;
}

void WindowPlacement::Hidden() {
    shown_ = false;
    framing_ = false;
    awaiting_ = false;
}

void WindowPlacement::Reparented(bool intoFrame) {
    // Taken out of its frame (the window manager letting go of it as it was
    // hidden), it is not framed, and the extents it had were the old frame's.
    reparented_ = intoFrame;
    if (!intoFrame)
        extentsSeen_ = false;
}

void WindowPlacement::Mapped() {
    mapped_ = true;
}

void WindowPlacement::ExtentsChanged() {
    extentsSeen_ = true;
}

bool WindowPlacement::Framed() const {
    if (!mapped_)
        return false;
    if (!wm_.present)
        return true;
    return reparented_ && (extentsSeen_ || !wm_.reportsExtents);
}

WindowPlacement::Decision WindowPlacement::Update(ScreenPoint client, FrameExtents extents) {
    if (!shown_)
        return {};
    const ScreenPoint frame{client.x - extents.left, client.y - extents.top};
    const ScreenPoint target{wanted_.x + extents.left, wanted_.y + extents.top};
    if (framing_) {
        if (!Framed())
            return {};
        framing_ = false;
    } else if (awaiting_) {
        // The program's request is answered when the frame is where it asked;
        // the places on the way are the window manager's, not the user's.
        if (frame == wanted_)
            awaiting_ = false;
        return {};
    } else if (frame != wanted_) {
        wanted_ = frame;
        return {Decision::UserMoved, frame};
    }
    return Request(client, target);
}

WindowPlacement::Decision WindowPlacement::Place(ScreenPoint client, FrameExtents extents) {
    if (!shown_ || framing_)
        return {};
    return Request(client, {wanted_.x + extents.left, wanted_.y + extents.top});
}

WindowPlacement::Decision WindowPlacement::Request(ScreenPoint client, ScreenPoint target) {
    if (client == target) {
        awaiting_ = false;
        return {};
    }
    awaiting_ = true;
    return {Decision::Request, target};
}

} // namespace vcl
