#pragma once
// A progress gauge: a horizontal bar and a percentage.

#include "platform/vcl/TControl.h"

namespace vcl {

class TGauge : public TControl {
public:
    explicit TGauge(TComponent* owner);
    int MinValue() const { return min_; }
    int MaxValue() const { return max_; }
    int Progress() const { return progress_; }
    void SetMaxValue(int v);
    void SetProgress(int v);
    int PercentDone() const;

private:
    int min_ = 0, max_ = 100, progress_ = 0;
    TColor fore_ = clBlack, back_ = clWhite;
    bool border_ = true;
};

} // namespace vcl
