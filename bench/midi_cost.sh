#!/usr/bin/env bash
# bench/midi_cost.sh [--span SECONDS] [--rate HZ] [--runs N] [--build DIR]
#
# RATE is the sound server's rate (48000 by default, as most desktops run),
# at which the clock synthesizes MIDI; the peers are given the same.
#
# What MIDI playback costs, against FluidSynth's own programs with the same
# sound bank, rate and file, in one private session (Xvfb + openbox +
# PulseAudio null sink, started through the end-to-end harness):
#
#   real time   the clock playing a MIDI file of SPAN seconds in design 1:
#               its CPU per second over the middle of the play less the
#               same clock idle with the file open; against
#               `fluidsynth -a pulseaudio -i -z RATE/10 -c 10 -r RATE BANK FILE`
#               (the clock's own period: it writes 100 ms at a time into a
#               buffer of a second), the whole process per second over the
#               middle of its play (both read from the process's own
#               CPU-time clock)
#   synthesis   the marginal cost of synthesis alone: the CPU of rendering
#               the SPAN-second file less that of one half as long, per
#               second of difference; ours by dc-midi-render (the sequencer device's
#               source without output, blocks of 1024 frames), FluidSynth's
#               by `fluidsynth -F /dev/null -T raw -r RATE BANK FILE` (one
#               synthesis thread, its default), median of RUNS
#   start       click on play to the first sound heard in the sink's monitor,
#               for a small MIDI file and for a 10 MB one (millions of notes
#               with no time between them after a held note), RUNS plays of
#               each from the start, stopped after a second
#
# The file is a three-note piano chord every half second (make_midi_long).
# Prints a table. Nothing is asserted.
set -euo pipefail

span=30
rate=${DC_SOUND_RATE:-48000}
runs=3
source "$(dirname "$0")/lib.sh"
bench_options midi_cost "--span S --rate HZ --runs N" "$@"
[ "$span" -ge 6 ] || { echo "midi_cost: --span must be at least 6 s (2 s each side of the middle)" >&2; exit 2; }
bench_needs "$DC_APP" "$build/bench/dc-cputime" "$build/bench/dc-midi-render" "$build/bench/dc-monitor-rec" \
  fluidsynth:fluidsynth
# The session's sound server runs at the rate asked for, so the clock
# synthesizes at it too.
[ -n "${DC_SESSION_DIR:-}" ] || export DC_SOUND_RATE=$rate
bench_session $((120 + span * (4 + 2 * runs)))

# make_midi_long FILE SECONDS: a format-0 MIDI file at 120 beats a minute,
# division 96: a three-note piano chord every half second (C major, F major,
# G major in turn), SECONDS long, so the synthesizer keeps several voices
# busy all the time as a real piece would.
make_midi_long() {
  local file=$1 seconds=$2 i root track='' len
  track='\x00\xff\x51\x03\x07\xa1\x20\x00\xc0\x00'
  for ((i = 0; i < seconds * 2; i++)); do
    case $((i % 3)) in 0) root=60 ;; 1) root=65 ;; *) root=67 ;; esac
    local a b c
    a=$(printf '%02x' "$root"); b=$(printf '%02x' $((root + 4))); c=$(printf '%02x' $((root + 7)))
    track+="\\x00\\x90\\x$a\\x64\\x00\\x90\\x$b\\x64\\x00\\x90\\x$c\\x64"
    track+="\\x60\\x80\\x$a\\x40\\x00\\x80\\x$b\\x40\\x00\\x80\\x$c\\x40"
  done
  track+='\x00\xff\x2f\x00'
  len=$(printf "$track" | wc -c)
  {
    printf 'MThd\x00\x00\x00\x06\x00\x00\x00\x01\x00\x60MTrk'
    printf "\\x$(printf %02x $((len >> 24 & 255)))\\x$(printf %02x $((len >> 16 & 255)))"
    printf "\\x$(printf %02x $((len >> 8 & 255)))\\x$(printf %02x $((len & 255)))"
    printf "$track"
  } >"$file"
}

bank=/usr/share/sounds/sf2/default-GM.sf2
[ -r "$bank" ] || e2e_fail "no sound bank at $bank (Debian: timgm6mb-soundfont)"
bench_dir
dir=$BENCH_DIR
make_midi_long "$dir/home/Music/long.mid" "$span"
# The shorter render is half the span, so any span gives a difference.
short_span=$((span / 2))
make_midi_long "$dir/home/Music/short.mid" "$short_span"
make_midi "$dir/home/Music/small.mid"
make_midi_flood "$dir/home/Music/large.mid" 10000000

# --- synthesis alone -----------------------------------------------------------
# rusage_ms CMD...: user + system CPU of CMD and its children, in ms.
rusage_ms() {
  python3 -c 'import resource, subprocess, sys
subprocess.run(sys.argv[1:], stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, check=True)
r = resource.getrusage(resource.RUSAGE_CHILDREN)
print("%.3f" % ((r.ru_utime + r.ru_stime) * 1000))' "$@"
}
e2e_log "synthesis: $runs renders of ${span} s and ${short_span} s each"
: >"$dir/ours" && : >"$dir/theirs"
for ((r = 1; r <= runs; r++)); do
  long=$("$build/bench/dc-midi-render" "$dir/home/Music/long.mid" "$rate" | cut -d' ' -f1)
  short=$("$build/bench/dc-midi-render" "$dir/home/Music/short.mid" "$rate" | cut -d' ' -f1)
  awk -v a="$long" -v b="$short" -v s=$((span - short_span)) 'BEGIN { printf "%.3f\n", (a - b) / s }' >>"$dir/ours"
  long=$(rusage_ms fluidsynth -q -F /dev/null -T raw -r "$rate" "$bank" "$dir/home/Music/long.mid")
  short=$(rusage_ms fluidsynth -q -F /dev/null -T raw -r "$rate" "$bank" "$dir/home/Music/short.mid")
  awk -v a="$long" -v b="$short" -v s=$((span - short_span)) 'BEGIN { printf "%.3f\n", (a - b) / s }' >>"$dir/theirs"
