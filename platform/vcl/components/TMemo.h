#pragma once
// A multi-line text box.
//
// The text is one block whose lines are separated by CR LF, as the original
// platform kept it; the box shows it as lines. Read-only, the box still lets
// the user move the caret, select, copy and scroll, but not change the text.
// Enter typed in the box stays in the box: it never presses the window's
// default button. Tab stops stand every 8 average character widths of the
// box's font.

#include "platform/vcl/components/MemoPeer.h"
#include "platform/vcl/components/TControl.h"

#include <memory>

namespace vcl {

class TMemo;
// Made by the back end (qt/QtMemoPeer.cpp): the text editor that shows a
// box, made when the box is first shown.
std::unique_ptr<MemoPeer> MakeMemoPeer(TMemo& memo);

class TMemo : public TControl {
public:
    explicit TMemo(TComponent* owner);

    // The whole text, lines separated by CR LF, as UTF-8.
    const std::string& Text() const { return text_; }
    // Replaces the whole text. Setting the text the box already holds
    // changes nothing, so its scroll position and selection stay.
    void SetText(const std::string& text);

    // Loads a read-me text file of the current directory, found by its name
    // without regard to letter case, converted by the read-me rules and shown
    // as UTF-8 (or Windows-1252 when the bytes are not UTF-8). Throws
    // EFOpenError "Cannot open file <name>" (the name as written) when there is
    // no such file or it cannot be opened, and EReadError "Text greater than
    // 32K" when it is longer than 32,758 bytes; either way the box keeps its
    // text. A file that opens but cannot be read counts as empty.
    void LoadFromFile(const std::string& name);

    bool ReadOnly() const { return readOnly_; }
    void SetReadOnly(bool v);
    TScrollStyle ScrollBars() const { return scrollBars_; }
    void SetScrollBars(TScrollStyle s);
    bool WordWrap() const { return wordWrap_; }
    void SetWordWrap(bool v);

    // The user has edited the text; `lines` is what the box shows now, lines
    // separated by '\n'.
    void TextEdited(const std::string& lines);

    bool TakesText() const override { return true; }
    bool CanFocus() const override { return Visible() && Enabled(); }

protected:
    void BeforeFirstShow() override;

private:
    void ShowText();

    MemoPeer* peer_;
    std::string text_;
    bool readOnly_ = false;
    bool wordWrap_ = true;
    // The text reaches the box when its window is first shown: laying out
    // text that nobody looks at would cost every start-up.
    bool shown_ = false;
    TScrollStyle scrollBars_ = TScrollStyle::ssNone;
};

} // namespace vcl
