#!/usr/bin/env bash
# Seeking a MIDI sound on the gauge: the notes that sound at the clicked
# place sound at once, though they were struck long before it, and the notes
# of the place left behind stop. The file is two held organ notes, 262 Hz
# for its first 3 s and 330 Hz for its last 3 s (not 392 Hz: the organ's
# lower octave puts a harmonic there), so the recording tells where it
# played from; the positions the progress tick read tell it too.
source "$(dirname "$0")/seek_lib.sh"

dir=$(e2e_make_dir)
# 96 ticks a quarter at 120 beats a minute: 576 ticks are 3 s.
python3 - "$dir/work/two notes.mid" <<'PY' || e2e_fail "the MIDI file could not be made"
import struct, sys
def var(v):
    out = [v & 0x7F]
    while v > 0x7F:
        v >>= 7
        out.insert(0, 0x80 | (v & 0x7F))
    return bytes(out)
body = bytes([0, 0xC0, 19])                                   # church organ
body += bytes([0, 0x90, 60, 100]) + var(576) + bytes([0x80, 60, 0])
body += bytes([0, 0x90, 64, 100]) + var(576) + bytes([0x80, 64, 0])
body += b"\x00\xff\x2f\x00"
open(sys.argv[1], "wb").write(b"MThd" + struct.pack(">IHHH", 6, 0, 1, 96) +
                               b"MTrk" + struct.pack(">I", len(body)) + body)
PY
open_for_seeking "$dir" "$dir/work/two notes.mid"

record_start_timed "$dir/rec.wav"
played=$(press_play "$clock")
# Each part plays on for the span the recording is looked at after its click
# (a quarter of a second, then 0.45 s), as the position read tells.
poll_until 10 trace_reached "$played" 400 || e2e_fail "the play did not reach 0.4 s"
forward=$(click_client "$clock" "$(gauge_x 0.75)" 248)
poll_until 10 trace_reached "$forward" 5300 || e2e_fail "the play did not go on from 75% to 5.3 s"
back=$(click_client "$clock" "$(gauge_x 0.25)" 248)
poll_until 10 trace_reached "$back" 2300 || e2e_fail "the play did not go on from 25% to 2.3 s"
click_client "$clock" $D1_STOP >/dev/null
poll_until 5 play_ended || e2e_fail "play was not enabled after stop"
record_more 0.2
record_stop

position_after "$forward" 4500 400 "click at 75%"
position_after "$back" 1500 400 "click at 25%"

check_part() { # NAME CLICK_EPOCH_MS LOUD_HZ QUIET_HZ
  local from loud quiet
  from=$(awk -v c="$2" -v t="$REC_T0" 'BEGIN { printf "%.3f", (c - t) / 1000 + 0.25 }')
  loud=$(band_of "$dir/rec.wav" "$from" 0.45 "$3")
  quiet=$(band_of "$dir/rec.wav" "$from" 0.45 "$4")
  e2e_log "$1: $3 Hz band $loud, $4 Hz band $quiet"
  assert_float "$loud" ">" 0.001 "$3 Hz after the $1"
  assert_float "$quiet" "<" "$(awk -v l="$loud" 'BEGIN { print l / 10 }')" "$4 Hz after the $1"
}
check_part "click at 75%" "$forward" 330 262
check_part "click at 25%" "$back" 262 330

exit_from_menu "$clock"
e2e_pass
