#!/usr/bin/env bash
# Design 2 in its four states: the menu's Options > Player and Options >
# Title Bar give the client sizes of the window's table, the title bar comes
# and goes with the whole frame, and the window keeps its place throughout.
# Also takes the pictures design2.png and design2-player.png.
source "$(dirname "$0")/lib.sh"
source "$(dirname "$0")/windows_lib.sh"

dir=$(e2e_make_dir)
start_chooser "$dir"
chooser=$CHOOSER

# "2" moves the focus to the second design's radio button (the Run button
# that has the focus takes no text, so the plain letter is the accelerator),
# Space checks it, Alt+R runs it.
send_keys "$chooser" 2 space alt+r
clock=$(wait_for_window "Dalvo Clock v1.0" 10)
wait_for_unmapped "$chooser" 5

# After start-up: title bar shown, player column hidden, the frame's
# top-left at the window's designed place.
check_clock_state "$clock" "after start-up" 300 109 yes
check_place "$clock" "after start-up" outer 200 99
window_shot design2.png "$clock"

# Each toggle once in each direction, through all four states and back to
# the first: player on, title bar off, player off, title bar on.
toggle_clock "$clock" player 398 109 yes
window_shot design2-player.png "$clock"
toggle_clock "$clock" title 397 109 no
toggle_clock "$clock" player 299 109 no
toggle_clock "$clock" title 300 109 yes

check_place "$clock" "after the round of toggles" outer 200 99

clock_menu "$clock" x
wait_app_exit 60
check_eq "$APP_RC" 0 "exit code after Exit"
check_finish
