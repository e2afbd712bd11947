#!/usr/bin/env bash
# bench/startup.sh [--runs N] [--build DIR] [--write FILE]
#
# Start-up time and memory of the clock against two Qt Widgets programs, in
# one private X session (Xvfb + openbox, started through the end-to-end
# harness): a bare window of the chooser's size, and a plain Qt window with
# the chooser's widgets and pictures made the ordinary Qt way. For each
# program and run, dc-mapwatch starts the program and times exec to the
# first map of its window (the chooser for the clock, run in a folder
# holding the three read-me files so no error box comes first) and to its
# first painted frame (the window is mapped black; the content follows),
# then reads the peak resident size (VmHWM) after a second of idle, and
# closes the window as a window manager would. Runs alternate between the
# three programs, so a slow phase of the machine hits all alike; one warm-up
# run of each (font caches, page cache) is not counted.
#
# Prints a table of medians; --write FILE also writes it with the method and
# the machine as Markdown. Times are not asserted anywhere.
set -euo pipefail

runs=20
source "$(dirname "$0")/lib.sh"
bench_options startup "--runs N" "$@"
app=$DC_APP
peer=$build/bench/dc-minimal-window
widgets=$build/bench/dc-chooser-window
watch=$build/bench/dc-mapwatch
bench_needs "$app" "$peer" "$widgets" "$watch"
# The measurement needs its own X session.
bench_session $((120 + runs * 20))

work=$(mktemp -d "$DC_SESSION_DIR/startup.XXXXXX")
mkdir -p "$work/readme" "$work/config" "$work/home"
printf 'Welcome to the clock.\r\n' >"$work/readme/Intro.Txt"
printf 'Pick a design and run it.\r\n' >"$work/readme/Instruct.Txt"
printf 'Write to the author.\r\n' >"$work/readme/Contact.Txt"
export XDG_CONFIG_HOME=$work/config HOME=$work/home

# measure NAME TITLE PROGRAM: one run; appends "map_ms hwm_kb rss_kb paint_ms"
# to $work/NAME.
measure() {
  local name=$1 title=$2 line
  shift 2
  line=$("$watch" --title "$title" --cwd "$work/readme" --timeout-ms 30000 -- "$@") || {
    echo "startup: $name did not start and map its window" >&2
    exit 1
  }
  case "$line" in
    *exit=0) ;;
    *) echo "startup: $name ended badly after its close request: $line" >&2; exit 1 ;;
  esac
  echo "$line" |
    sed 's/mapped_ms=\([^ ]*\) painted_ms=\([^ ]*\) vmhwm_kb=\([^ ]*\) vmrss_kb=\([^ ]*\).*/\1 \3 \4 \2/' \
      >>"$work/$name"
}

peer_title="Minimal Window"
widgets_title="Chooser Window"
app_title="Dalvo Clock (version 1.0)"
art=$bench_top/resources/art

load=$(cut -d' ' -f1-3 /proc/loadavg)
measure warmup "$app_title" "$app"
measure warmup "$peer_title" "$peer"
measure warmup "$widgets_title" "$widgets" "$widgets_title" "$art"
: >"$work/clock" && : >"$work/peer" && : >"$work/widgets"
for ((i = 1; i <= runs; i++)); do
  measure clock "$app_title" "$app"
  measure peer "$peer_title" "$peer"
  measure widgets "$widgets_title" "$widgets" "$widgets_title" "$art"
  printf '.' >&2
done
echo >&2

# median FILE COLUMN
median() {
  awk -v c="$2" '{print $c}' "$1" | sort -g | awk '{v[NR] = $1}
    END { if (NR % 2) print v[(NR + 1) / 2]; else printf "%.3f\n", (v[NR / 2] + v[NR / 2 + 1]) / 2 }'
}
extreme() {
  awk -v c="$2" '{print $c}' "$1" | sort -g | sed -n "$3"
}

