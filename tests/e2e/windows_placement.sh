#!/usr/bin/env bash
# Where the windows land on the real desktop, measured by their frames on
# the screen: the About box centred on its first showing and at its kept
# place after that (also after the user moved it), the open dialog at one
# place each time it shows, and the clock window keeping its place when its
# title bar goes and comes back while the window manager is held (stopped)
# across the toggle, so that it answers all of the program's requests at
# once when it goes on.
source "$(dirname "$0")/sound_lib.sh"
source "$(dirname "$0")/windows_lib.sh"

dir=$(e2e_make_dir)
start_clock "$dir" 1
clock=$CLOCK
wait_for_unmapped "$CHOOSER" 5
check_place "$clock" "after start-up" outer 224 101

# frame_at ID X Y: the frame's outer top-left is exactly X, Y.
frame_at() {
  top_left_is "$1" outer "$2" "$3" 0
}

# expect_frame ID WHAT X Y: waits up to 5 s for the frame to be at X, Y.
expect_frame() {
  poll_until 5 frame_at "$1" "$3" "$4" && return 0
  check_fail "$2: the frame is at $(window_outer_geometry "$1"), expected its top-left at $3,$4"
}

# The About box's designed outer size is 306 x 240 (its client area, 298 x
# 213, and the component layer's dialog frame, 8 wider and 27 taller); the
# centring formula puts that at ((1024 - 306) div 2, (768 - 240) div 2).
# The frame openbox draws is a little smaller, and it is its top-left that
# sits at the place.
about_shown() {
  clock_menu "$clock" h a
  ABOUT=$(wait_for_window "About" 10)
}
about_closed() {
  dismiss_box "$ABOUT"
}
about_shown
expect_frame "$ABOUT" "the About box, first shown" 359 264
about_closed
about_shown
expect_frame "$ABOUT" "the About box, shown again" 359 264
# Moved by someone else (a window mover asking openbox, as a drag of its
# title bar would), it comes back where it was left.
read -r ax ay _ _ < <(window_client_geometry "$ABOUT")
timeout 5 xdotool windowmove "$ABOUT" $((ax + 40)) $((ay + 30)) || e2e_fail "could not move the About box"
poll_until 5 eval '! frame_at "$ABOUT" 359 264' ||
  e2e_fail "the About box did not move: $(window_outer_geometry "$ABOUT")"
read -r mx my _ _ < <(window_outer_geometry "$ABOUT")
e2e_log "the About box was moved to $mx,$my"
about_closed
about_shown
expect_frame "$ABOUT" "the About box, shown after it was moved" "$mx" "$my"
about_closed

# The open dialog shows at one place every time.
show_player "$clock" 219 266
click_client "$clock" $D1_OPEN >/dev/null
dialog=$(wait_for_window "Open Sound File" 10)
# Its place is the program's: wait until the window manager has framed it.
poll_until 5 window_has_title_bar "$dialog" || e2e_fail "the open dialog got no frame"
read -r dx dy _ _ < <(window_outer_geometry "$dialog")
e2e_log "open dialog first shown at $dx,$dy"
activate_window "$dialog" 5
timeout 5 xdotool key Escape || e2e_fail "could not cancel the dialog"
wait_for_unmapped "$dialog" 10
click_client "$clock" $D1_OPEN >/dev/null
dialog=$(wait_for_window "Open Sound File" 10)
expect_frame "$dialog" "the open dialog, shown again" "$dx" "$dy"
activate_window "$dialog" 5
timeout 5 xdotool key Escape || e2e_fail "could not cancel the dialog"
wait_for_unmapped "$dialog" 10

# The title bar toggled while openbox is stopped: the program hides the
# window, maps it again and sizes it with openbox holding every request,
# which it then handles in one go.
# This session's openbox names itself on the root window.
openbox_pid=$(timeout 5 xprop -root _OPENBOX_PID | sed -n 's/.*= *//p')
[ -n "$openbox_pid" ] || e2e_fail "openbox did not name its process"
held_toggle() {
  local label=$1 w=$2 h=$3 title=$4
  open_clock_menu "$clock"
  kill -STOP "$openbox_pid"
  timeout 5 xdotool key o t || { kill -CONT "$openbox_pid"; e2e_fail "could not choose Title Bar"; }
  # The window is withdrawn before it is mapped again; openbox maps it.
  poll_until 5 window_is_unmapped "$clock" || { kill -CONT "$openbox_pid"; e2e_fail "$label: the window was not withdrawn"; }
  kill -CONT "$openbox_pid"
  check_clock_state "$clock" "$label" "$w" "$h" "$title"
  check_place "$clock" "$label" outer 224 101
}
held_toggle "title bar off, openbox held" 221 266 no
held_toggle "title bar on, openbox held" 219 266 yes

clock_menu "$clock" x
wait_app_exit 60
check_eq "$APP_RC" 0 "exit code after Exit"
check_finish
