#pragma once
// The peer of a multi-line text box: a plain box whose Qt text editor is
// made when the box is first shown (a Qt text editor measures its font as it
// is made, and the read-me window's three boxes would otherwise load fonts at
// every start-up). The editor keeps Enter to itself when read-only, has no
// menu of its own, and sets tab stops every 8 average character widths of
// its font.
//
// Lifetime: the box and the editor in it go with the peer.

#include "platform/vcl/components/MemoPeer.h"
#include "platform/vcl/qt/WidgetPeer.h"

class QPlainTextEdit;

namespace vcl {

class TMemo;

class QtMemoPeer : public WidgetPeer, public MemoPeer {
public:
    explicit QtMemoPeer(TMemo& memo);

    void ShowText(const std::string& lines) override;
    void OptionsChanged() override;
    // The colour is the editor's background.
    void SetColor(TColor color) override;
    void SetFont(const TFont& font) override;

private:
    QPlainTextEdit* Editor();
    void SetTabStops();

    TMemo& memo_;
    QPlainTextEdit* edit_ = nullptr;
    bool settingText_ = false;
};

} // namespace vcl
