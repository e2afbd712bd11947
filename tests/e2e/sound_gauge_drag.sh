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
click_client "$clock" $D1_PLAY >/dev/null
poll_until 5 client_pixel_is_not "$clock" "$D1_PLAY_GLYPH" "$COLOUR_PLAY_GREEN" || e2e_fail "play did not start"
pointer "$(gauge_x 0.5)"
timeout 5 xdotool mousedown 1 || e2e_fail "could not press the button on the gauge"
# Along the gauge to its right end and on past the window, as a hand moves.
for f in 0.6 0.7 0.8 0.9 1.0; do pointer "$(gauge_x "$f")"; done
pointer 260
# Held past the end for a while: a sound ended there would enable play again.
sleep 0.7
client_pixel_is_not "$clock" "$D1_PLAY_GLYPH" "$COLOUR_PLAY_GREEN" ||
  e2e_fail "the sound ended while the drag was past the gauge's end"
for f in 1.0 0.7 0.4 0.2; do pointer "$(gauge_x "$f")"; done
released=$(now_ms)
timeout 5 xdotool mouseup 1 || e2e_fail "could not release the button"
poll_until 20 play_ended || e2e_fail "the sound did not end after the drag"
record_stop
read -r first last total < <(sound_span "$dir/drag.wav")
[ "$first" != none ] || e2e_fail "nothing was heard"
at=$((released - REC_T0))
e2e_log "released at +$at ms; sound from +$(($(rec_ms_to_epoch "$first") - REC_T0)) to +$(($(rec_ms_to_epoch "$last") - REC_T0)) ms"
# From 2.4 s of 12 on, 9.6 s are left: the rest of the low tone, then the others.
assert_near "$(($(rec_ms_to_epoch "$last") - released))" 9600 300 "ms heard after the release"
after=$(awk -v a="$at" 'BEGIN { printf "%.3f\n", a / 1000 + 0.2 }')
low=$(band_of "$dir/drag.wav" "$after" 1 440)
high=$(band_of "$dir/drag.wav" "$after" 1 880)
e2e_log "after the release: 440 Hz band $low, 880 Hz band $high"
assert_float "$low" ">" 0.1 "440 Hz after the release"
assert_float "$high" "<" 0.02 "880 Hz after the release"
poll_until 3 trace_has_after "$released" || e2e_fail "no position was read after the release"
position=$(trace_after "$released")
assert_near "${position:-0}" 2550 300 "position read after the release"

open_menu "$clock"
menu_keys x
wait_app_exit 60
assert_eq "$APP_RC" 0 "exit code"
e2e_pass
