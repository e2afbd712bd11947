#include "platform/vcl/components/TGauge.h"

#include "platform/vcl/components/Dispatch.h"
#include "platform/vcl/layout/Exceptions.h"

#include <algorithm>

namespace vcl {

TGauge::TGauge(TComponent* owner) : TControl(owner) {
    std::unique_ptr<GaugePeer> peer = MakeGaugePeer(*this);
    peer_ = peer.get();
    AttachPeer(std::move(peer));
    SetBounds(0, 0, 100, 100);
    RegisterProperty("ForeColor", [this](const LayoutValue& v, const LoadContext&) {
        SetForeColor(ColorFromIdent(v));
    });
    RegisterProperty("BackColor", [this](const LayoutValue& v, const LoadContext&) {
        SetBackColor(ColorFromIdent(v));
    });
    RegisterProperty("BorderStyle", [this](const LayoutValue& v, const LoadContext&) {
        SetBorderStyle(LookupIdent<TBorderStyle>(
            {{"bsNone", TBorderStyle::bsNone}, {"bsSingle", TBorderStyle::bsSingle}}, v));
    });
    RegisterProperty("Kind", [this](const LayoutValue& v, const LoadContext&) {
        SetKind(LookupIdent<TGaugeKind>({{"gkText", TGaugeKind::gkText},
                                         {"gkHorizontalBar", TGaugeKind::gkHorizontalBar},
                                         {"gkVerticalBar", TGaugeKind::gkVerticalBar}},
                                        v));
    });
    RegisterBool("ShowText", [this](bool v) { SetShowText(v); });
    RegisterInt("MinValue", [this](int v) { SetMinValue(v); });
    RegisterInt("MaxValue", [this](int v) { SetMaxValue(v); });
    RegisterInt("Progress", [this](int v) { SetProgress(v); });
    RegisterInt("LineSize", [this](int v) { LineSize = v; });
    RegisterString("Hint", [this](const std::string& v) { SetHint(v); });
    RegisterEvent("OnSeek", OnSeek);
}

TGauge::~TGauge() = default;

int TGauge::ValueAt(int x) const {
    const int border = border_ == TBorderStyle::bsSingle ? 1 : 0;
    const int span = Width() - 2 * border - 1;
    if (span <= 0)
        return min_;
    // The inner area's first column is MinValue and its last one MaxValue.
    const std::int64_t at = std::clamp<std::int64_t>(x - border, 0, span);
    const std::int64_t range = std::int64_t(max_) - min_;
    return int(min_ + (at * range + span / 2) / span);
}

int TGauge::StepValue(int steps) const {
    const std::int64_t v = std::int64_t(progress_) + std::int64_t(steps) * LineSize;
    return int(std::clamp<std::int64_t>(v, std::min(min_, max_), std::max(min_, max_)));
}

bool TGauge::Press(int x, bool leftButton) {
    if (!leftButton || !OnSeek) {
        // Another button during a drag (the pop-up menu's) takes the mouse,
        // and the release never comes here: the drag is given up.
        CancelDrag();
        return false;
    }
    seeking_ = true;
    askedValue_ = ValueAt(x);
    RefreshIfShownDiffers();
    return true;
}

// The sound is moved only where the drag ends: a move to the end on the way
// would end a playing sound there, and the place it was released at would
// then find it stopped.
void TGauge::DragTo(int x) {
    if (!seeking_)
        return;
    askedValue_ = ValueAt(x);
    RefreshIfShownDiffers();
}

void TGauge::Release(int x, bool leftButton) {
    if (!leftButton || !seeking_)
        return;
    const int v = ValueAt(x);
    seeking_ = false;
    if (OnSeek)
        Dispatch(this, EventSource::User, [this, v] { OnSeek(this, v); });
    // Back to Progress, which the handler has written if it moved the sound.
    RefreshIfShownDiffers();
}

bool TGauge::Step(int steps) {
    if (!OnSeek)
        return false;
    const int v = StepValue(steps);
    Dispatch(this, EventSource::User, [this, v] { OnSeek(this, v); });
    return true;
}

void TGauge::HintCameUp() {
    if (OnHintShown)
        OnHintShown();
}

void TGauge::CameOn() {
    if (OnShown)
        Dispatch(this, EventSource::Program, [this] { OnShown(); });
}

void TGauge::CancelDrag() {
    if (!seeking_)
        return;
    seeking_ = false;
    RefreshIfShownDiffers();
}

void TGauge::SetHint(const std::string& text) {
    if (text == hint_ && !hintSource_)
        return;
    hint_ = text;
    hintSource_ = nullptr;
    HintChanged();
}

void TGauge::SetHintSource(std::function<std::string()> source) {
    hintSource_ = std::move(source);
    HintChanged();
}

void TGauge::HintChanged() {
    peer_->HintChanged();
}

bool TGauge::HintShown() const {
    return peer_->HintShown();
}

bool TGauge::Showing() const {
    return peer_->Showing();
}

void TGauge::Refresh() {
    // Drawn now rather than at the next paint event, so the gauge shows the
    // value it holds even while the handler that wrote it is still running.
    // A change of look repaints the whole gauge.
    peer_->RepaintNow();
}

void TGauge::RefreshIfShownDiffers() {
    // A playing sound writes its position ten times a second; most of those
    // writes change the value but not the whole percent shown, and those
    // that do change the bar's edge and the text only.
    peer_->RepaintChange();
}

void TGauge::SetMinValue(int v) {
    if (v == min_)
        return;
    min_ = v;
    RefreshIfShownDiffers();
}

void TGauge::SetMaxValue(int v) {
    if (v == max_)
        return;
    max_ = v;
    // A new maximum is a new sound's length: it is about to show every
    // percentage, whose texts are laid out now in one go (once for the
    // gauge's font and size) rather than one at each tick of its play.
    peer_->LayOutPercentages();
    RefreshIfShownDiffers();
}

void TGauge::SetProgress(int v) {
    if (v == progress_ || v < min_ || v > max_)
        return;
    const std::int64_t shown = PercentDone();
    progress_ = v;
    // A playing sound writes its position ten times a second, and most of
    // those writes stay within the whole percent shown: the picture, which
    // follows every change of look by itself, is left as it is.
    if (PercentDone() != shown) {
        RefreshIfShownDiffers();
        // A screen reader reads the percentage shown.
        peer_->PercentChanged();
    }
}

std::int64_t TGauge::PercentDone() const {
    const std::int64_t range = std::int64_t(max_) - min_;
    if (range == 0)
        return 0;
    // C++ division truncates toward zero, as the percentage must.
    return (std::int64_t(progress_) - min_) * 100 / range;
}

int TGauge::NextChangeAt() const {
    const std::int64_t range = std::int64_t(max_) - min_;
    const std::int64_t done = std::int64_t(progress_) - min_;
    if (range <= 0 || done < 0 || done >= range)
        return progress_;
    // The least n above done with n * 100 / range past done's percentage.
    const std::int64_t next = ((done * 100 / range + 1) * range + 99) / 100;
    return int(min_ + std::min(next, range));
}

std::int64_t TGauge::ShownPercent() const {
    const std::int64_t range = std::int64_t(max_) - min_;
    if (range == 0)
        return 0;
    return (std::int64_t(ShownProgress()) - min_) * 100 / range;
}

void TGauge::SetForeColor(TColor c) {
    if (c == fore_)
        return;
    fore_ = c;
    Refresh();
}

void TGauge::SetBackColor(TColor c) {
    if (c == back_)
        return;
    back_ = c;
    Refresh();
}

void TGauge::SetBorderStyle(TBorderStyle s) {
    if (s == border_)
        return;
    border_ = s;
    Refresh();
}

void TGauge::SetKind(TGaugeKind k) {
    if (k == kind_)
        return;
    kind_ = k;
    Refresh();
}

void TGauge::SetShowText(bool v) {
    if (v == showText_)
        return;
    showText_ = v;
    Refresh();
}

} // namespace vcl
