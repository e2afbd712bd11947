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
played=$(press_play "$clock")
poll_until 10 trace_reached "$played" 500 || e2e_fail "the play did not reach 0.5 s"
clicked=$(click_client "$clock" "$(gauge_x 0.75)" 248)
poll_until 10 play_ended || e2e_fail "the sound did not end after the seek"
record_stop
# From 9 s of 12 on, 3 s are left, all of them high.
heard_after "$dir/playing.wav" "$clicked" click 3000 250 2 880 440
position_after "$clicked" 9000 400 click

# --- a click while paused, then the Right arrow key ----------------------------
played=$(press_play "$clock")
poll_until 10 trace_reached "$played" 300 || e2e_fail "the play did not reach 0.3 s"
click_client "$clock" $D1_PAUSE >/dev/null
poll_until 10 app_streams_corked || e2e_fail "the sound went on after pause"
record_start_timed "$dir/paused.wav"
clicked=$(click_client "$clock" "$(gauge_x 0.25)" 248)
position_after "$clicked" 3000 150 "click while paused" 0
keyed=$(now_ms)
send_keys "$clock" Right
position_after "$keyed" 8000 150 "Right key while paused" 0
resumed=$(click_client "$clock" $D1_PAUSE)
# Play stays enabled after pause pressed again, so the end shows in the trace.
trace_at_end() { [ "$(tail -n 1 "$DALVO_CLOCK_TRACE_POSITION" | awk '{print $2}')" = 12000 ]; }
poll_until 10 trace_at_end || e2e_fail "the sound did not end after pause was pressed again"
record_more 0.3
record_stop
# From 8 s on, 4 s are left, all of them high.
heard_after "$dir/paused.wav" "$resumed" resume 4000 250 3 880 440
# Nothing sounded while paused, however the place moved.
assert_float "$((HEARD_FIRST - resumed))" ">=" -50 "ms from pause pressed again to the first sound"

exit_from_menu "$clock"
e2e_pass
