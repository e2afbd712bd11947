#!/usr/bin/env bash
# A box shown while no window of the program is on the screen is the
# program's only window: it keeps its own task-list entry, and belongs to no
# window of the program. That is the start-up error box (a read-me file is
# missing) and the last-resort box of a start-up that fails before the first
# window shows. A last-resort box shown while a window of the program is on
# the screen belongs to it, as the standard error box does: a dialog
# transient for it, out of the task list, and above it after a click on it.
source "$(dirname "$0")/lib.sh"
source "$(dirname "$0")/windows_lib.sh"

[ -x "${DC_FAILED_START:-}" ] || e2e_fail "DC_FAILED_START does not name the failing program (got '${DC_FAILED_START:-}')"

# managed_windows: the windows the window manager manages (decimal ids).
managed_windows() {
  timeout 5 xprop -root _NET_CLIENT_LIST 2>/dev/null | sed -n 's/.*# *//p' | tr -d ',' | tr ' ' '\n' |
    while read -r w; do [ -n "$w" ] && echo $((w)); done
}

# check_own_window ID WHAT: the box is a window of its own: managed, in the
# task list, and transient for no window the window manager shows (Qt makes
# a dialog without a parent transient for its hidden group leader, which
# window managers and task lists take as "no parent").
check_own_window() {
  local t
  e2e_log "$2: type $(window_type "$1"), transient for '$(transient_for "$1")', skips the task list: $(skips_taskbar "$1")"
  managed_windows | grep -qx "$1" || check_fail "$2: not managed by the window manager"
  check_eq "$(skips_taskbar "$1")" no "$2: in the task list"
  t=$(transient_for "$1")
  if [ -n "$t" ] && managed_windows | grep -qx "$t"; then
    check_fail "$2: transient for the shown window $t ($(window_title "$t"))"
  fi
}

# The program's start-up error box: no read-me files, so the first thing
# on the screen is the box for Intro.Txt.
dir=$(e2e_make_dir)
start_app "$dir"
box=$(wait_for_window "Dalvo Clock" 30)
check_own_window "$box" "start-up error box"
check_eq "$(find_windows "Dalvo Clock (version 1.0)")" "" "a chooser beside the start-up error box"
send_keys "$box" Return
chooser=$(wait_for_window "Dalvo Clock (version 1.0)" 10)
send_keys "$chooser" alt+x
wait_app_exit 60
check_eq "$APP_RC" 0 "the program's exit code"

# A start-up that fails before any window is shown.
start_app_with() {
  APP_LOG="$dir/$1.log"
  (cd "$dir/work" && exec env XDG_CONFIG_HOME="$dir/config" HOME="$dir/home" "$DC_FAILED_START" "$1") >"$APP_LOG" 2>&1 &
  APP_PID=$!
}
start_app_with none
box=$(wait_for_window "Application Error" 30)
check_own_window "$box" "last-resort box with no window shown"
send_keys "$box" Return
wait_app_exit 60
check_eq "$APP_RC" 1 "exit code of the failed start-up"
grep -q "EComponentError" "$APP_LOG" || check_fail "the failed start-up printed no last-resort text: $(cat "$APP_LOG")"

# A start-up that fails while its first window is on the screen.
start_app_with shown
box=$(wait_for_window "Application Error" 30)
window=$(wait_for_window "Failed Start" 10)
e2e_log "last-resort box with a window shown: type $(window_type "$box"), transient for '$(transient_for "$box")' (the window: $window), skips the task list: $(skips_taskbar "$box")"
check_eq "$(window_type "$box")" DIALOG "last-resort box with a window shown: window type"
check_eq "$(transient_for "$box")" "$window" "last-resort box with a window shown: transient for the window"
check_eq "$(skips_taskbar "$box")" yes "last-resort box with a window shown: left out of the task list"
read -r x y w h < <(window_client_geometry "$window") || e2e_fail "the window has no geometry"
timeout 5 xdotool mousemove $((x + 10)) $((y + h - 10)) click 1 || e2e_fail "xdotool could not click"
poll_until 5 is_top_and_active "$box" ||
  check_fail "after a click on the window the top window is $(top_window), the active one $(timeout 5 xdotool getactivewindow), not the box $box"
send_keys "$box" Return
wait_app_exit 60
check_eq "$APP_RC" 1 "exit code of the failed start-up"
check_finish
