#pragma once
// What a control asks of the widget set for what it shows: its place on its
// parent, its size, whether it shows and takes input, its colour, font and
// caption, the focus and a repaint. The component keeps its rules and its
// state (what a click does, what a caption set to the text it holds
// changes); its peer, made by the back end the program is linked with
// (platform/vcl/qt/), shows that state and hands the user's input back to
// the component through the dispatch point (Dispatch.h).
//
// Each control has one peer from its constructor on. A control's header
// declares the function that makes its peer (MakeButtonPeer in TButton.h);
// the back end defines it in the file named after it (qt/ButtonPeer.cpp).
//
// Lifetime: the control owns its peer and destroys it when it goes itself,
// before the control it was placed on; the peer holds a reference to its
// control and never outlives it.

#include "platform/vcl/components/Types.h"

#include <string>
#include <vector>

namespace vcl {

class ControlPeer {
public:
    virtual ~ControlPeer() = default;
    // Places the control on its parent's widget, or on none.
    virtual void SetParent(ControlPeer* parent) = 0;
    virtual void SetBounds(int left, int top, int width, int height) = 0;
    // Keeps the control filling its parent, whenever the parent resizes.
    virtual void FillParent(ControlPeer& parent) = 0;
    virtual void SetVisible(bool visible) = 0;
    virtual void SetEnabled(bool enabled) = 0;
    virtual void SetColor(TColor color) = 0;
    virtual void SetFont(const TFont& font) = 0;
    // The control's caption is now `caption`; the peer shows it as its kind
    // of widget does and tells assistive technology of the new name.
    virtual void CaptionChanged(const std::string& caption) = 0;
    virtual void SetFocus() = 0;
    virtual void Repaint() = 0;
    // How many times the widget has drawn the control, for the controls the
    // widget set paints itself; 0 for the others.
    virtual int PaintCount() const { return 0; }
    // The largest pixel height, from the font's own down to `smallest`, at
    // which each of the texts is shown whole as a one-line caption `width`
    // pixels wide (a pixel free on each side, every glyph from an installed
    // font); 0 at none. A widget set that cannot measure takes them whole.
    virtual int WholeCaptionHeight(const TFont& font, int smallest, int width,
                                   const std::vector<std::string>& texts) const {
        (void)smallest, (void)width, (void)texts;
        return font.Height;
    }
    // Draws the caption at `height` pixels instead of the font's own.
    virtual void SetCaptionHeight(int height) { (void)height; }
    // The height the caption is drawn at; 0 when the peer does not know.
    virtual int CaptionHeight() const { return 0; }
};

} // namespace vcl
