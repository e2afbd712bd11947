/*
 * Keeps a control's place, size, caption, colour, font and flags in its own fields and passes them
 * on to its peer once there is one. The constructor binds layout keys to the same setters that
 * code calls, so a loaded value takes the same path as one set at run time. Most setters store
 * first and then call a hook such as ApplyBounds or FontChanged, which reads the fields. Values
 * set before a parent exists are kept, and SetParent hands place, visibility and colour to the
 * peer later.
 */
#include "platform/vcl/components/TControl.h"

#include "platform/vcl/components/TForm.h"
#include "platform/vcl/layout/Exceptions.h"

#include <algorithm>
#include <cctype>
#include <iterator>

namespace vcl {

TControl::TControl(TComponent* owner) : TComponent(owner) {
    RegisterInt("Left", [this](int v) { SetLeft(v); });
    RegisterInt("Top", [this](int v) { SetTop(v); });
    RegisterInt("Width", [this](int v) { SetWidth(v); });
    RegisterInt("Height", [this](int v) { SetHeight(v); });
    RegisterString("Caption", [this](const std::string& v) { SetCaption(v); });
    RegisterBool("Visible", [this](bool v) { SetVisible(v); });
    RegisterBool("Enabled", [this](bool v) { SetEnabled(v); });
    RegisterInt("TabOrder", [this](int v) { tabOrder_ = v; });
    RegisterProperty(
        "Color", [this](const LayoutValue& v, const LoadContext&) { SetColor(ColorFromIdent(v)); });
    // Only recorded here: the control fills its parent when Loaded calls ApplyAlign.
    RegisterProperty("Align", [this](const LayoutValue& v, const LoadContext&) {
        align_ = LookupIdent<TAlign>({{"alNone", TAlign::alNone},
                                      {"alTop", TAlign::alTop},
                                      {"alBottom", TAlign::alBottom},
                                      {"alLeft", TAlign::alLeft},
                                      {"alRight", TAlign::alRight},
                                      {"alClient", TAlign::alClient}},
                                     v);
    });
    RegisterFont(
        "Font", [this] { return font_; }, [this](const TFont& f) { SetFont(f); });
}

void TControl::RegisterFont(const std::string& prefix, std::function<TFont()> get,
                            std::function<void(const TFont&)> set) {
    // Each key changes one part of the font and keeps the rest.
    auto change = [get, set](auto edit) {
        TFont f = get();
        edit(f);
        set(f);
    };
    RegisterString(prefix + ".Name",
                   [change](const std::string& v) { change([&](TFont& f) { f.Name = v; }); });
    // The sign is dropped, so -11 and 11 both store 11.
    RegisterInt(prefix + ".Height",
                [change](int v) { change([&](TFont& f) { f.Height = v < 0 ? -v : v; }); });
    RegisterProperty(prefix + ".Color", [change](const LayoutValue& v, const LoadContext&) {
        const TColor c = ColorFromIdent(v);
        change([&](TFont& f) { f.Color = c; });
    });
    RegisterProperty(prefix + ".Style", [change](const LayoutValue& v, const LoadContext&) {
        // The named styles are combined into one mask that replaces the old one, so an empty set
        // clears every style. LookupIdent takes a LayoutValue, hence the wrapping of each name.
        unsigned style = 0;
        for (const std::string& s : v.AsSet()) {
            LayoutValue one;
            one.kind = LayoutValue::Kind::Identifier;
            one.text = s;
            style |= unsigned(LookupIdent<TFontStyle>({{"fsBold", TFontStyle::fsBold},
                                                       {"fsItalic", TFontStyle::fsItalic},
                                                       {"fsUnderline", TFontStyle::fsUnderline},
                                                       {"fsStrikeOut", TFontStyle::fsStrikeOut}},
                                                      one));
        }
        change([&](TFont& f) { f.Style = style; });
    });
}

TControl::~TControl() {
    // The link is cut in both directions, so that neither the parent's list nor a surviving child
    // keeps a pointer to a destroyed control.
    if (parent_) {
        auto& list = parent_->controls_;
        list.erase(std::remove(list.begin(), list.end(), this), list.end());
    }
    for (TControl* c : controls_)
        c->parent_ = nullptr;
    // Destroyed here, while the fields are still alive; left to member order, the caption and font
    // would go before the peer.
    peer_.reset();
}

void TControl::AttachPeer(std::unique_ptr<ControlPeer> peer) {
    peer_ = std::move(peer);
    FontChanged();
}

void TControl::SetParent(TControl* parent) {
    if (parent_ == parent)
        return;
    if (parent_) {
        auto& list = parent_->controls_;
        list.erase(std::remove(list.begin(), list.end(), this), list.end());
    }
    parent_ = parent;
    if (parent_) {
        parent_->controls_.push_back(this);
        if (peer_) {
            // The peer gets its parent before its bounds and visibility, which count relative to
            // that parent.
            peer_->SetParent(parent_->peer_.get());
            ApplyBounds();
            peer_->SetVisible(visible_);
        }
        // A control with a colour of its own keeps it. Otherwise a parentColor_ control copies the
        // parent's colour at this moment.
        if (!colorSet_) {
            if (parentColor_)
                color_ = parent_->Color();
            ColorChanged();
        }
    }
}

// Climbs to the topmost control, which may be this one; the result is null when that is not a
// form.
TForm* TControl::ParentForm() const {
    const TControl* c = this;
    while (c->parent_)
        c = c->parent_;
    return dynamic_cast<TForm*>(const_cast<TControl*>(c));
}

void TControl::SetBounds(int left, int top, int width, int height) {
    left_ = left;
    top_ = top;
    width_ = width;
    height_ = height;
    ApplyBounds();
}

void TControl::ApplyBounds() {
    // A control aligned alClient is placed by FillParent instead. Negative sizes reach the peer as
    // 0, while Width() and Height() still return what was set.
    if (peer_ && align_ != TAlign::alClient)
        peer_->SetBounds(left_, top_, width_ < 0 ? 0 : width_, height_ < 0 ? 0 : height_);
}

void TControl::ApplyAlign() {
    if (align_ == TAlign::alClient && peer_ && parent_ && parent_->peer_)
        peer_->FillParent(*parent_->peer_);
}

void TControl::SetCaption(const std::string& text) {
    if (text == caption_)
        return;
    // Stored before the hook runs, so an override of CaptionChanged already reads the new text.
    caption_ = text;
    CaptionChanged();
    if (peer_)
        peer_->CaptionChanged(caption_);
}

bool TControl::SizeCaptionFor(const std::vector<std::string>& texts) {
    const int width = CaptionWidth();
    auto known = std::find_if(wholeTexts_.begin(), wholeTexts_.end(), [&](const WholeTexts& w) {
        return w.font == font_ && w.width == width && w.texts == texts;
    });
    if (known == wholeTexts_.end()) {
        // A display asks about a few sets of texts, again each second; a
        // new font or size makes the old answers useless.
        std::erase_if(wholeTexts_,
                      [&](const WholeTexts& w) { return !(w.font == font_ && w.width == width); });
        // Three quarters of the height, rounded up: 11 gives 36 / 4 = 9, and 12 gives 39 / 4 = 9.
        const int smallest = (font_.Height * 3 + 3) / 4;
        const int height =
            peer_ ? peer_->WholeCaptionHeight(font_, smallest, width, texts) : font_.Height;
        // A result of 0 is stored too, so texts that do not fit are not measured again on each
        // call.
        wholeTexts_.push_back(WholeTexts{font_, width, texts, height});
        known = std::prev(wholeTexts_.end());
    }
    if (known->pixelSize == 0)
        return false;
    // Needed for a remembered answer as well, since another set of texts may have changed the
    // drawn height in between.
    if (peer_ && peer_->CaptionHeight() != known->pixelSize)
        peer_->SetCaptionHeight(known->pixelSize);
    return true;
}

int TControl::CaptionFontHeight() const {
    const int height = peer_ ? peer_->CaptionHeight() : 0;
    return height > 0 ? height : font_.Height;
}

void TControl::SetVisible(bool v) {
    visible_ = v;
    if (peer_ && parent_)
        peer_->SetVisible(v);
}

void TControl::SetEnabled(bool v) {
    enabled_ = v;
    if (peer_)
        peer_->SetEnabled(v);
}

void TControl::SetColor(TColor c) {
    color_ = c;
    // From now on SetParent no longer replaces this colour with the parent's.
    colorSet_ = true;
    ColorChanged();
}

void TControl::ColorChanged() {
    if (peer_)
        peer_->SetColor(color_);
}

void TControl::SetFont(const TFont& f) {
    font_ = f;
    FontChanged();
}

void TControl::FontChanged() {
    if (peer_)
        peer_->SetFont(font_);
}

void TControl::InsertChild(TComponent* child) {
    // A component that is not a control (a timer, a menu, a dialog) only
    // belongs to the window; a control is placed on this one.
    if (auto* control = dynamic_cast<TControl*>(child))
        control->SetParent(this);
}

void TControl::Loaded() {
    ApplyAlign();
}

char TControl::AcceleratorOf(const std::string& caption) {
    // Comparing i + 1 with the size copes with an empty caption and ignores a lone '&' at the end.
    // A doubled '&&' is skipped as a pair, so "A && &Big" gives 'b'.
    for (size_t i = 0; i + 1 < caption.size(); ++i) {
        if (caption[i] == '&') {
            if (caption[i + 1] == '&') {
                ++i;
                continue;
            }
            return static_cast<char>(std::tolower(static_cast<unsigned char>(caption[i + 1])));
        }
    }
    return 0;
}

void TControl::SetFocus() {
    if (peer_)
        peer_->SetFocus();
}

void TControl::Repaint() {
    if (peer_)
        peer_->Repaint();
}

} // namespace vcl
