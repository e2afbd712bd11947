#pragma once
// A progress gauge: a bar and a percentage.
//
// The values are signed 32-bit. Writing MaxValue or MinValue stores any value
// (no clamping, no check against the others) and repaints only when it
// changes; writing Progress is ignored unless the new value lies within
// MinValue..MaxValue and differs from the old one. A value write that leaves
// the percentage (and so the bar) as last painted paints nothing, since the
// picture would not change. The percentage is worked out in 64-bit
// arithmetic, so long sounds show correct figures.
//
// Painting: the gauge's picture is composed off-screen and copied in one
// step, so it never flickers; a new percentage repaints only the pixels it
// changes. The text has no colour of its own: each pixel of its glyphs
// inverts the colour beneath it.
//
// Seeking: while OnSeek is assigned, the gauge also takes the user's wishes.
// A left click on it asks for the value under the pointer (the fraction of
// the inner width, from MinValue at its left edge to MaxValue at its right
// one). A drag asks once, when the button is released, for the value under
// the pointer then; while the button is held the bar shows the place under
// the pointer (ShownProgress) and nothing is asked, so a drag that passes
// an end on its way changes nothing there. The Left and Right arrow keys ask
// for Progress - LineSize and Progress + LineSize (within
// MinValue..MaxValue) while the gauge has the focus, which a click gives it.
// The gauge itself changes nothing: the handler decides and writes Progress.
//
// Hint: the tooltip text, shown while the pointer rests on the gauge; a new
// text replaces the one shown at once. Empty: no tooltip.

#include "platform/vcl/components/GaugePeer.h"
#include "platform/vcl/components/TControl.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

namespace vcl {

enum class TGaugeKind { gkText, gkHorizontalBar, gkVerticalBar };

class TGauge;
// Made by the back end (qt/QtGaugePeer.cpp): the widget that paints a gauge
// and hands the user's presses, drags and keys to it.
std::unique_ptr<GaugePeer> MakeGaugePeer(TGauge& gauge);

class TGauge : public TControl {
public:
    explicit TGauge(TComponent* owner);
    ~TGauge() override;

    int MinValue() const { return min_; }
    int MaxValue() const { return max_; }
    int Progress() const { return progress_; }
    void SetMinValue(int v);
    void SetMaxValue(int v);
    void SetProgress(int v);
    // (Progress - MinValue) * 100 / (MaxValue - MinValue), truncated toward
    // zero; 0 when MaxValue equals MinValue. Outside 0..100 only when a
    // MinValue or MaxValue write has left Progress outside the range.
    std::int64_t PercentDone() const;
    // The least value above Progress whose percentage differs from
    // Progress's: a Progress that moves up changes nothing on the picture
    // before it reaches it. Progress itself where that cannot be told or is
    // none (MaxValue not above MinValue, Progress outside them or at MaxValue).
    int NextChangeAt() const;
    // What the bar shows: Progress, or while a drag is held the value under
    // the pointer.
    int ShownProgress() const { return seeking_ ? askedValue_ : progress_; }

    TColor ForeColor() const { return fore_; }
    void SetForeColor(TColor c);
    TColor BackColor() const { return back_; }
    void SetBackColor(TColor c);
    // bsSingle (the default): a one-pixel black border; bsNone: none.
    TBorderStyle BorderStyle() const { return border_; }
    void SetBorderStyle(TBorderStyle s);
    TGaugeKind Kind() const { return kind_; }
    void SetKind(TGaugeKind k);
    bool ShowText() const { return showText_; }
    void SetShowText(bool v);

    // How often the gauge has been painted, for tests that check a write
    // repaints only when it changes something.
    int PaintCount() const { return Peer()->PaintCount(); }

    TGaugeSeekEvent OnSeek;
    // A gauge that seeks is a tab stop, so its arrow keys need no mouse.
    bool CanFocus() const override { return bool(OnSeek) && Visible() && Enabled(); }
    // The step of the arrow keys, in the gauge's units.
    int LineSize = 1;
    // The value a press at x (in the gauge's pixels) asks for.
    int ValueAt(int x) const;
    // What the arrow keys ask for: Progress moved by `steps` LineSizes.
    int StepValue(int steps) const;
    // The percentage of ShownProgress, which the picture shows.
    std::int64_t ShownPercent() const;

    // The user's input, from the peer. A press of the left button at x (in
    // the gauge's pixels) begins a drag while OnSeek is assigned; any other
    // press gives a drag up. False when the gauge does not take the press.
    bool Press(int x, bool leftButton);
    // The left button held, the pointer at x: the bar shows the place.
    void DragTo(int x);
    // The release of a button at x: a drag of the left one asks OnSeek for
    // the value there.
    void Release(int x, bool leftButton);
    // Left (-1) or Right (+1) pressed with no modifier: asks OnSeek for
    // StepValue(steps). False when the gauge does not take the key.
    bool Step(int steps);
    // Ends a drag without asking anything, the bar back at Progress (the
    // gauge was hidden, so no release comes).
    void CancelDrag();
    // The tooltip has come up; runs OnHintShown.
    void HintCameUp();
    // The gauge has come on the screen; runs OnShown.
    void CameOn();

    // The tooltip: the text set, or the source's text when a source is set.
    std::string Hint() const { return hintSource_ ? hintSource_() : hint_; }
    void SetHint(const std::string& text);
    // A tooltip made only when it is read (the screen's tooltip, a screen
    // reader), so that a text following the sound (the time played) costs
    // nothing until someone looks at it. HintChanged tells the gauge that
    // the source's text may have changed: a tooltip on screen follows.
    void SetHintSource(std::function<std::string()> source);
    void HintChanged();
    // Whether the tooltip is on the screen; OnHintShown (not a layout event)
    // runs each time it comes up, so that a source's text that follows the
    // sound is kept up to date while it is read.
    bool HintShown() const;
    std::function<void()> OnHintShown;
    // Whether the gauge is on the screen (its window shown); OnShown (not a
    // layout event) runs each time it comes on, before it is painted, so
    // that what it shows can be brought up to date first.
    bool Showing() const;
    std::function<void()> OnShown;

private:
    // Repaints at once, as a value write asks for.
    void Refresh();
    // Repaints what the picture changes for the value now held, if anything.
    void RefreshIfShownDiffers();

    GaugePeer* peer_;

    int min_ = 0, max_ = 100, progress_ = 0;
    TColor fore_ = clBlack, back_ = clWhite;
    TBorderStyle border_ = TBorderStyle::bsSingle;
    TGaugeKind kind_ = TGaugeKind::gkHorizontalBar;
    bool showText_ = true;
    std::string hint_;
    std::function<std::string()> hintSource_;
    // A press is being dragged along the gauge; the value under the pointer.
    bool seeking_ = false;
    int askedValue_ = 0;
};

} // namespace vcl
