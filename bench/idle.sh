#!/usr/bin/env bash
# bench/idle.sh [--span SECONDS] [--build DIR] [--write FILE]
#
# CPU of the clock at rest, in one private session (Xvfb + openbox +
# PulseAudio null sink, started through the end-to-end harness):
#   clock shown      design 1, no sound opened, over 2 x SPAN s (60 s by
#                    default), beside `xclock -digital -update 1` and
#                    dc-ticking-window --clock-only of the build (a plain Qt
#                    window whose label shows the time, set once a second)
#                    over the same span, all running at once; and per clock
#                    tick (one a second)
#   sound paused     a WAV paused in design 1, over SPAN s (30 s by default)
#   sound stopped    the same after stop
# The WAV lies in the program's ~/Downloads, where a writer makes and
# removes a file every 20 ms through both spans, as a browser does.
# Beside the paused and the stopped span runs dc-ticking-window with a 100 ms
# timer as well: the floor of any Qt program that does what the clock does
# at rest. The clock is measured as a user has it: its sound stays open
# after pause and stop, its stream held (corked) by the sound server, the
# output's thread asleep but for libpulse's timing updates. Each span begins
# 3 s after the click. Beside the CPU, the wake-ups a second of the clock's
# main thread and of its sound thread say what the rest is made of.
# CPU is the process's own CPU-time clock (exact, ended threads included;
# dc-cputime of the build), with utime + stime of /proc/PID/stat (10 ms
# steps) beside it. Nothing is asserted.
set -euo pipefail

span=30
source "$(dirname "$0")/lib.sh"
bench_options idle "--span S" "$@"
floor=$build/bench/dc-ticking-window
bench_needs "$DC_APP" "$build/bench/dc-cputime" "$floor" xclock:x11-apps
bench_session $((120 + span * 5))

bench_dir
dir=$BENCH_DIR
make_tone "$dir/home/Downloads/tone.wav" $((span * 4 + 30)) 440

# measure PID SECONDS [PEER]: "CPU_MS TICKS_MS MAIN_WAKES SOUND_WAKES PEER_MS"
# over the next SECONDS: the clock's CPU (exact and in stat's ticks), its
# main and sound threads' wake-ups a second, and PEER's CPU beside it.
measure() {
  local n0 t0 m0 s0 p0=0 n1 t1 m1 s1 p1=0
  n0=$(cpu_ns "$1"); t0=$(cpu_ticks_ms "$1"); m0=$(thread_switches "$1"); s0=$(thread_switches "$1" threaded-ml)
  [ -z "${3:-}" ] || p0=$(cpu_ns "$3")
  wait_ms $(($2 * 1000))
  n1=$(cpu_ns "$1"); t1=$(cpu_ticks_ms "$1"); m1=$(thread_switches "$1"); s1=$(thread_switches "$1" threaded-ml)
  [ -z "${3:-}" ] || p1=$(cpu_ns "$3")
  awk -v n=$((n1 - n0)) -v t=$((t1 - t0)) -v m=$((m1 - m0)) -v s=$((s1 - s0)) -v p=$((p1 - p0)) -v w="$2" \
    'BEGIN { printf "%.3f %d %.1f %.1f %.3f\n", n / 1e6, t, m / w, s / w, p / 1e6 }'
}
pct() { awk -v ms="$1" -v s="$2" 'BEGIN { printf "%.4f", ms / (s * 1000) * 100 }'; }
per() { awk -v ms="$1" -v s="$2" 'BEGIN { printf "%.3f", ms / s }'; }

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
x0=$(cpu_ns "$xclock_pid"); xt0=$(cpu_ticks_ms "$xclock_pid")
read -r clock_ms clock_ticks clock_main _ clock_floor_ms < <(measure "$APP_PID" "$long" "$floor_pid")
x1=$(cpu_ns "$xclock_pid"); xt1=$(cpu_ticks_ms "$xclock_pid")
kill "$xclock_pid" "$floor_pid"
xclock_ms=$(awk -v n=$((x1 - x0)) 'BEGIN { printf "%.3f", n / 1e6 }')

show_player "$clock" 219 266
open_sound "$clock" "$D1_OPEN" "$dir/home/Downloads/tone.wav"
poll_until 5 client_pixel_is "$clock" "$D1_PLAY_GLYPH" "$COLOUR_PLAY_GREEN" || e2e_fail "play not enabled"
click_client "$clock" $D1_PLAY >/dev/null
wait_ms 1000
click_client "$clock" $D1_PAUSE >/dev/null
timeout 5 xdotool mousemove 1000 700
"$floor" >/dev/null 2>&1 &
floor_pid=$!
wait_for_window "Ticking Window" 10 >/dev/null
bench_writer_start "$dir/home/Downloads"
wait_ms 3000
e2e_log "sound paused, $span s, beside the ticking window"
read -r paused_ms paused_ticks paused_main paused_sound floor_paused_ms < <(measure "$APP_PID" "$span" "$floor_pid")
click_client "$clock" $D1_STOP >/dev/null
timeout 5 xdotool mousemove 1000 700
wait_ms 3000
e2e_log "sound stopped, $span s, beside the ticking window"
read -r stopped_ms stopped_ticks stopped_main stopped_sound floor_ms < <(measure "$APP_PID" "$span" "$floor_pid")
bench_writer_stop
kill "$floor_pid"

open_menu "$clock"
menu_keys x
wait_app_exit 10

table=$(
  cat <<TABLE
| state | span | CPU (exact) | share of one core | per tick | utime+stime | wake-ups a second: main thread; sound thread | goal |
|---|---|---|---|---|---|---|---|
| clock shown, no sound | $long s | $clock_ms ms | $(pct "$clock_ms" "$long") % | $(per "$clock_ms" "$long") ms | $clock_ticks ms | $clock_main; none | |
| xclock -digital -update 1, same span | $long s | $xclock_ms ms | $(pct "$xclock_ms" "$long") % | $(per "$xclock_ms" "$long") ms | $((xt1 - xt0)) ms | | |
| dc-ticking-window --clock-only (a 1 s timer), same span | $long s | $clock_floor_ms ms | $(pct "$clock_floor_ms" "$long") % | $(per "$clock_floor_ms" "$long") ms | | | |
| sound paused (design 1), its stream open and corked, a file made and removed in its folder every 20 ms | $span s | $paused_ms ms | $(pct "$paused_ms" "$span") % | | $paused_ticks ms | $paused_main; $paused_sound | < 0.1 % |
| dc-ticking-window (a 1 s and a 100 ms timer), beside the paused span | $span s | $floor_paused_ms ms | $(pct "$floor_paused_ms" "$span") % | | | | |
| sound stopped, its stream open and corked, the same writer | $span s | $stopped_ms ms | $(pct "$stopped_ms" "$span") % | | $stopped_ticks ms | $stopped_main; $stopped_sound | < 0.1 % |
| dc-ticking-window (a 1 s and a 100 ms timer), beside the stopped span | $span s | $floor_ms ms | $(pct "$floor_ms" "$span") % | | | | |
TABLE
)
bench_report "$table"
e2e_pass
