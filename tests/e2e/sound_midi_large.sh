#!/usr/bin/env bash
# A valid but large MIDI file (13 MB, millions of notes with no time between
# them) opened and played in design 2, and played again from the middle of
# its gauge, while design 1 plays a tone: the clock's progress ticks never
# stand still for long, and design 1's tone never stops.
source "$(dirname "$0")/sound_lib.sh"

dir=$(e2e_make_dir)
make_tone "$dir/work/low.wav" 16 440
make_midi_flood "$dir/work/flood.mid" 13000000
export DALVO_CLOCK_TRACE_POSITION=$dir/trace
start_player "$dir" "$dir/work/low.wav"
design1=$clock
record_start_timed "$dir/rec.wav"
click_client "$design1" $D1_PLAY >/dev/null

show_design2_player "$design1"
design2=$CLOCK
begun=$(now_ms)
open_sound "$design2" "$D2_OPEN" "$dir/work/flood.mid"
opened=$(now_ms)
played=$(click_client "$design2" $D2_PLAY)
sleep 1.5
# The middle of design 2's gauge: a play from there finds its start point.
click_client "$design2" 345 88 >/dev/null
click_client "$design2" $D2_PLAY >/dev/null
sleep 1.5
ended=$(now_ms)
record_stop

# The progress ticks of both windows (each 100 ms) while the large file was
# opened, played and played from its middle.
gap=$(awk -v a="$begun" -v b="$ended" '$1 >= a && $1 <= b { if (last) { g = $1 - last; if (g > m) { m = g; at = last - a } } last = $1 }
  END { print m + 0, at + 0 }' "$DALVO_CLOCK_TRACE_POSITION")
read -r gap gap_at <<<"$gap"
e2e_log "the open returned at +$((opened - begun)) ms, play clicked at +$((played - begun)) ms; the longest gap began at +$gap_at ms"
ticks=$(awk -v a="$begun" -v b="$ended" '$1 >= a && $1 <= b' "$DALVO_CLOCK_TRACE_POSITION" | wc -l)
e2e_log "$ticks progress ticks in $((ended - begun)) ms, the longest gap $gap ms"
assert_float "$ticks" ">" 10 "progress ticks while the large file played"
# Fifteen ticks: the open reads and checks the whole file (about 4 ms a MB) on
# the user-interface thread, the rest happens elsewhere; a loaded machine
# stretches that, a player that read the file at play stood for seconds.
assert_float "$gap" "<" 1500 "longest gap between progress ticks (ms)"

# Design 1's tone in every quarter second of that span.
from=$(awk -v a="$begun" -v t="$REC_T0" 'BEGIN { printf "%.3f", (a - t) / 1000 }')
to=$(awk -v b="$ended" -v t="$REC_T0" 'BEGIN { printf "%.3f", (b - t) / 1000 - 0.3 }')
quietest=1
for start in $(awk -v f="$from" -v t="$to" 'BEGIN { for (s = f; s < t; s += 0.25) printf "%.3f\n", s }'); do
  timeout 30 sox "$dir/rec.wav" "$dir/part.wav" trim "$start" 0.25 || e2e_fail "sox could not cut the recording"
  level=$(band_rms "$dir/part.wav" 440)
  quietest=$(awk -v a="$quietest" -v b="$level" 'BEGIN { print (b < a ? b : a) }')
done
e2e_log "design 1's tone: the quietest quarter second at band RMS $quietest"
assert_float "$quietest" ">" 0.1 "design 1's tone while design 2 played the large file"

exit_from_menu "$design2"
e2e_pass
