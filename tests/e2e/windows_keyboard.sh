#!/usr/bin/env bash
# The clock windows without a mouse, with real key presses: Shift+F10 and the
# Menu key open the pop-up menu at the client area's top-left corner, its
# items are chosen by their letters (Options > Player shows the player row),
# Tab then reaches the open button, and Space on it opens the file dialog.
source "$(dirname "$0")/lib.sh"
source "$(dirname "$0")/windows_lib.sh"

# key_menu ID KEY: types KEY into the clock window and waits for one menu at
# the client area's top-left.
key_menu() {
  local x y mx my
  send_keys "$1" "$2"
  poll_until 5 menu_count_is 1 || e2e_fail "$2 opened no pop-up menu"
  read -r x y _ _ < <(window_client_geometry "$1")
  read -r mx my _ _ < <(window_client_geometry "$(menu_windows | head -n 1)")
  check_eq "$mx $my" "$x $y" "$2: the menu's top-left against the client area's"
}

dir=$(e2e_make_dir)
start_chooser "$dir"
chooser=$CHOOSER
run_design1 "$chooser"
clock=$CLOCK

key_menu "$clock" shift+F10
timeout 5 xdotool key Escape || e2e_fail "xdotool could not type Escape"
poll_until 5 menu_count_is 0 || e2e_fail "Escape left the menu open"

key_menu "$clock" Menu
menu_choose o p
check_clock_state "$clock" "after Options > Player from the keyboard" 219 266 yes

# The row is shown: Tab goes to the media buttons, then the open button,
# whose Space opens the file dialog.
send_keys "$clock" Tab Tab space
files=$(wait_for_window "Open Sound File" 10)
send_keys "$files" Escape
wait_for_unmapped "$files" 5

key_menu "$clock" shift+F10
menu_choose x
wait_app_exit 60
check_eq "$APP_RC" 0 "exit code"
check_finish
