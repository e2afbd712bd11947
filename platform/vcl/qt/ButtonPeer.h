#pragma once
// The peer of a push button: a Qt push button that takes the focus, shows
// the caption with its accelerator underlined, and hands each click to the
// button's Press, which runs it through the dispatch point.

#include "platform/vcl/qt/WidgetPeer.h"

#include <memory>

class QPushButton;

namespace vcl {

class TButton;

class ButtonPeer : public WidgetPeer {
public:
    // `face` is the Qt button that shows `button` (a kind of button that
    // draws its own face brings its own); the peer owns it.
    ButtonPeer(TButton& button, QPushButton* face);
    QPushButton* Face() const { return face_; }
    void CaptionChanged(const std::string& caption) override;

private:
    QPushButton* face_;
};

} // namespace vcl
