#pragma once
// The media-button strip over the multimedia layer.

#include "platform/vcl/TControl.h"

namespace vcl {

class TMediaPlayer : public TControl {
public:
    explicit TMediaPlayer(TComponent* owner);
    ~TMediaPlayer() override;
    std::string FileName;
    void Open();
    void Close();
    int Length();
    int Position();
    void SetPosition(int v);
    void Stop();
    TMPBtnEvent OnClick;

private:
    unsigned visible_ = 0x1ff, colored_ = 0x1ff;
};

} // namespace vcl
