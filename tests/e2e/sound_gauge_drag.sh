#!/usr/bin/env bash
# A drag along the gauge lands where the button is released: pressed in the
# middle of a playing sound, dragged through the gauge's right end and past
# the window, held there, then back to a fifth and released, the sound plays
# on from a fifth. The drag's passing the end changes nothing: the sound goes
# on meanwhile and is not ended there. The sound is 4 s of 440 Hz, 4 s of
# 660 Hz and 4 s of 880 Hz, so the recording tells where it played from; the
# positions the progress tick read tell it too.
source "$(dirname "$0")/seek_lib.sh"

dir=$(e2e_make_dir)
make_tone "$dir/low.wav" 4 440
make_tone "$dir/middle.wav" 4 660
make_tone "$dir/high.wav" 4 880
timeout 30 sox "$dir/low.wav" "$dir/middle.wav" "$dir/high.wav" "$dir/work/three tones.wav" ||
  e2e_fail "sox could not join the tones"
open_for_seeking "$dir" "$dir/work/three tones.wav"

# pointer CLIENT_X: moves the held pointer to that x of the gauge's row.
pointer() {
  local ax ay
  read -r ax ay < <(client_point "$clock" "$1" 248)
  timeout 5 xdotool mousemove "$ax" "$ay" || e2e_fail "could not move the pointer to $ax,$ay"
}

record_start_timed "$dir/drag.wav"
press_play "$clock" >/dev/null
pointer "$(gauge_x 0.5)"
timeout 5 xdotool mousedown 1 || e2e_fail "could not press the button on the gauge"
# Along the gauge to its right end and on past the window, as a hand moves.
for f in 0.6 0.7 0.8 0.9 1.0; do pointer "$(gauge_x "$f")"; done
pointer 260
# Held past the end for a while: a sound ended there would enable play again.
sleep 0.7
play_disabled "$clock" ||
  e2e_fail "the sound ended while the drag was past the gauge's end"
for f in 1.0 0.7 0.4 0.2; do pointer "$(gauge_x "$f")"; done
released=$(now_ms)
timeout 5 xdotool mouseup 1 || e2e_fail "could not release the button"
poll_until 20 play_ended || e2e_fail "the sound did not end after the drag"
record_stop
# From 2.4 s of 12 on, 9.6 s are left: the rest of the low tone, then the
# others; the second after the release is the low tone's.
heard_after "$dir/drag.wav" "$released" release 9600 300 1 440 880
position_after "$released" 2550 300 release

exit_from_menu "$clock"
e2e_pass
