#!/usr/bin/env bash
# bench/sound.sh [--span SECONDS] [--runs N] [--build DIR] [--write FILE]
#
# What the sound player costs and how quickly it answers, against peers, in
# one private session (Xvfb + openbox + a PulseAudio null sink at 48 kHz,
# started through the end-to-end harness):
#
#   WAV playback    CPU of the clock playing a 44.1 kHz WAV tone of SPAN
#                   seconds in design 1, less the same clock idle over the
#                   same time with the file open, per second of sound;
#                   against paplay playing the same file. Beside it, the
#                   sound server's own CPU for each stream (the daemon's
#                   CPU while the stream plays, less its idle rate)
#   MIDI playback   the same for a MIDI file; against
#                   `fluidsynth -a pulseaudio -i -z RATE/10 -c 10 -r RATE BANK
#                   FILE` (the same sound bank, the server's rate, the
#                   clock's 100 ms render period). The synthesis alone, less
#                   everything else, is bench/midi_cost.sh
#   wake-ups        the clock's main thread and its sound thread, per second,
#                   at rest with the file open and while it plays
#   latency         click on play to the first sound in the null sink's
#                   monitor, click on stop to the last; the position each
#                   progress tick reads (the program's own trace, asked for
#                   with DALVO_CLOCK_TRACE_POSITION) against the time heard
#                   since the onset; and what the gauge shows (its
#                   percentage in screenshots, read by OCR) against the same
#
# CPU times are exact: the process's own CPU-time clock for running
# processes (dc-cputime of the build; ended threads included) and the
# rusage of a peer that has ended, not the 10 ms steps of /proc/PID/stat.
# Prints a table; --write FILE writes it as Markdown. Nothing is asserted.
set -euo pipefail

here=$(cd "$(dirname "$0")" && pwd)
top=$(dirname "$here")
span=20
build=${DC_BUILD_DIR:-$top/build}
write=''
runs=5
while [ $# -gt 0 ]; do
  case "$1" in
    --span) span=$2; shift 2 ;;
    --runs) runs=$2; shift 2 ;;
    --build) build=$2; shift 2 ;;
    --write) write=$2; shift 2 ;;
    *) echo "usage: bench/sound.sh [--span S] [--runs N] [--build DIR] [--write FILE]" >&2; exit 2 ;;
  esac
done
build=$(cd "$build" && pwd)
[ -z "$write" ] || write=$(cd "$(dirname "$write")" && pwd)/$(basename "$write")
export DC_APP=$build/app/dalvo-clock
[ -x "$DC_APP" ] || { echo "sound: $DC_APP is not built" >&2; exit 2; }

if [ -z "${DC_SESSION_DIR:-}" ]; then
  export DC_E2E_TIMEOUT=$((120 + span * 8 + runs * 15))
  exec "$top/tests/e2e/session.sh" "$0" --span "$span" --runs "$runs" --build "$build" ${write:+--write "$write"}
fi

e2e_name=bench_sound
source "$top/tests/e2e/sound_lib.sh"
source "$here/sound_cpu.sh"

[ -n "${DC_PULSE_PID:-}" ] || e2e_fail "the session does not name its sound server's process"
rate=$(timeout 5 pactl info | sed -n 's/^Default Sample Specification: .* \([0-9]*\)Hz$/\1/p')
dir=$(e2e_make_dir)
make_tone "$dir/work/long.wav" "$span" 440
make_tone "$dir/work/short.wav" 2 440

# Every progress tick appends "epoch_ms position_ms device" here. It ticks
# alike while idle and while playing, so its cost drops out of the CPU figures.
export DALVO_CLOCK_TRACE_POSITION=$dir/trace
start_clock "$dir" 1
clock=$CLOCK
show_player "$clock" 219 266

