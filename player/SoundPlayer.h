#pragma once
// What the two clock windows' sound players share: the open handler, the
// media-button handler and the progress tick, over the window's own
// components.

#include "platform/vcl/components/TGauge.h"
#include "platform/vcl/components/TMediaPlayer.h"
#include "platform/vcl/components/TOpenDialog.h"
#include "platform/vcl/components/TTimer.h"

#include <string>

namespace player {

// Shows the dialog; on a confirmed file opens it in the strip (closing the
// previous sound first), sizes the gauge to its length, shows 0% and starts
// the progress timer. The strip and the gauge then follow each other until
// the window goes: the strip wakes the timer, the gauge's tooltip reads the
// strip.
void OpenSoundFile(vcl::TOpenDialog& dialog, vcl::TMediaPlayer& strip, vcl::TGauge& gauge,
                   vcl::TTimer& progressTimer);
// A file dropped on the window: opened exactly as if it had been confirmed
// in the dialog (it becomes the dialog's FileName, then the open steps
// follow), then played as by a press of play.
void OpenDroppedFile(const std::string& fileName, vcl::TOpenDialog& dialog,
                     vcl::TMediaPlayer& strip, vcl::TGauge& gauge, vcl::TTimer& progressTimer);
// Runs before a media button's own action: stop rewinds to the start and
// shows 0% at once.
void MediaButtonClicked(vcl::TMediaPlayer& strip, vcl::TGauge& gauge, vcl::TMPBtnType button);
// The progress tick: copies the strip's position into the gauge (and into
// the position trace, when DALVO_CLOCK_TRACE_POSITION asks for one); the
// gauge's tooltip, made when it is read, names what is playing. While
// nothing plays the tick puts its timer to sleep until the strip changes;
// while a sound plays it skips the ticks that would change nothing on the
// gauge (before its next whole percent, or the tooltip's next second while it
// is shown), waking at once when the strip changes or the tooltip comes up.
void ProgressTick(vcl::TMediaPlayer& strip, vcl::TGauge& gauge, vcl::TTimer& progressTimer);
// The user asked the gauge for a place in the sound: while a sound is open
// it moves there, keeping its state, and the gauge shows the new place at
// once; without one nothing happens.
void GaugeSeek(vcl::TMediaPlayer& strip, vcl::TGauge& gauge, int value);
// The gauge's tooltip for an open sound: its file name, then on a second
// line the time played and the whole length as m:ss / m:ss. The tick leaves
// the tooltip empty while no sound is open.
std::string PlayingText(const std::string& fileName, int positionMs, int lengthMs);

} // namespace player