mib() { awk -v k="$1" 'BEGIN { printf "%.1f", k / 1024 }'; }
# row FILE NAME: a program's medians and ranges.
row() {
  printf '| %s | %.1f ms (%.1f – %.1f) | %.1f ms (%.1f – %.1f) | %s MiB | %s MiB |\n' "$2" \
    "$(median "$1" 4)" "$(extreme "$1" 4 1p)" "$(extreme "$1" 4 '$p')" \
    "$(median "$1" 1)" "$(extreme "$1" 1 1p)" "$(extreme "$1" 1 '$p')" \
    "$(mib "$(median "$1" 2)")" "$(mib "$(median "$1" 3)")"
}
c_paint=$(median "$work/clock" 4) p_paint=$(median "$work/peer" 4) w_paint=$(median "$work/widgets" 4)
c_map=$(median "$work/clock" 1) p_map=$(median "$work/peer" 1) w_map=$(median "$work/widgets" 1)
c_hwm=$(median "$work/clock" 2) p_hwm=$(median "$work/peer" 2) w_hwm=$(median "$work/widgets" 2)

table=$(
  cat <<EOF
| program | exec to first painted frame, median (min – max) | exec to first map, median (min – max) | peak resident (VmHWM), median | resident at idle (VmRSS), median |
|---|---|---|---|---|
$(row "$work/clock" "dalvo-clock (chooser)")
$(row "$work/widgets" "plain Qt window with the chooser's widgets and pictures")
$(row "$work/peer" "bare Qt Widgets window")
| ratio clock / widgets window | $(ratio "$c_paint" "$w_paint") | $(ratio "$c_map" "$w_map") | $(ratio "$c_hwm" "$w_hwm") | |
| ratio clock / bare window | $(ratio "$c_paint" "$p_paint") | $(ratio "$c_map" "$p_map") | $(ratio "$c_hwm" "$p_hwm") | |
EOF
)
echo "$table"

[ -n "$write" ] || exit 0

build_type=$(sed -n 's/^CMAKE_BUILD_TYPE:[A-Z]*=//p' "$build/CMakeCache.txt" 2>/dev/null)
cpu=$(sed -n 's/^model name[[:space:]]*: //p' /proc/cpuinfo | head -n 1)
qt=$(dpkg-query -W -f='${Version}' libqt6widgets6 2>/dev/null || echo unknown)
cat >"$write" <<EOF
# Performance

## Start-up

Time from exec to the first painted frame of the first window and to its
map, and memory after a second at idle, for the clock (its chooser), a
plain Qt 6 Widgets window with the chooser's widgets and pictures made the
ordinary Qt way (\`bench/peer/chooser_window.cpp\`) and a bare window of the
chooser's client size (\`bench/peer/minimal_window.cpp\`), the peers built
with the same flags. $runs runs of each, alternating, after one warm-up run
of each that is not counted.

$table

Measured $(date -u +%Y-%m-%d) on $cpu ($(nproc) cores), $(uname -sr), Qt $qt,
build type ${build_type:-none}, under Xvfb 1024x768x24 with openbox; load
average ${load} when the runs began.

How it is measured: \`dc-mapwatch\` (\`bench/mapwatch.cpp\`) selects
SubstructureNotify on the root window and on every new top-level window
(openbox's frames), takes the time just before it forks the program, and
stops the clock when the window with the given title and all its ancestors
are mapped, that is when the window becomes viewable (openbox maps the
frame's decorations, the frame and the client one after the other; the
last of these maps ends the map time). From the map on it reads the
window back at each of its damage events (XDamage) and every 2 ms, and the
first image with a pixel other than black ends the painted time: a window
is mapped black and its content follows. It then leaves the
program idle for 1 s, reads VmHWM and VmRSS from /proc/PID/status, and closes
the window with WM_DELETE_WINDOW; the clock must end with exit code 0. The
clock runs in a folder that holds the three read-me files, so no error box
comes before the chooser, with a fresh XDG_CONFIG_HOME and HOME.

Command:

    cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=${build_type:-RelWithDebInfo}
    cmake --build build
    bench/startup.sh --build build --runs $runs --write docs/perf.md
EOF
echo "startup: wrote $write" >&2
