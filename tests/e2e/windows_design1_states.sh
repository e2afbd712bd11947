#!/usr/bin/env bash
# Design 1 in its four states: the menu's Options > Player and Options >
# Title Bar give the client sizes of the window's table, the title bar comes
# and goes with the whole frame, and the window keeps its place throughout.
# Also takes the pictures chooser.png, design1.png and design1-player.png.
source "$(dirname "$0")/lib.sh"
source "$(dirname "$0")/windows_lib.sh"

dir=$(e2e_make_dir)
start_chooser "$dir"
chooser=$CHOOSER
window_shot chooser.png "$chooser"

run_design1 "$chooser"
clock=$CLOCK

# After start-up: title bar shown, player row hidden, the frame's top-left
# at the window's designed place.
check_clock_state "$clock" "after start-up" 219 232 yes
check_place "$clock" "after start-up" outer 224 101
window_shot design1.png "$clock"

# Each toggle once in each direction, through all four states and back to
# the first: player on, title bar off, player off, title bar on.
toggle_clock "$clock" player 219 266 yes
window_shot design1-player.png "$clock"
toggle_clock "$clock" title 221 266 no
toggle_clock "$clock" player 221 232 no
toggle_clock "$clock" title 219 232 yes

# Back where it started: the same size and the same place as after start-up.
check_place "$clock" "after the round of toggles" outer 224 101

clock_menu "$clock" x
wait_app_exit 60
check_eq "$APP_RC" 0 "exit code after Exit"
check_finish
