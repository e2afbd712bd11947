#!/usr/bin/env bash
# bench/clocklag.sh [--span SECONDS] [--build DIR] [--write FILE]
#
# How late the clock shows each second, in one private session (Xvfb +
# openbox + PulseAudio null sink, through the end-to-end harness): design 1
# runs with its tick trace on (DALVO_CLOCK_TRACE_TICKS), and dc-clockwatch of
# the build watches the pixels of its time display (damage events and a
# 10 ms poll) for SPAN s (60 by default) against the wall clock. Each change
# of the pixels is one second shown; the trace says which second it was.
# Beside it, over the same span, a second watcher times the changes of
# `xclock -digital -update 1`, the desktop's own digital clock.
#
# Reported: the lag from the turn of a second to its appearance (median,
# maximum), changes that showed another second than the one they came in,
# seconds shown twice (a change to the same second, or a whole second with
# no change), seconds passed over, and ticks that began and ended in
# different seconds (the second they showed is then not certain). Nothing
# is asserted.
set -euo pipefail

span=60
source "$(dirname "$0")/lib.sh"
bench_options clocklag "--span S" "$@"
watch=$build/bench/dc-clockwatch
bench_needs "$DC_APP" "$watch" xclock:x11-apps
bench_session $((120 + span * 2))

dir=$(e2e_make_dir)
export DALVO_CLOCK_TRACE_TICKS=$dir/ticks
start_clock "$dir" 1
clock=$CLOCK
unset DALVO_CLOCK_TRACE_TICKS
timeout 5 xdotool mousemove 1000 700

xclock -digital -update 1 -geometry +600+20 >/dev/null 2>&1 &
xclock_pid=$!
xclock_win=$(wait_for_window xclock 10)
wait_ms 2000

# Design 1's time display, Label3, in client coordinates.
e2e_log "watching design 1's time display and xclock for $span s"
"$watch" --window "$xclock_win" --seconds "$span" --changes "$dir/xclock.changes" >"$dir/xclock.result" &
peer_watch=$!
"$watch" --window "$clock" --rect 0,201,230,33 --seconds "$span" \
  --trace "$dir/ticks" --timer Time --changes "$dir/clock.changes" >"$dir/clock.result"
wait "$peer_watch"
kill "$xclock_pid" 2>/dev/null || true

open_menu "$clock"
menu_keys x
wait_app_exit 10

# field RESULT NAME: one figure of a watcher's line.
field() { tr ' ' '\n' <"$1" | sed -n "s/^$2=//p"; }
row() {
  local r=$1 name=$2
  echo "| $name | $span s | $(field "$r" changes) | $(field "$r" lag_median_ms) ms | $(field "$r" lag_max_ms) ms |" \
    "$(field "$r" wrong) | $(( $(field "$r" twice) + $(field "$r" held) )) | $(field "$r" skipped) |" \
    "$(field "$r" ambiguous) |"
}
table=$(
  cat <<TABLE
| clock | span | seconds shown | lag after the turn, median | maximum | shown in the wrong second | shown twice | passed over | ticks across a turn (second uncertain) |
|---|---|---|---|---|---|---|---|---|
$(row "$dir/clock.result" "Dalvo Clock, design 1")
$(row "$dir/xclock.result" "xclock -digital -update 1")
TABLE
)
bench_report "$table"
e2e_pass
