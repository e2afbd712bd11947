#!/usr/bin/env bash
# bench/sound.sh [--span SECONDS] [--runs N] [--build DIR] [--write FILE]
#
# What the sound player costs and how quickly it answers, against peers, in
# one private session (Xvfb + openbox + a PulseAudio null sink at 48 kHz):
#
#   WAV playback    the clock playing a 44.1 kHz WAV tone of SPAN seconds in
#                   design 1: the whole process's CPU over the middle of the
#                   play (from 2 s after the click to 2 s before the end), per
#                   second, against paplay's whole process over the same
#                   middle of its play; beside it the clock at rest with the
#                   file open over as long just before (while a writer makes
#                   and removes a file in the sound's folder every 20 ms),
#                   and the difference, named as such. Beside each, the
#                   sound server's own CPU for the stream over the same
#                   stretch, less its rate at rest
#   wake-ups        the clock's main thread and its sound thread, per second,
#                   at rest with the file open and while it plays
#   latency         click on play to the first sound in the null sink's
#                   monitor, click on stop to the last; the position each
#                   progress tick reads (the program's own trace, asked for
#                   with DALVO_CLOCK_TRACE_POSITION) against the time heard
#                   since the onset; and what the gauge shows (its
#                   percentage in screenshots, read by OCR) against the same
#
# Nothing polls the screen while CPU is measured: each look at the window
# costs the X server and the machine CPU. The sounds lie in the program's
# ~/Music in the private session, as a user's do.
# CPU times are exact: the process's own CPU-time clock (dc-cputime of the
# build; ended threads included). The monitor's recording is timed by
# dc-monitor-rec of the build. Prints a table; --write FILE writes it as
# Markdown. Nothing is asserted. MIDI is bench/midi_cost.sh.
set -euo pipefail

span=20
runs=5
source "$(dirname "$0")/lib.sh"
bench_options sound "--span S --runs N" "$@"
bench_needs "$DC_APP" "$build/bench/dc-cputime" "$build/bench/dc-monitor-rec" paplay:pulseaudio-utils
[ "$span" -ge 6 ] || { echo "sound: --span must be at least 6 s (2 s each side of the middle)" >&2; exit 2; }
bench_session $((120 + span * 6 + runs * 15))

[ -n "${DC_PULSE_PID:-}" ] || e2e_fail "the session does not name its sound server's process"
rate=$(timeout 5 pactl info | sed -n 's/^Default Sample Specification: .* \([0-9]*\)Hz$/\1/p')
bench_dir
dir=$BENCH_DIR
make_tone "$dir/home/Music/long.wav" "$span" 440
make_tone "$dir/home/Music/short.wav" 2 440

# Every progress tick appends "epoch_ms position_ms device" here (a line of
# the clock's own writing each tick while a sound plays; the tick sleeps at
# rest).
export DALVO_CLOCK_TRACE_POSITION=$dir/trace
start_clock "$dir" 1
clock=$CLOCK
show_player "$clock" 219 266
middle=$((span - 4))

# reading PID: "CPU_NS SERVER_NS MAIN_WAKES SOUND_WAKES MS" now.
reading() {
  echo "$(cpu_ns "$1") $(cpu_ns "$DC_PULSE_PID") $(thread_switches "$1") $(thread_switches "$1" threaded-ml) $(now_ms)"
}

# over_middle PID: readings at the start and the end of the next MIDDLE s:
# "CPU SERVER MAIN SOUND" per second of it (ms/s, ms/s, 1/s, 1/s).
over_middle() {
  local a b
  a=$(reading "$1")
  wait_ms $((middle * 1000))
  b=$(reading "$1")
  echo "$a $b" | awk '{ w = ($10 - $5) / 1000
    printf "%.3f %.3f %.1f %.1f\n", ($6 - $1) / 1e6 / w, ($7 - $2) / 1e6 / w, ($8 - $3) / w, ($9 - $4) / w }'
}

e2e_log "WAV: the clock at rest with the file open, then playing it, $middle s each (server at $rate Hz)"
open_sound "$clock" "$D1_OPEN" "$dir/home/Music/long.wav"
poll_until 5 client_pixel_is "$clock" "$D1_PLAY_GLYPH" "$COLOUR_PLAY_GREEN" || e2e_fail "play not enabled"
timeout 5 xdotool mousemove 1000 700
wait_ms 2000
bench_writer_start "$dir/home/Music"
read -r rest_cpu rest_server rest_main rest_sound < <(over_middle "$APP_PID")
bench_writer_stop
click_client "$clock" $D1_PLAY >/dev/null
timeout 5 xdotool mousemove 1000 700
wait_ms 2000
read -r play_cpu play_server play_main play_sound < <(over_middle "$APP_PID")
poll_until 10 client_pixel_is "$clock" "$D1_PLAY_GLYPH" "$COLOUR_PLAY_GREEN" || e2e_fail "the play did not end"

e2e_log "WAV: paplay plays the same file"
paplay "$dir/home/Music/long.wav" &
peer=$!
wait_ms 2000
read -r peer_cpu peer_server _ _ < <(over_middle "$peer")
wait "$peer" || e2e_fail "paplay failed"