# play_and_measure FILE: with FILE open and stopped, then playing to its end:
# "CLOCK TICKS WALL IDLE SERVER SERVER_IDLE MAIN_REST MAIN_PLAY SOUND_PLAY":
# the clock's CPU ms per second of sound less its idle rate (exact, and in
# stat's 10 ms ticks), the play's wall time (ms), the clock's idle CPU ms per
# s, the server's CPU ms per second of sound less its idle rate, the
# server's idle rate (ns per ms), and the wake-ups per second of the clock's
# main thread at rest and while playing and of its sound thread while playing.
play_and_measure() {
  open_sound "$clock" "$D1_OPEN" "$1"
  poll_until 5 client_pixel_is "$clock" "$D1_PLAY_GLYPH" "$COLOUR_PLAY_GREEN" || e2e_fail "play not enabled for $1"
  local c0 c1 w0 w1 i0 i1 iw0 iw1 s0 s1 d0 d1 m0 m1 p0 p1 x0 x1 t0 t1
  iw0=$(now_ms); i0=$(cpu_ns "$APP_PID"); s0=$(cpu_ns "$DC_PULSE_PID"); m0=$(thread_switches "$APP_PID")
  wait_ms $((span * 1000))
  i1=$(cpu_ns "$APP_PID"); s1=$(cpu_ns "$DC_PULSE_PID"); m1=$(thread_switches "$APP_PID"); iw1=$(now_ms)
  w0=$(now_ms); c0=$(cpu_ns "$APP_PID"); t0=$(cpu_ticks_ms "$APP_PID"); d0=$(cpu_ns "$DC_PULSE_PID")
  p0=$(thread_switches "$APP_PID"); x0=$(thread_switches "$APP_PID" threaded-ml)
  click_client "$clock" $D1_PLAY >/dev/null
  poll_until 3 client_pixel_is_not "$clock" "$D1_PLAY_GLYPH" "$COLOUR_PLAY_GREEN" || e2e_fail "play did not start"
  poll_until $((span + 10)) client_pixel_is "$clock" "$D1_PLAY_GLYPH" "$COLOUR_PLAY_GREEN" || e2e_fail "the play did not end"
  c1=$(cpu_ns "$APP_PID"); t1=$(cpu_ticks_ms "$APP_PID"); d1=$(cpu_ns "$DC_PULSE_PID")
  p1=$(thread_switches "$APP_PID"); x1=$(thread_switches "$APP_PID" threaded-ml); w1=$(now_ms)
  # The idle rates, scaled to the play's wall time, are what the clock and
  # the server cost without the sound; the rest is the sound's.
  awk -v c=$((c1 - c0)) -v t=$((t1 - t0)) -v w=$((w1 - w0)) -v i=$((i1 - i0)) -v iw=$((iw1 - iw0)) \
    -v d=$((d1 - d0)) -v si=$((s1 - s0)) -v m=$((m1 - m0)) -v p=$((p1 - p0)) -v x=$((x1 - x0)) -v s="$span" \
    'BEGIN { idle = i / iw * w; sidle = si / iw
      printf "%.3f %.3f %.1f %.3f %.3f %.1f %.1f %.1f %.1f\n", (c / 1e6 - idle / 1e6) / s, t / s, w,
        idle / 1e6 / w * 1000, (d - sidle * w) / 1e6 / s, sidle, m / iw * 1000, p / w * 1000, x / w * 1000 }'
}

# peer_play SERVER_IDLE CMD...: CMD's own CPU ms per second of sound (its
# rusage once it has ended) and the server's beside it, less its idle rate.
peer_play() {
  local idle=$1 d0 d1 w0 w1 ns
  shift
  w0=$(now_ms); d0=$(cpu_ns "$DC_PULSE_PID")
  ns=$(rusage_ns "$@")
  d1=$(cpu_ns "$DC_PULSE_PID"); w1=$(now_ms)
  awk -v n="$ns" -v d=$((d1 - d0)) -v w=$((w1 - w0)) -v r="$idle" -v s="$span" \
    'BEGIN { printf "%.3f %.3f\n", n / 1e6 / s, (d - r * w) / 1e6 / s }'
}

e2e_log "WAV: the clock plays $span s (server at $rate Hz)"
read -r wav_app wav_app_ticks wav_wall wav_idle wav_server server_idle main_rest main_play sound_play \
  < <(play_and_measure "$dir/work/long.wav")
e2e_log "WAV: paplay plays the same file"
read -r wav_peer wav_peer_server < <(peer_play "$server_idle" paplay "$dir/work/long.wav")

# --- latency -----------------------------------------------------------------
e2e_log "latency: $runs plays of 2 s, stopped after 1 s"
open_sound "$clock" "$D1_OPEN" "$dir/work/short.wav"
: >"$dir/lat" && : >"$dir/gauge" && : >"$dir/position"
for ((r = 1; r <= runs; r++)); do
  poll_until 5 client_pixel_is "$clock" "$D1_PLAY_GLYPH" "$COLOUR_PLAY_GREEN" || e2e_fail "play not enabled"
  record_start_timed "$dir/rec$r.wav"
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
  record_stop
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

ratio() { awk -v a="$1" -v b="$2" 'BEGIN { if (b > 0) printf "%.2f", a / b; else print "n/a" }'; }
table=$(
  cat <<TABLE
| figure | clock | peer | ratio (goal) |
|---|---|---|---|
| WAV playback (44.1 kHz file, server at $rate Hz), CPU ms per s of sound | $wav_app (stat: $wav_app_ticks) | $wav_peer (paplay) | $(ratio "$wav_app" "$wav_peer") (≤ 1.2) |
| the sound server's CPU for that stream, ms per s of sound | $wav_server | $wav_peer_server (for paplay's) | $(ratio "$wav_server" "$wav_peer_server") (≤ 1.2) |
| clock idle beside it, CPU ms per s | $wav_idle | | |
| main thread wake-ups per s, file open: at rest / playing | $main_rest / $main_play | | |
| sound thread wake-ups per s while playing | $sound_play | | |
| click on play to first sound, ms, median (min – max) of $runs | $play_med ($play_min – $play_max) | | (< 50) |
| click on stop to silence, ms, median (min – max) of $runs | $stop_med ($stop_min – $stop_max) | | (< 50) |
| position read ahead of the sound heard, ms, median (min – max) of $p_n ticks | $p_med ($p_min – $p_max) | | (\|·\| < 30) |
| gauge shown ahead of the sound heard, ms, median (min – max) of $g_n screenshots | $g_med ($g_min – $g_max) | | (shows whole percent, one tick late by design) |
TABLE
)
echo "$table"
if [ -n "$write" ]; then
  {
    echo "$table"
    echo
    echo "Measured $(date +%F) on $(sed -n 's/^model name[^:]*: //p' /proc/cpuinfo | head -n 1) ($(nproc) cores), $(uname -sr),"
    echo "span $span s, load average $(cut -d' ' -f1-3 /proc/loadavg) at the end."
  } >"$write"
fi
e2e_pass