done
read -r synth_ours synth_ours_min synth_ours_max < <(med_min_max <"$dir/ours")
read -r synth_fs synth_fs_min synth_fs_max < <(med_min_max <"$dir/theirs")

# --- real time -----------------------------------------------------------------
# The middle of a play: from 2 s after its start to 2 s before its end.
middle=$((span - 4))
start_clock "$dir" 1
clock=$CLOCK
show_player "$clock" 219 266
open_sound "$clock" "$D1_OPEN" "$dir/home/Music/long.mid"
poll_until 5 client_pixel_is "$clock" "$D1_PLAY_GLYPH" "$COLOUR_PLAY_GREEN" || e2e_fail "play not enabled"
e2e_log "real time: the clock idle, then playing, $middle s each"
i0=$(cpu_ns "$APP_PID"); wait_ms $((middle * 1000)); i1=$(cpu_ns "$APP_PID")
click_client "$clock" $D1_PLAY >/dev/null
wait_ms 2000
c0=$(cpu_ns "$APP_PID"); wait_ms $((middle * 1000)); c1=$(cpu_ns "$APP_PID")
poll_until $((span + 10)) client_pixel_is "$clock" "$D1_PLAY_GLYPH" "$COLOUR_PLAY_GREEN" || e2e_fail "the play did not end"
rt_ours=$(awk -v c=$((c1 - c0)) -v s="$middle" 'BEGIN { printf "%.3f", c / 1e6 / s }')
rt_idle=$(awk -v i=$((i1 - i0)) -v s="$middle" 'BEGIN { printf "%.3f", i / 1e6 / s }')
# --- start ---------------------------------------------------------------------
# start_latency FILE: click on play to the first sound, one line a play, in ms.
start_latency() {
  open_sound "$clock" "$D1_OPEN" "$1"
  local r played first onset
  for ((r = 1; r <= runs; r++)); do
    poll_until 5 client_pixel_is "$clock" "$D1_PLAY_GLYPH" "$COLOUR_PLAY_GREEN" || e2e_fail "play not enabled for $1"
    bench_record_start "$dir/start.wav"
    played=$(click_client "$clock" $D1_PLAY)
    wait_ms 1000
    click_client "$clock" $D1_STOP >/dev/null
    wait_ms 300
    bench_record_stop
    read -r first _ _ < <(sound_span "$dir/start.wav")
    [ "$first" != none ] || e2e_fail "nothing heard from $1"
    onset=$(rec_ms_to_epoch "$first")
    echo $((onset - played))
  done
}
e2e_log "start: $runs plays each of a small and a 10 MB MIDI file"
read -r small_med small_min small_max < <(start_latency "$dir/home/Music/small.mid" | med_min_max)
read -r large_med large_min large_max < <(start_latency "$dir/home/Music/large.mid" | med_min_max)

open_menu "$clock"
menu_keys x
wait_app_exit 10

e2e_log "real time: fluidsynth plays the same file"
fluidsynth -a pulseaudio -i -q -z $((rate / 10)) -c 10 -r "$rate" "$bank" "$dir/home/Music/long.mid" >/dev/null 2>&1 &
fs=$!
wait_ms 2000
f0=$(cpu_ns "$fs"); wait_ms $((middle * 1000)); f1=$(cpu_ns "$fs")
wait "$fs" || true
rt_fs=$(awk -v c=$((f1 - f0)) -v s="$middle" 'BEGIN { printf "%.3f", c / 1e6 / s }')

cat <<TABLE
| figure | Dalvo Clock | peer | ratio (goal) |
|---|---|---|---|
| MIDI in real time, the whole clock's CPU ms per s of sound | $rt_ours (at rest with the file open: $rt_idle) | $rt_fs (fluidsynth -a pulseaudio -z $((rate / 10)) -c 10, whole process) | $(ratio "$rt_ours" "$rt_fs") (≤ 1.0) |
| MIDI synthesis alone, timed in dc-midi-render (a benchmark tool running the program's sequencer source without an output, not the program), marginal CPU ms per s, median (min – max) of $runs | $synth_ours ($synth_ours_min – $synth_ours_max) | $synth_fs ($synth_fs_min – $synth_fs_max) (fluidsynth -F) | $(ratio "$synth_ours" "$synth_fs") (≤ 1.3) |
| click on play to sound, 10 MB MIDI, ms, median (min – max) of $runs | $large_med ($large_min – $large_max) | $small_med ($small_min – $small_max), a 78-byte MIDI file | (< 50) |

Rate $rate Hz, bank $bank, span $span s; measured $(date +%F) on $(sed -n 's/^model name[^:]*: //p' /proc/cpuinfo | head -n 1) ($(nproc) cores), load average $(cut -d' ' -f1-3 /proc/loadavg) at the end.
TABLE
e2e_pass
