#!/usr/bin/env bash
# What the window manager learns of each window: its icon name is its title
# (never empty), and its icon comes in every size the artwork has, 16 to 256
# pixels. Checked on the error box, the chooser, the read-me window, a clock
# window, the About box and the file dialog.
source "$(dirname "$0")/sound_lib.sh"
source "$(dirname "$0")/windows_lib.sh"

# icon_name ID: _NET_WM_ICON_NAME, empty when it is empty or not set.
icon_name() {
  timeout 5 xprop -id "$1" _NET_WM_ICON_NAME 2>/dev/null | sed -n 's/^[^=]*= "\(.*\)"$/\1/p'
}
# icon_sizes ID: the sizes in _NET_WM_ICON, "16x16 32x32 ...". xprop reads
# only the first part of a long property unless -len says more.
icon_sizes() {
  timeout 10 xprop -len 100000000 -id "$1" _NET_WM_ICON 2>/dev/null | sed -n 's/.*Icon (\([0-9]*\) x \([0-9]*\)).*/\1x\2/p' |
    sort -t x -n -u | tr '\n' ' ' | sed 's/ $//'
}
check_window() {
  local id=$1 title=$2
  check_eq "$(icon_name "$id")" "$title" "icon name of '$title'"
  check_eq "$(icon_sizes "$id")" "16x16 32x32 48x48 64x64 128x128 256x256" "icon sizes of '$title'"
}

# No read-me files: the error box comes first.
dir=$(e2e_make_dir)
start_app "$dir"
box=$(wait_for_window "Dalvo Clock" 30)
check_window "$box" "Dalvo Clock"
send_keys "$box" Return
chooser=$(wait_for_window "Dalvo Clock (version 1.0)" 10)
check_window "$chooser" "Dalvo Clock (version 1.0)"
send_keys "$chooser" alt+h
readme=$(wait_for_window "Read Me" 10)
check_window "$readme" "Read Me"
dismiss_box "$readme"
run_design1 "$chooser"
clock=$CLOCK
check_window "$clock" "Dalvo Clock v1.0"
clock_menu "$clock" h a
about=$(wait_for_window "About" 10)
check_window "$about" "About"
dismiss_box "$about"
show_player "$clock" 219 266
click_client "$clock" $D1_OPEN >/dev/null
dialog=$(wait_for_window "Open Sound File" 10)
check_window "$dialog" "Open Sound File"
send_keys "$dialog" Escape
wait_for_unmapped "$dialog" 10
clock_menu "$clock" x
wait_app_exit 60
assert_eq "$APP_RC" 0 "exit code after Exit"
check_finish
