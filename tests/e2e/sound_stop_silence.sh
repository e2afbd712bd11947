#!/usr/bin/env bash
# Stop during playback: the sound queued ahead is dropped, not played out,
# so it ends within 100 ms of the stop taking effect (between the click and
# play seen enabled again, however long a busy machine takes to deliver the
# click); the gauge shows 0% with no bar; play is enabled again. How soon
# after the click the sound ends is measured by bench/sound.sh.
source "$(dirname "$0")/sound_lib.sh"

dir=$(e2e_make_dir)
export DALVO_CLOCK_TRACE_POSITION=$dir/trace
make_tone "$dir/work/long.wav" 60 440
start_player "$dir" "$dir/work/long.wav"

record_start_timed "$dir/rec.wav"
played=$(click_client "$clock" $D1_PLAY)
# A second in, well before the 60 s tone ends, however busy the machine.
poll_until 60 trace_reached "$played" 1000 || e2e_fail "the play did not go on to 1 s"
stopped=$(click_client "$clock" $D1_STOP)
poll_until 10 play_enabled "$clock" || e2e_fail "play was not enabled again after stop"
enabled=$(now_ms)
record_stop

read -r first last total < <(sound_span "$dir/rec.wav")
[ "$first" != none ] || e2e_fail "nothing was heard"
onset=$(rec_ms_to_epoch "$first")
silence=$(rec_ms_to_epoch "$last")
e2e_log "play clicked at +$((played - REC_T0)) ms, heard from +$((onset - REC_T0)) ms;" \
  "stop clicked at +$((stopped - REC_T0)) ms, play seen enabled at +$((enabled - REC_T0)) ms," \
  "last sound at +$((silence - REC_T0)) ms of ${total} s"
assert_float "$((silence - enabled))" "<=" 100 "ms from play seen enabled after the stop to silence"
# The sound did play up to the stop: it was not cut short before it.
assert_float "$((silence - stopped))" ">=" -50 "ms from the click on stop to silence"

assert_eq "$(gauge_text "$clock" "$D1_GAUGE")" 0 "gauge after stop"
assert_eq "$(client_pixel "$clock" 130 235)" "$COLOUR_NAVY" "gauge's left end after stop (no bar)"

exit_from_menu "$clock"
e2e_pass
