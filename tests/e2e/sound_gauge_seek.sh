#!/usr/bin/env bash
# Seeking on the gauge: a click while playing goes on playing from the
# clicked place; a click while paused moves the place but stays silent, the
# Right arrow key moves it 5 s on, and pause pressed again plays from there.
# The sound is 6 s of 440 Hz, then 6 s of 880 Hz, so the recording tells
# where it played from; the positions the progress tick read tell it too.
source "$(dirname "$0")/seek_lib.sh"

dir=$(e2e_make_dir)
make_tone "$dir/low.wav" 6 440
make_tone "$dir/high.wav" 6 880
timeout 30 sox "$dir/low.wav" "$dir/high.wav" "$dir/work/two tones.wav" || e2e_fail "sox could not join the tones"
open_for_seeking "$dir" "$dir/work/two tones.wav"

# --- a click while playing --------------------------------------------------------
record_start_timed "$dir/playing.wav"
played=$(click_client "$clock" $D1_PLAY)
poll_until 5 client_pixel_is_not "$clock" "$D1_PLAY_GLYPH" "$COLOUR_PLAY_GREEN" || e2e_fail "play did not start"
poll_until 10 trace_reached "$played" 500 || e2e_fail "the play did not reach 0.5 s"
clicked=$(click_client "$clock" "$(gauge_x 0.75)" 248)
poll_until 10 play_ended || e2e_fail "the sound did not end after the seek"
record_stop
read -r first last total < <(sound_span "$dir/playing.wav")
[ "$first" != none ] || e2e_fail "nothing was heard"
at=$((clicked - REC_T0))
e2e_log "clicked at +$at ms; sound from +$(($(rec_ms_to_epoch "$first") - REC_T0)) to +$(($(rec_ms_to_epoch "$last") - REC_T0)) ms"
# From 9 s of 12 on, 3 s are left, all of them high.
assert_near "$(($(rec_ms_to_epoch "$last") - clicked))" 3000 250 "ms heard after the click"
after=$(awk -v a="$at" 'BEGIN { printf "%.3f\n", a / 1000 + 0.2 }')
high=$(band_of "$dir/playing.wav" "$after" 2 880)
low=$(band_of "$dir/playing.wav" "$after" 2 440)
e2e_log "after the click: 880 Hz band $high, 440 Hz band $low"
assert_float "$high" ">" 0.1 "880 Hz after the click"
assert_float "$low" "<" 0.02 "440 Hz after the click"
poll_until 3 trace_has_after "$clicked" || e2e_fail "no position was read after the click"
position=$(trace_after "$clicked")
assert_near "${position:-0}" 9000 400 "position read after the click"

# --- a click while paused, then the Right arrow key ----------------------------
played=$(click_client "$clock" $D1_PLAY)
poll_until 5 client_pixel_is_not "$clock" "$D1_PLAY_GLYPH" "$COLOUR_PLAY_GREEN" || e2e_fail "play did not start again"
poll_until 10 trace_reached "$played" 300 || e2e_fail "the play did not reach 0.3 s"
click_client "$clock" $D1_PAUSE >/dev/null
poll_until 10 app_streams_corked || e2e_fail "the sound went on after pause"
record_start_timed "$dir/paused.wav"
clicked=$(click_client "$clock" "$(gauge_x 0.25)" 248)
poll_until 10 trace_has_after "$clicked" 0 || e2e_fail "no position was read after the click"
position=$(trace_after "$clicked" 0)
assert_near "${position:-0}" 3000 150 "position read after the click while paused"
keyed=$(now_ms)
send_keys "$clock" Right
poll_until 10 trace_has_after "$keyed" 0 || e2e_fail "no position was read after the Right key"
position=$(trace_after "$keyed" 0)
assert_near "${position:-0}" 8000 150 "position read after the Right key while paused"
resumed=$(click_client "$clock" $D1_PAUSE)
# Play stays enabled after pause pressed again, so the end shows in the trace.
trace_at_end() { [ "$(tail -n 1 "$DALVO_CLOCK_TRACE_POSITION" | awk '{print $2}')" = 12000 ]; }
poll_until 10 trace_at_end || e2e_fail "the sound did not end after pause was pressed again"
record_more 0.3
record_stop
read -r first last total < <(sound_span "$dir/paused.wav")
[ "$first" != none ] || e2e_fail "nothing was heard after pause was pressed again"
e2e_log "resumed at +$((resumed - REC_T0)) ms; sound from +$(($(rec_ms_to_epoch "$first") - REC_T0)) to +$(($(rec_ms_to_epoch "$last") - REC_T0)) ms"
# Nothing sounded while paused, however the place moved.
assert_float "$(($(rec_ms_to_epoch "$first") - resumed))" ">=" -50 "ms from pause pressed again to the first sound"
# From 8 s on, 4 s are left, all of them high.
assert_near "$(($(rec_ms_to_epoch "$last") - resumed))" 4000 250 "ms heard after pause was pressed again"
at=$(awk -v a="$((resumed - REC_T0))" 'BEGIN { printf "%.3f\n", a / 1000 + 0.2 }')
high=$(band_of "$dir/paused.wav" "$at" 3 880)
low=$(band_of "$dir/paused.wav" "$at" 3 440)
e2e_log "after the resume: 880 Hz band $high, 440 Hz band $low"
assert_float "$high" ">" 0.1 "880 Hz after the resume"
assert_float "$low" "<" 0.02 "440 Hz after the resume"

open_menu "$clock"
menu_keys x
wait_app_exit 60
assert_eq "$APP_RC" 0 "exit code"
e2e_pass
