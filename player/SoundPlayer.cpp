#include "player/SoundPlayer.h"

#include "diagnostics/PositionTrace.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <filesystem>

namespace player {

namespace {
// The open handler's steps after a confirmed dialog: the chosen file goes to
// the strip, which opens it; the gauge is sized to it and the progress timer
// runs.
void OpenChosenFile(vcl::TOpenDialog& dialog, vcl::TMediaPlayer& strip, vcl::TGauge& gauge,
                    vcl::TTimer& progressTimer) {
    strip.FileName = dialog.FileName;
    // While no sound plays the progress tick has nothing new to show, and its
    // timer sleeps (Enabled stays True); whatever the strip does next, a play,
    // a seek, the end of a play, wakes it.
    strip.OnChange = [&progressTimer] { progressTimer.Wake(); };
    // The tooltip's time played changes every second; the tick may be asleep
    // until the next whole percent, many seconds away in a long sound.
    gauge.OnHintShown = [&progressTimer] { progressTimer.Wake(); };
    // A gauge off the screen shows nothing, and its tick sleeps; it is
    // brought up to date as it comes on.
    gauge.OnShown = [&strip, &gauge, &progressTimer] {
        if (!progressTimer.Sleeping())
            return;
        progressTimer.Wake();
        ProgressTick(strip, gauge, progressTimer);
    };
    // The tooltip is made when it is read, from what the gauge shows.
    gauge.SetHintSource([&strip, &gauge] {
        return strip.DeviceID() ? PlayingText(strip.FileName, gauge.Progress(), gauge.MaxValue())
                                : std::string();
    });
    strip.Open();
    gauge.SetMaxValue(strip.Length());
    gauge.SetProgress(0);
    progressTimer.SetEnabled(true);
    progressTimer.Wake();
}
} // namespace

void OpenSoundFile(vcl::TOpenDialog& dialog, vcl::TMediaPlayer& strip, vcl::TGauge& gauge,
                   vcl::TTimer& progressTimer) {
    if (!dialog.Execute())
        return;
    OpenChosenFile(dialog, strip, gauge, progressTimer);
}

void OpenDroppedFile(const std::string& fileName, vcl::TOpenDialog& dialog,
                     vcl::TMediaPlayer& strip, vcl::TGauge& gauge, vcl::TTimer& progressTimer) {
    dialog.FileName = fileName;
    OpenChosenFile(dialog, strip, gauge, progressTimer);
    if (strip.ButtonEnabled(vcl::TMPBtnType::btPlay))
        strip.PressButton(vcl::TMPBtnType::btPlay, vcl::EventSource::Program);
}

void MediaButtonClicked(vcl::TMediaPlayer& strip, vcl::TGauge& gauge, vcl::TMPBtnType button) {
    if (button != vcl::TMPBtnType::btStop)
        return;
    strip.SetPosition(0);
    strip.Stop();
    gauge.SetProgress(0);
}

void ProgressTick(vcl::TMediaPlayer& strip, vcl::TGauge& gauge, vcl::TTimer& progressTimer) {
    const int position = strip.Position();
    diag::PositionTrace& trace = diag::PositionTrace::Instance();
    if (trace.Enabled())
        trace.Record(position, strip.DeviceID());
    gauge.SetProgress(position);
    gauge.HintChanged();
    if (strip.ObservedMode() != vcl::TMPModes::mpPlaying) {
        progressTimer.Sleep();
        return;
    }
    // A tick that shows nothing new costs a wake-up, and a long sound moves
    // its gauge's whole percent only every few seconds: the timer sleeps
    // until the sound, playing on, reaches the next one (and the next whole
    // second while the tooltip shows the time played), or, off the screen,
    // until the gauge comes on again. The position trace records every tick.
    if (trace.Enabled() || position < 0 || gauge.Progress() != position)
        return;
    if (!gauge.Showing()) {
        progressTimer.Sleep();
        return;
    }
    std::int64_t next = gauge.NextChangeAt();
    if (gauge.HintShown())
        next = std::min<std::int64_t>(next, (std::int64_t(position) / 1000 + 1) * 1000);
    const std::int64_t wait = next - position;
    if (wait > progressTimer.Interval())
        progressTimer.SleepFor(int(wait));
}

void GaugeSeek(vcl::TMediaPlayer& strip, vcl::TGauge& gauge, int value) {
    if (!strip.DeviceID())
        return;
    strip.Seek(value);
    gauge.SetProgress(strip.Position());
}

namespace {
std::string MinutesAndSeconds(int ms) {
    const int s = std::max(ms, 0) / 1000;
    char text[32];
    std::snprintf(text, sizeof text, "%d:%02d", s / 60, s % 60);
    return text;
}
} // namespace

std::string PlayingText(const std::string& fileName, int positionMs, int lengthMs) {
    const std::string name = std::filesystem::path(fileName).filename().string();
    return name + "\n" + MinutesAndSeconds(positionMs) + " / " + MinutesAndSeconds(lengthMs);
}

} // namespace player
