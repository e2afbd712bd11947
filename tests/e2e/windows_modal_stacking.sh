#!/usr/bin/env bash
# Modal windows belong to the window that was active when they opened: the
# read-me window shown by the chooser's Help, the About box shown from a
# clock window, the file dialog and the error box are dialogs (window type, transient for
# their owner, out of the task list). A click on the window they disable
# leaves them on top and makes them the active window. The read-me window
# shown modelessly from the About box is a normal window of its own.
source "$(dirname "$0")/lib.sh"
source "$(dirname "$0")/windows_lib.sh"

# check_dialog_of ID OWNER WHAT: the window is a dialog of OWNER and out of
# the task list.
check_dialog_of() {
  check_eq "$(window_type "$1")" DIALOG "$3: window type"
  check_eq "$(transient_for "$1")" "$2" "$3: transient for its owner"
  check_eq "$(skips_taskbar "$1")" yes "$3: left out of the task list"
}

# click_disabled OWNER DIALOG WHAT: a click on the middle of the disabled
# OWNER leaves DIALOG the top and active window.
click_disabled() {
  local x y w h
  read -r x y w h < <(window_client_geometry "$1") || e2e_fail "window $1 has no geometry"
  # A point of the owner the dialog does not cover.
  local px=$((x + 10)) py=$((y + h - 10))
  timeout 5 xdotool mousemove "$px" "$py" click 1 || e2e_fail "xdotool could not click"
  if ! poll_until 5 is_top_and_active "$2"; then
    check_fail "$3: after a click on the disabled window the top window is $(top_window), the active one $(timeout 5 xdotool getactivewindow), not $2"
  fi
}

dir=$(e2e_make_dir)
start_chooser "$dir"
chooser=$CHOOSER
check_eq "$(window_type "$chooser")" NORMAL "chooser: window type"
check_eq "$(skips_taskbar "$chooser")" no "chooser: in the task list"

# Help: the read-me window is a dialog of the chooser while it is modal.
send_keys "$chooser" alt+h
readme=$(wait_for_window "Read Me" 10)
check_dialog_of "$readme" "$chooser" "read-me window shown by Help"
click_disabled "$chooser" "$readme" "read-me window shown by Help"
dismiss_box "$readme"

# Run design 1 and open the About box from its menu.
run_design1 "$chooser"
clock=$CLOCK

# The file dialog of the player row is a dialog of the clock window.
clock_menu "$clock" o p
read -r x y _ _ < <(window_client_geometry "$clock")
timeout 5 xdotool mousemove $((x + 104)) $((y + 248)) click 1 || e2e_fail "xdotool could not click"
files=$(wait_for_window "Open Sound File" 10)
check_dialog_of "$files" "$clock" "file dialog"
send_keys "$files" Escape
wait_for_unmapped "$files" 5

clock_menu "$clock" h a
about=$(wait_for_window "About" 10)
check_dialog_of "$about" "$clock" "About box"
click_disabled "$clock" "$about" "About box"

# The About box's Read Me shows the read-me window modelessly: a normal
# window with its own task-list entry, no longer the chooser's dialog.
send_keys "$about" alt+r
readme=$(wait_for_window "Read Me" 10)
check_eq "$(window_type "$readme")" NORMAL "read-me window shown modelessly: window type"
check_eq "$(transient_for "$readme")" "" "read-me window shown modelessly: transient for"
check_eq "$(skips_taskbar "$readme")" no "read-me window shown modelessly: in the task list"
send_keys "$about" alt+o
wait_for_unmapped "$about" 5

# Help in the chooser while the read-me window is open gives the error box,
# a dialog of the chooser.
clock_menu "$clock" m
wait_for_window "Dalvo Clock (version 1.0)" 10 >/dev/null
send_keys "$chooser" alt+h
box=$(wait_for_window "Dalvo Clock" 10)
check_dialog_of "$box" "$chooser" "error box"
click_disabled "$chooser" "$box" "error box"
dismiss_box "$box"

send_keys "$chooser" alt+x
wait_app_exit 60
check_eq "$APP_RC" 0 "exit code"
check_finish
