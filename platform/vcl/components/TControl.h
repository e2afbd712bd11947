#pragma once
// A visible component: a place on its parent, a size, a caption, a colour and
// a font. The control keeps them and shows them through its peer
// (ControlPeer.h), which each concrete control has the widget set make in its
// constructor and hands over with AttachPeer.
//
// Lifetime: the control destroys its peer; since owners destroy the last
// created component first, children always go before their parents.

#include "platform/vcl/components/ControlPeer.h"
#include "platform/vcl/components/TComponent.h"

#include <memory>

namespace vcl {

class TForm;

class TControl : public TComponent {
public:
    explicit TControl(TComponent* owner);
    ~TControl() override;

    TControl* Parent() const { return parent_; }
    virtual void SetParent(TControl* parent);
    TForm* ParentForm() const;

    int Left() const { return left_; }
    int Top() const { return top_; }
    int Width() const { return width_; }
    int Height() const { return height_; }
    virtual void SetBounds(int left, int top, int width, int height);
    void SetLeft(int v) { SetBounds(v, top_, width_, height_); }
    void SetTop(int v) { SetBounds(left_, v, width_, height_); }
    void SetWidth(int v) { SetBounds(left_, top_, v, height_); }
    void SetHeight(int v) { SetBounds(left_, top_, width_, v); }

    const std::string& Caption() const { return caption_; }
    // Setting the text a control already holds changes and repaints nothing.
    void SetCaption(const std::string& text);
    // Whether each of the texts can be shown whole as the caption: on one
    // line within the control's text area, every character drawn by an
    // installed font, in the control's font or, where that is too wide, a
    // smaller size of it down to three quarters of its height. When they
    // can, the caption is drawn from then on at the largest size that shows
    // them whole. The answer is kept for the control's font and size.
    bool SizeCaptionFor(const std::vector<std::string>& texts);
    // The pixel height the caption is drawn at.
    int CaptionFontHeight() const;

    bool Visible() const { return visible_; }
    virtual void SetVisible(bool v);
    bool Enabled() const { return enabled_; }
    virtual void SetEnabled(bool v);
    TColor Color() const { return color_; }
    void SetColor(TColor c);
    const TFont& Font() const { return font_; }
    void SetFont(const TFont& f);
    int TabOrder() const { return tabOrder_; }
    TAlign Align() const { return align_; }

    void InsertChild(TComponent* child) override;
    void Loaded() override;
    const std::vector<TControl*>& Controls() const { return controls_; }

    // The character after '&' in a caption, lower-cased; 0 when there is none.
    static char AcceleratorOf(const std::string& caption);
    // Runs the control's keyboard accelerator; false when it has none to run.
    virtual bool Accelerate() { return false; }
    virtual bool TakesText() const { return false; }
    virtual bool IsDefault() const { return false; }
    virtual bool CanFocus() const { return false; }
    // Runs once, just before the control's window is shown for the first
    // time: work that only a visible control needs waits until then.
    virtual void BeforeFirstShow() {}
    void SetFocus();
    void Repaint();

    ControlPeer* Peer() const { return peer_.get(); }

protected:
    // Subclasses have their peer made in their constructor and hand it over.
    void AttachPeer(std::unique_ptr<ControlPeer> peer);
    // Registers the layout keys PREFIX.Name, .Height, .Color and .Style of a
    // font that `get` reads and `set` replaces.
    void RegisterFont(const std::string& prefix, std::function<TFont()> get,
                      std::function<void(const TFont&)> set);
    virtual void CaptionChanged() {}
    // The width a one-line caption is drawn in: the control's, less its frame.
    virtual int CaptionWidth() const { return width_; }
    virtual void ColorChanged();
    virtual void FontChanged();
    virtual void ApplyBounds();
    // Records where the control is without placing its widget again: for a
    // window that the user or the window manager has already moved.
    void StoreBounds(int left, int top, int width, int height) {
        left_ = left;
        top_ = top;
        width_ = width;
        height_ = height;
    }
    bool colorSet_ = false;
    // Labels, radio buttons, frames and pictures show their parent's colour
    // unless the layout gives them one of their own.
    bool parentColor_ = false;
    bool visible_ = true;

private:
    void ApplyAlign();

    TControl* parent_ = nullptr;
    std::vector<TControl*> controls_;
    std::unique_ptr<ControlPeer> peer_;
    int left_ = 0, top_ = 0, width_ = 0, height_ = 0;
    std::string caption_;
    bool enabled_ = true;
    TColor color_ = clBtnFace;
    TFont font_;
    int tabOrder_ = -1;
    TAlign align_ = TAlign::alNone;
    struct WholeTexts {
        TFont font;
        int width = 0;
        std::vector<std::string> texts;
        int pixelSize = 0; // 0: not shown whole at any size
    };
    std::vector<WholeTexts> wholeTexts_;
};

} // namespace vcl
