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

here=$(cd "$(dirname "$0")" && pwd)
top=$(dirname "$here")
span=60
build=${DC_BUILD_DIR:-$top/build}
write=''
while [ $# -gt 0 ]; do
  case "$1" in
    --span) span=$2; shift 2 ;;
    --build) build=$2; shift 2 ;;
    --write) write=$2; shift 2 ;;
    *) echo "usage: bench/clocklag.sh [--span S] [--build DIR] [--write FILE]" >&2; exit 2 ;;
  esac
done
build=$(cd "$build" && pwd)
[ -z "$write" ] || write=$(cd "$(dirname "$write")" && pwd)/$(basename "$write")
export DC_APP=$build/app/dalvo-clock
watch=$build/bench/dc-clockwatch
for f in "$DC_APP" "$watch"; do
  [ -x "$f" ] || { echo "clocklag: $f is not built" >&2; exit 2; }
done
command -v xclock >/dev/null || { echo "clocklag: xclock is missing (Debian: x11-apps)" >&2; exit 2; }

if [ -z "${DC_SESSION_DIR:-}" ]; then
  export DC_E2E_TIMEOUT=$((120 + span * 2))
  exec "$top/tests/e2e/session.sh" "$0" --span "$span" --build "$build" ${write:+--write "$write"}
fi

e2e_name=bench_clocklag
source "$top/tests/e2e/sound_lib.sh"

dir=$(e2e_make_dir)
export DALVO_CLOCK_TRACE_TICKS=$dir/ticks
start_clock "$dir" 1
clock=$CLOCK
unset DALVO_CLOCK_TRACE_TICKS
timeout 5 xdotool mousemove 1000 700

xclock -digital -update 1 -geometry +600+20 >/dev/null 2>&1 &
xclock_pid=$!
xclock_win=$(wait_for_window xclock 10)
wait_ms() { sleep "$(awk -v m="$1" 'BEGIN { printf "%.3f", m / 1000 }')"; }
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
echo "$table"
if [ -n "$write" ]; then
  {
    echo "$table"
    echo
    echo "Measured $(date +%F) on $(sed -n 's/^model name[^:]*: //p' /proc/cpuinfo | head -n 1) ($(nproc) cores), $(uname -sr),"
    echo "load average $(cut -d' ' -f1-3 /proc/loadavg) at the end."
  } >"$write"
fi
e2e_pass
