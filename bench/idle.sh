#!/usr/bin/env bash
# bench/idle.sh [--span SECONDS] [--build DIR] [--write FILE]
#
# CPU of the clock at rest, in one private session (Xvfb + openbox +
# PulseAudio null sink, started through the end-to-end harness):
#   clock shown      design 1, no sound opened, over 2 x SPAN s (60 s by
#                    default), beside `xclock -digital -update 1` over the
#                    same span, both running at once; and per clock tick (one
#                    a second)
#   sound paused     a WAV paused in design 1, over SPAN s (30 s by default)
#   sound stopped    the same after stop, with the progress timer ticking
# Beside them runs dc-ticking-window of the build: a plain Qt window that
# shows the time once a second and, beside the paused and stopped spans,
# runs a 100 ms timer; the floor of any Qt program that does what the clock
# does at rest.
# Each span begins 3 s after the click, once the sound output has closed
# (it closes 2 s after the last sound).
# CPU is the process's own CPU-time clock (exact, ended threads included;
# dc-cputime of the build), with utime + stime of /proc/PID/stat (10 ms
# steps) beside it. Nothing is asserted.
set -euo pipefail

here=$(cd "$(dirname "$0")" && pwd)
top=$(dirname "$here")
span=30
build=${DC_BUILD_DIR:-$top/build}
write=''
while [ $# -gt 0 ]; do
  case "$1" in
    --span) span=$2; shift 2 ;;
    --build) build=$2; shift 2 ;;
    --write) write=$2; shift 2 ;;
    *) echo "usage: bench/idle.sh [--span S] [--build DIR] [--write FILE]" >&2; exit 2 ;;
  esac
done
build=$(cd "$build" && pwd)
[ -z "$write" ] || write=$(cd "$(dirname "$write")" && pwd)/$(basename "$write")
export DC_APP=$build/app/dalvo-clock
[ -x "$DC_APP" ] || { echo "idle: $DC_APP is not built" >&2; exit 2; }
command -v xclock >/dev/null || { echo "idle: xclock is missing (Debian: x11-apps)" >&2; exit 2; }
floor=$build/bench/dc-ticking-window
[ -x "$floor" ] || { echo "idle: $floor is not built" >&2; exit 2; }

if [ -z "${DC_SESSION_DIR:-}" ]; then
  export DC_E2E_TIMEOUT=$((120 + span * 5))
  exec "$top/tests/e2e/session.sh" "$0" --span "$span" --build "$build" ${write:+--write "$write"}
fi

e2e_name=bench_idle
source "$top/tests/e2e/sound_lib.sh"
source "$here/sound_cpu.sh"

dir=$(e2e_make_dir)
make_tone "$dir/work/tone.wav" $((span * 4 + 30)) 440

# measure PID SECONDS: "SCHED_MS TICKS_MS" of CPU over the next SECONDS.
measure() {
  local n0 t0 n1 t1
  n0=$(cpu_ns "$1"); t0=$(cpu_ticks_ms "$1")
  wait_ms $(($2 * 1000))
  n1=$(cpu_ns "$1"); t1=$(cpu_ticks_ms "$1")
  awk -v n=$((n1 - n0)) -v t=$((t1 - t0)) 'BEGIN { printf "%.3f %d\n", n / 1e6, t }'
}
pct() { awk -v ms="$1" -v s="$2" 'BEGIN { printf "%.4f", ms / (s * 1000) * 100 }'; }

start_clock "$dir" 1
clock=$CLOCK
# The first seconds after start-up still settle (fonts, pictures); the
# pointer is moved off the window so no hover repaints come in.
timeout 5 xdotool mousemove 1000 700
wait_ms 2000

