#!/usr/bin/env bash
# A stop discards everything that was queued: played from the start after a
# stop in a loud part, a file that begins with a second of silence is silent,
# with nothing of the old sound before it. At the sink's rate and at one the
# server converts, where its converter keeps the last frames it was given.
source "$(dirname "$0")/seek_lib.sh"

dir=$(e2e_make_dir)
for r in 44100 48000; do
  # A second of silence, then four of a 1 kHz tone near full scale.
  timeout 30 sox -n -r "$r" -c 2 -e floating-point -b 32 "$dir/work/loud$r.wav" \
    synth 4 sine 1000 vol 0.9 pad 1 0 || e2e_fail "sox could not make the $r Hz file"
done
rate=${DC_SOUND_RATE:-48000}
open_for_seeking "$dir" "$dir/work/loud44100.wav"
trace=$DALVO_CLOCK_TRACE_POSITION

# position_past MS: the progress tick has read a position past MS.
position_past() { tail -n 1 "$trace" 2>/dev/null | awk -v ms="$1" '{ exit !($2 > ms) }'; }

for r in 44100 48000; do
  [ "$r" = 44100 ] || open_sound "$clock" "$D1_OPEN" "$dir/work/loud$r.wav"
  poll_until 5 play_ended || e2e_fail "play is not enabled after opening the $r Hz file"
  click_client "$clock" $D1_PLAY >/dev/null
  # Into the loud part (at 60%, 3 s of 5), and on for a while there.
  click_client "$clock" "$(gauge_x 0.6)" 248 >/dev/null
  poll_until 10 position_past 3300 || e2e_fail "the $r Hz file did not play on past 3.3 s after the seek"
  click_client "$clock" $D1_STOP >/dev/null
  poll_until 5 play_ended || e2e_fail "play was not enabled after stop"

  # From the start again: a second of silence. Stopped within it.
  rec="$dir/rec$r.wav"
  parec --latency-msec=20 -d dc_null.monitor --file-format=wav \
    --format=float32le --rate="$rate" --channels=2 "$rec" &
  REC_PID=$!
  poll_until 10 recording_is_connected || e2e_fail "parec did not connect to dc_null.monitor"
  : >"$trace"
  click_client "$clock" $D1_PLAY >/dev/null
  poll_until 5 position_past 400 || e2e_fail "the $r Hz file did not play from the start"
  click_client "$clock" $D1_STOP >/dev/null
  poll_until 5 play_ended || e2e_fail "play was not enabled after the second stop"
  record_stop

  peak=$(sound_peak "$rec") || e2e_fail "sox could not measure $rec"
  read -r first _ total < <(sound_span "$rec" 0.001)
  e2e_log "the $r Hz file from the start after a stop in its loud part: peak $peak" \
    "(first sample above -60 dB at $first s of $total s)"
  assert_float "$peak" "<" 0.001 "loudest sample heard of the $r Hz file's silent start after the stop"
done

exit_from_menu "$clock"
e2e_pass
