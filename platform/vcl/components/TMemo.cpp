/*
 * Keeps the text of a multi-line box in stored form and hands its peer, the editor widget, a copy
 * with '\n' line ends. Text from the layout, the program or a file goes through SetText, which
 * stores it at once but passes it to the peer only once BeforeFirstShow has run. The user's edits
 * come back through TextEdited, converted the other way.
 */
#include "platform/vcl/components/TMemo.h"

#include "platform/vcl/components/MemoFile.h"
#include "platform/vcl/layout/Exceptions.h"

namespace vcl {

namespace {

// CR LF, a lone CR and a lone LF each end a line of the stored text; the
// box shows '\n' between lines.
std::string ToDisplay(const std::string& text) {
    std::string lines;
    lines.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\r') {
            lines += '\n';
            // Skips the LF of a pair, so "a\r\nb" gives two lines, while "a\r\rb" gives three, the
            // middle one empty.
            if (i + 1 < text.size() && text[i + 1] == '\n')
                ++i;
        } else {
            lines += text[i];
        }
    }
    return lines;
}

// Every line end becomes CR LF, so a stored "a\rb", shown as "a\nb", is "a\r\nb" after an edit.
std::string ToStored(const std::string& shown) {
    std::string text;
    for (const char c : shown) {
        if (c == '\n')
            text += "\r\n";
        else
            text += c;
    }
    return text;
}

} // namespace

TMemo::TMemo(TComponent* owner) : TControl(owner) {
    std::unique_ptr<MemoPeer> peer = MakeMemoPeer(*this);
    // Taken before the move below, which empties the local pointer.
    peer_ = peer.get();
    AttachPeer(std::move(peer));
    SetBounds(0, 0, 185, 89);
    // The platform's defaults: white background, word wrap on, no scroll bars.
    SetColor(clWindow);
    colorSet_ = false;

    RegisterBool("ReadOnly", [this](bool v) { SetReadOnly(v); });
    RegisterBool("WordWrap", [this](bool v) { SetWordWrap(v); });
    RegisterProperty("ScrollBars", [this](const LayoutValue& v, const LoadContext&) {
        SetScrollBars(LookupIdent<TScrollStyle>({{"ssNone", TScrollStyle::ssNone},
                                                 {"ssHorizontal", TScrollStyle::ssHorizontal},
                                                 {"ssVertical", TScrollStyle::ssVertical},
                                                 {"ssBoth", TScrollStyle::ssBoth}},
                                                v));
    });
    RegisterString("Lines.Text", [this](const std::string& v) { SetText(v); });
}

void TMemo::SetText(const std::string& text) {
    // Compares the stored bytes: the same lines with other line ends count as a change.
    if (text == text_)
        return;
    text_ = text;
    if (shown_)
        ShowText();
}

void TMemo::ShowText() {
    peer_->ShowText(ToDisplay(text_));
}

void TMemo::BeforeFirstShow() {
    shown_ = true;
    ShowText();
}

void TMemo::TextEdited(const std::string& lines) {
    // The peer is not told, as it already shows these lines.
    text_ = ToStored(lines);
}

void TMemo::LoadFromFile(const std::string& name) {
    const MemoFileResult file = LoadMemoFile(name);
    switch (file.status) {
    case MemoFileResult::CannotOpen:
        throw EFOpenError("Cannot open file " + name);
    case MemoFileResult::TooLarge:
        // The file opened but its text does not fit the box: a read error.
        throw EReadError("Text greater than 32K");
    case MemoFileResult::Loaded:
        break;
    }
    SetText(file.text);
}

void TMemo::SetReadOnly(bool v) {
    // Stored before the call, which carries no value itself.
    readOnly_ = v;
    peer_->OptionsChanged();
}

void TMemo::SetScrollBars(TScrollStyle s) {
    scrollBars_ = s;
    peer_->OptionsChanged();
}

void TMemo::SetWordWrap(bool v) {
    wordWrap_ = v;
    peer_->OptionsChanged();
}

} // namespace vcl