# The clock playing less the clock at rest (the play's own cost, named as
# such), and the server's cost of the stream.
read -r wav_app wav_server < <(awk -v c="$play_cpu" -v r="$rest_cpu" -v s="$play_server" -v q="$rest_server" \
  'BEGIN { printf "%.3f %.3f\n", c - r, s - q }')
peer_server=$(awk -v s="$peer_server" -v q="$rest_server" 'BEGIN { printf "%.3f\n", s - q }')

# --- latency -----------------------------------------------------------------
e2e_log "latency: $runs plays of 2 s, stopped after 1 s"
open_sound "$clock" "$D1_OPEN" "$dir/home/Music/short.wav"
: >"$dir/lat" && : >"$dir/gauge" && : >"$dir/position"
for ((r = 1; r <= runs; r++)); do
  poll_until 5 client_pixel_is "$clock" "$D1_PLAY_GLYPH" "$COLOUR_PLAY_GREEN" || e2e_fail "play not enabled"
  bench_record_start "$dir/rec$r.wav"
  played=$(click_client "$clock" $D1_PLAY)
  # Pictures of the gauge during the play, each stamped with the middle of
  # its screenshot; they are read by OCR afterwards, so reading costs no
  # time here. 1% of this file is 20 ms.
  : >"$dir/g$r"
  n=0
  while [ $(($(now_ms) - played)) -lt 900 ]; do
    n=$((n + 1))
    a=$(now_ms); screenshot "$dir/g$r-$n.png" "$clock"; b=$(now_ms)
    echo "$(((a + b) / 2)) $dir/g$r-$n.png" >>"$dir/g$r"
  done
  stopped=$(click_client "$clock" $D1_STOP)
  poll_until 5 client_pixel_is "$clock" "$D1_PLAY_GLYPH" "$COLOUR_PLAY_GREEN" || e2e_fail "play not enabled after stop"
  bench_record_stop
  read -r first last _ < <(sound_span "$dir/rec$r.wav")
  [ "$first" != none ] || e2e_fail "run $r: nothing heard"
  onset=$(rec_ms_to_epoch "$first"); silence=$(rec_ms_to_epoch "$last")
  echo "$((onset - played)) $((silence - stopped))" >>"$dir/lat"
  # The positions read while the sound was heard: from the onset until the
  # click on stop (whose handler sets the position back to 0).
  awk -v on="$onset" -v off="$stopped" '$1 > on && $1 < off && $2 > 0 { print $2 - ($1 - on) }' \
    "$dir/trace" >>"$dir/position"
  while read -r t f; do
    p=$(gauge_text_of "$f" "$D1_GAUGE")
    # A picture taken before the first tick, or one OCR cannot read, gives no figure.
    [ -n "$p" ] && [ "$p" -gt 0 ] && echo "$((p * 20 - (t - onset)))" >>"$dir/gauge"
  done <"$dir/g$r"
done
read -r play_med play_min play_max < <(cut -d' ' -f1 "$dir/lat" | med_min_max)
read -r stop_med stop_min stop_max < <(cut -d' ' -f2 "$dir/lat" | med_min_max)
read -r g_med g_min g_max < <(med_min_max <"$dir/gauge")
g_n=$(wc -l <"$dir/gauge")
read -r p_med p_min p_max < <(med_min_max <"$dir/position")
p_n=$(wc -l <"$dir/position")

open_menu "$clock"
menu_keys x
wait_app_exit 10

table=$(
  cat <<TABLE
| figure | clock | peer | ratio (goal) |
|---|---|---|---|
| WAV playback (44.1 kHz file, server at $rate Hz), the whole program's CPU ms per s of sound, over $middle s | $play_cpu | $peer_cpu (paplay, whole process) | $(ratio "$play_cpu" "$peer_cpu") (≤ 1.0) |
| the same at rest with the file open, a file made and removed in its folder every 20 ms; playing less at rest | $rest_cpu; $wav_app | | |
| the sound server's CPU for that stream, ms per s of sound | $wav_server | $peer_server (for paplay's) | $(ratio "$wav_server" "$peer_server") (≤ 1.2) |
| main thread wake-ups per s, file open: at rest / playing | $rest_main / $play_main | | |
| sound thread wake-ups per s: at rest / playing | $rest_sound / $play_sound | | |
| click on play to first sound, ms, median (min – max) of $runs | $play_med ($play_min – $play_max) | | (< 50) |
| click on stop to silence, ms, median (min – max) of $runs | $stop_med ($stop_min – $stop_max) | | (< 50) |
| position read ahead of the sound heard, ms, median (min – max) of $p_n ticks | $p_med ($p_min – $p_max) | | (\|·\| < 30) |
| gauge shown ahead of the sound heard, ms, median (min – max) of $g_n screenshots | $g_med ($g_min – $g_max) | | (shows whole percent, one tick late by design) |
TABLE
)
bench_report "$table" "Span $span s, $runs plays for the latencies."
e2e_pass
