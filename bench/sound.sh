#!/usr/bin/env bash
# bench/sound.sh [--span SECONDS] [--build DIR] [--write FILE]
#
# What the sound player costs and how quickly it answers, against peers, in
# one private session (Xvfb + openbox + PulseAudio null sink, started through
# the end-to-end harness):
#
#   MIDI synthesis  CPU of the clock playing a MIDI file of SPAN seconds in
#                   design 1, less the same clock idle over the same time
#                   with the file open, per second of sound; against
#                   `fluidsynth -F out.wav -r 48000 -q BANK FILE` with the
#                   same sound bank
#   WAV playback    the same for a WAV tone of SPAN seconds; against paplay
#   latency         click on play to the first sound in the null sink's
#                   monitor, click on stop to the last; the position each
#                   progress tick reads (the program's own trace, asked for
#                   with DALVO_CLOCK_TRACE_POSITION) against the time heard
#                   since the onset; and what the gauge shows (its
#                   percentage in screenshots, read by OCR) against the same
#
# CPU times are utime + stime from /proc/PID/stat (all threads, 10 ms
# steps) and, finer, the process's own CPU-time clock (dc-cputime of the
# build; ended threads included). The idle figures are bench/idle.sh.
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
  export DC_E2E_TIMEOUT=$((120 + span * 6 + runs * 15))
  exec "$top/tests/e2e/session.sh" "$0" --span "$span" --runs "$runs" --build "$build" ${write:+--write "$write"}
fi

e2e_name=bench_sound
source "$top/tests/e2e/sound_lib.sh"
source "$here/sound_cpu.sh"

bank=/usr/share/sounds/sf2/default-GM.sf2
[ -r "$bank" ] || e2e_fail "no sound bank at $bank (Debian: timgm6mb-soundfont)"
dir=$(e2e_make_dir)
make_midi_long "$dir/work/long.mid" "$span"
make_tone "$dir/work/long.wav" "$span" 440
make_tone "$dir/work/short.wav" 2 440

# Every progress tick appends "epoch_ms position_ms device" here. It ticks
# alike while idle and while playing, so its cost drops out of the CPU figures.
export DALVO_CLOCK_TRACE_POSITION=$dir/trace
start_clock "$dir" 1
clock=$CLOCK
show_player "$clock" 219 266

# play_and_measure FILE: CPU (ms) of the clock from the click on play until
# play is enabled again, and the wall time (ms) of that span.
play_and_measure() {
  open_sound "$clock" "$D1_OPEN" "$1"
  poll_until 5 client_pixel_is "$clock" "$D1_PLAY_GLYPH" "$COLOUR_PLAY_GREEN" || e2e_fail "play not enabled for $1"
  # Idle with the file open and stopped, over as long as the play will take.
  local c0 c1 w0 w1 i0 i1 iw0 iw1
  iw0=$(now_ms); i0=$(cpu_ns "$APP_PID")
  wait_ms $((span * 1000))
  i1=$(cpu_ns "$APP_PID"); iw1=$(now_ms)
  w0=$(now_ms); c0=$(cpu_ns "$APP_PID"); t0=$(cpu_ticks_ms "$APP_PID")
  click_client "$clock" $D1_PLAY >/dev/null
  poll_until 3 client_pixel_is_not "$clock" "$D1_PLAY_GLYPH" "$COLOUR_PLAY_GREEN" || e2e_fail "play did not start"
  poll_until $((span + 10)) client_pixel_is "$clock" "$D1_PLAY_GLYPH" "$COLOUR_PLAY_GREEN" || e2e_fail "the play did not end"
  c1=$(cpu_ns "$APP_PID"); t1=$(cpu_ticks_ms "$APP_PID"); w1=$(now_ms)
  # The idle rate, scaled to the play's wall time, is what the clock costs
  # without the sound; the rest is the sound's.
  awk -v c=$((c1 - c0)) -v t=$((t1 - t0)) -v w=$((w1 - w0)) -v i=$((i1 - i0)) -v iw=$((iw1 - iw0)) -v s="$span" \
    'BEGIN { idle = i / iw * w; printf "%.3f %.3f %.1f %.3f\n", (c / 1e6 - idle / 1e6) / s, t / s, w, idle / 1e6 / w * 1000 }'
}

e2e_log "MIDI: the clock plays $span s"
read -r midi_app midi_app_ticks midi_wall midi_idle < <(play_and_measure "$dir/work/long.mid")
e2e_log "MIDI: fluidsynth renders the same file"
midi_peer=$(peer_cpu_per_s "$span" fluidsynth -F "$dir/fs.wav" -r 48000 -q "$bank" "$dir/work/long.mid")
e2e_log "WAV: the clock plays $span s"
read -r wav_app wav_app_ticks wav_wall wav_idle < <(play_and_measure "$dir/work/long.wav")
e2e_log "WAV: paplay plays the same file"
wav_peer=$(peer_cpu_per_s "$span" paplay "$dir/work/long.wav")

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
| MIDI synthesis, CPU ms per s of sound | $midi_app (stat: $midi_app_ticks) | $midi_peer (fluidsynth -F, 48 kHz) | $(ratio "$midi_app" "$midi_peer") (≤ 1.05) |
| WAV playback, CPU ms per s of sound | $wav_app (stat: $wav_app_ticks) | $wav_peer (paplay) | $(ratio "$wav_app" "$wav_peer") (≤ 1.2) |
| clock idle beside it, CPU ms per s | MIDI run $midi_idle, WAV run $wav_idle | | |
| click on play to first sound, ms, median (min – max) of $runs | $play_med ($play_min – $play_max) | | (< 50) |
| click on stop to silence, ms, median (min – max) of $runs | $stop_med ($stop_min – $stop_max) | | (< 50) |
| position read ahead of the sound heard, ms, median (min – max) of $p_n ticks | $p_med ($p_min – $p_max) | | (\|·\| < 50) |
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
