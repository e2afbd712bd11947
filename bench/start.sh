#!/usr/bin/env bash
# bench/start.sh [--runs N] [--build DIR] [--write FILE]
#
# How a play begins, against paplay, on each of the test desktop's sound
# servers in turn (tests/e2e/session.sh: the bare PulseAudio null sink,
# PulseAudio as Debian configures it, PipeWire), one private session each,
# in one run:
#
#   play to sound   the click on play (for paplay, its start) to the first
#                   sample heard in the null sink's monitor
#   length heard    the first sample heard to the last, of a 3 s tone
#                   (1 kHz at half scale, a 48 kHz file); a start that loses
#                   its first block is heard short
#
# Each of RUNS rounds plays the tone once in the clock from stop (design 1,
# the file opened once; each play runs to its end) and once with paplay.
# The monitor is recorded by dc-monitor-rec of the build, which places the
# recording's first frame on the clock. Prints a table; --write FILE writes
# it as Markdown. Nothing is asserted.
set -euo pipefail

runs=6
source "$(dirname "$0")/lib.sh"
bench_options start "--runs N" "$@"
bench_needs "$DC_APP" "$build/bench/dc-monitor-rec" paplay:pulseaudio-utils
servers=(pulse pulse-debian pipewire)
seconds=3

# Outside a session: one session a server, each writing its figures to a
# file of its own, then the table of all three.
if [ -z "${DC_SESSION_DIR:-}" ]; then
  figures=$(mktemp -d "${TMPDIR:-/tmp}/dc-bench-start.XXXXXX")
  trap 'rm -rf "$figures"' EXIT
  for server in "${servers[@]}"; do
    echo "[bench_start] $server" >&2
    DC_SOUND_SERVER=$server DC_BENCH_FIGURES=$figures/$server DC_E2E_TIMEOUT=$((60 + runs * 20)) \
      "$bench_top/tests/e2e/session.sh" "$0" "${bench_args[@]}" --build "$build" ||
      { echo "start: the run on $server failed" >&2; exit 1; }
  done
  # figure SERVER WHO COLUMN: "MEDIAN (MIN – MAX)" of one column of WHO's rows.
  figure() {
    awk -v who="$2" -v c="$3" '$1 == who { print $c }' "$figures/$1" | med_min_max |
      awk '{ printf "%s (%s – %s)", $1, $2, $3 }'
  }
  median() { awk -v who="$2" -v c="$3" '$1 == who { print $c }' "$figures/$1" | med_min_max | cut -d' ' -f1; }
  name_of() {
    case "$1" in
      pulse) echo "bare PulseAudio null sink, 48 kHz" ;;
      pulse-debian) echo "PulseAudio as Debian configures it, 44.1 kHz" ;;
      pipewire) echo "PipeWire, WirePlumber, pipewire-pulse, 48 kHz" ;;
    esac
  }
  table="| server | play to sound, ms: clock | paplay | difference (goal ≤ 10) | length heard of the 3 s tone, ms: clock | paplay | difference (goal within 2) |
|---|---|---|---|---|---|---|"
  for server in "${servers[@]}"; do
    d_on=$(awk -v a="$(median "$server" clock 2)" -v b="$(median "$server" paplay 2)" 'BEGIN { printf "%+.1f", a - b }')
    d_len=$(awk -v a="$(median "$server" clock 3)" -v b="$(median "$server" paplay 3)" 'BEGIN { printf "%+.1f", a - b }')
    table+="
| $(name_of "$server") | $(figure "$server" clock 2) | $(figure "$server" paplay 2) | $d_on | $(figure "$server" clock 3) | $(figure "$server" paplay 3) | $d_len |"
  done
  bench_report "$table" "Medians (min – max) of $runs plays each, from stop, on each server."
  exit 0
fi

bench_session 0
bench_dir
dir=$BENCH_DIR
timeout 30 sox -n -r 48000 -c 2 -b 16 "$dir/work/tone.wav" synth "$seconds" sine 1000 vol 0.5 ||
  e2e_fail "sox could not make the tone"
start_clock "$dir" 1
clock=$CLOCK
show_player "$clock" 219 266
open_sound "$clock" "$D1_OPEN" "$dir/work/tone.wav"
poll_until 5 client_pixel_is "$clock" "$D1_PLAY_GLYPH" "$COLOUR_PLAY_GREEN" || e2e_fail "play not enabled"
timeout 5 xdotool mousemove 1000 700

# measured WHO REC START_MS: appends "WHO PLAY_TO_SOUND_MS LENGTH_MS" of the recording.
measured() {
  local first last
  read -r first last _ < <(sound_span "$2")
  [ "$first" != none ] || e2e_fail "$1: nothing heard"
  echo "$1 $(($(rec_ms_to_epoch "$first") - $3)) $(awk -v a="$first" -v b="$last" 'BEGIN { printf "%.1f", (b - a) * 1000 }')" \
    >>"$DC_BENCH_FIGURES"
}

: >"$DC_BENCH_FIGURES"
for ((r = 1; r <= runs; r++)); do
  bench_record_start "$dir/clock$r.wav"
  played=$(click_client "$clock" $D1_PLAY)
  poll_until 5 client_pixel_is_not "$clock" "$D1_PLAY_GLYPH" "$COLOUR_PLAY_GREEN" || e2e_fail "the play did not start"
  poll_until $((seconds + 10)) client_pixel_is "$clock" "$D1_PLAY_GLYPH" "$COLOUR_PLAY_GREEN" ||
    e2e_fail "the play did not end"
  wait_ms 300
  bench_record_stop
  measured clock "$dir/clock$r.wav" "$played"

  bench_record_start "$dir/paplay$r.wav"
  started=$(now_ms)
  paplay "$dir/work/tone.wav" || e2e_fail "paplay failed"
  wait_ms 300
  bench_record_stop
  measured paplay "$dir/paplay$r.wav" "$started"
done
e2e_log "$DC_SOUND_SERVER: $(tr '\n' ';' <"$DC_BENCH_FIGURES")"

open_menu "$clock"
menu_keys x
wait_app_exit 10
e2e_pass