xclock -digital -update 1 >/dev/null 2>&1 &
xclock_pid=$!
wait_for_window xclock 10 >/dev/null
"$floor" --clock-only >/dev/null 2>&1 &
floor_pid=$!
wait_for_window "Ticking Window" 10 >/dev/null
wait_ms 2000
long=$((span * 2))
e2e_log "clock, xclock and the ticking window (clock only) at rest, $long s"
n0=$(cpu_ns "$APP_PID"); t0=$(cpu_ticks_ms "$APP_PID"); x0=$(cpu_ns "$xclock_pid"); xt0=$(cpu_ticks_ms "$xclock_pid")
f0=$(cpu_ns "$floor_pid")
wait_ms $((long * 1000))
n1=$(cpu_ns "$APP_PID"); t1=$(cpu_ticks_ms "$APP_PID"); x1=$(cpu_ns "$xclock_pid"); xt1=$(cpu_ticks_ms "$xclock_pid")
f1=$(cpu_ns "$floor_pid")
kill "$xclock_pid" "$floor_pid"
clock_ms=$(awk -v n=$((n1 - n0)) 'BEGIN { printf "%.3f", n / 1e6 }')
xclock_ms=$(awk -v n=$((x1 - x0)) 'BEGIN { printf "%.3f", n / 1e6 }')
clock_floor_ms=$(awk -v n=$((f1 - f0)) 'BEGIN { printf "%.3f", n / 1e6 }')

show_player "$clock" 219 266
open_sound "$clock" "$D1_OPEN" "$dir/work/tone.wav"
poll_until 5 client_pixel_is "$clock" "$D1_PLAY_GLYPH" "$COLOUR_PLAY_GREEN" || e2e_fail "play not enabled"
click_client "$clock" $D1_PLAY >/dev/null
wait_ms 1000
click_client "$clock" $D1_PAUSE >/dev/null
timeout 5 xdotool mousemove 1000 700
"$floor" >/dev/null 2>&1 &
floor_pid=$!
wait_for_window "Ticking Window" 10 >/dev/null
wait_ms 3000
e2e_log "sound paused, $span s, beside the ticking window"
f0=$(cpu_ns "$floor_pid")
read -r paused_ms paused_ticks < <(measure "$APP_PID" "$span")
f1=$(cpu_ns "$floor_pid")
floor_paused_ms=$(awk -v n=$((f1 - f0)) 'BEGIN { printf "%.3f", n / 1e6 }')
click_client "$clock" $D1_STOP >/dev/null
timeout 5 xdotool mousemove 1000 700
wait_ms 3000
e2e_log "sound stopped, $span s, beside the ticking window"
f0=$(cpu_ns "$floor_pid")
read -r stopped_ms stopped_ticks < <(measure "$APP_PID" "$span")
f1=$(cpu_ns "$floor_pid")
kill "$floor_pid"
floor_ms=$(awk -v n=$((f1 - f0)) 'BEGIN { printf "%.3f", n / 1e6 }')

open_menu "$clock"
menu_keys x
wait_app_exit 10

table=$(
  cat <<TABLE
| state | span | CPU (exact) | share of one core | per tick | utime+stime | goal |
|---|---|---|---|---|---|---|
| clock shown, no sound | $long s | $clock_ms ms | $(pct "$clock_ms" "$long") % | $(awk -v m="$clock_ms" -v s="$long" 'BEGIN { printf "%.3f", m / s }') ms | $((t1 - t0)) ms | |
| xclock -digital -update 1, same span | $long s | $xclock_ms ms | $(pct "$xclock_ms" "$long") % | $(awk -v m="$xclock_ms" -v s="$long" 'BEGIN { printf "%.3f", m / s }') ms | $((xt1 - xt0)) ms | |
| dc-ticking-window --clock-only (a 1 s timer), same span | $long s | $clock_floor_ms ms | $(pct "$clock_floor_ms" "$long") % | $(awk -v m="$clock_floor_ms" -v s="$long" 'BEGIN { printf "%.3f", m / s }') ms | | |
| sound paused (design 1) | $span s | $paused_ms ms | $(pct "$paused_ms" "$span") % | | $paused_ticks ms | < 0.1 % |
| dc-ticking-window (a 1 s and a 100 ms timer), beside the paused span | $span s | $floor_paused_ms ms | $(pct "$floor_paused_ms" "$span") % | | | |
| sound stopped, progress timer ticking | $span s | $stopped_ms ms | $(pct "$stopped_ms" "$span") % | | $stopped_ticks ms | < 0.1 % |
| dc-ticking-window (a 1 s and a 100 ms timer), beside the stopped span | $span s | $floor_ms ms | $(pct "$floor_ms" "$span") % | | | |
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
