#include "player/SoundPlayer.h"

#include "player/PositionTrace.h"

namespace player {

void OpenSoundFile(vcl::TOpenDialog& dialog, vcl::TMediaPlayer& strip, vcl::TGauge& gauge,
                   vcl::TTimer& progressTimer) {
    if (!dialog.Execute())
        return;
    strip.FileName = dialog.FileName;
    strip.Open();
    gauge.SetMaxValue(strip.Length());
    gauge.SetProgress(0);
    progressTimer.SetEnabled(true);
}

void MediaButtonClicked(vcl::TMediaPlayer& strip, vcl::TGauge& gauge, vcl::TMPBtnType button) {
    if (button != vcl::TMPBtnType::btStop)
        return;
    strip.SetPosition(0);
    strip.Stop();
    gauge.SetProgress(0);
}

void ProgressTick(vcl::TMediaPlayer& strip, vcl::TGauge& gauge) {
    const int position = strip.Position();
    PositionTrace& trace = PositionTrace::Instance();
    if (trace.Enabled())
        trace.Record(position, strip.DeviceID());
    gauge.SetProgress(position);
}

} // namespace player
