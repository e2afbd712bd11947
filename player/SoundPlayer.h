#pragma once
// What the two clock windows' sound players share: the open handler, the
// media-button handler and the progress tick, over the window's own
// components.

#include "platform/vcl/TGauge.h"
#include "platform/vcl/TMediaPlayer.h"
#include "platform/vcl/TOpenDialog.h"
#include "platform/vcl/TTimer.h"

namespace player {

// Shows the dialog; on a confirmed file opens it in the strip (closing the
// previous sound first), sizes the gauge to its length, shows 0% and starts
// the progress timer.
void OpenSoundFile(vcl::TOpenDialog& dialog, vcl::TMediaPlayer& strip, vcl::TGauge& gauge,
                   vcl::TTimer& progressTimer);
// Runs before a media button's own action: stop rewinds to the start and
// shows 0% at once.
void MediaButtonClicked(vcl::TMediaPlayer& strip, vcl::TGauge& gauge, vcl::TMPBtnType button);
// The progress tick: copies the strip's position into the gauge (and into
// the position trace, when DALVO_CLOCK_TRACE_POSITION asks for one).
void ProgressTick(vcl::TMediaPlayer& strip, vcl::TGauge& gauge);

} // namespace player
