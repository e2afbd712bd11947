#!/usr/bin/env bash
# The open dialog cancelled once, then confirmed with a file that no device
# plays, leaves the program's configuration folder as empty as it was at the
# start: Qt's file-dialog history is not written there, nor anything else.
source "$(dirname "$0")/sound_lib.sh"

dir=$(e2e_make_dir)
printf 'not a sound\n' >"$dir/work/Notes.txt"
start_clock "$dir" 1
clock=$CLOCK
show_player "$clock" 219 266

click_client "$clock" $D1_OPEN >/dev/null
dialog=$(wait_for_window "Open Sound File" 10)
activate_window "$dialog" 5
timeout 5 xdotool key Escape || e2e_fail "could not cancel the dialog"
wait_for_unmapped "$dialog" 10

open_sound "$clock" "$D1_OPEN" "$dir/work/Notes.txt"
box=$(wait_for_window "Dalvo Clock" 10)
send_keys "$box" Return
wait_for_unmapped "$box" 5

open_menu "$clock"
menu_keys x
wait_app_exit 10
assert_eq "$APP_RC" 0 "exit code"

left=$(cd "$dir/config" && find . -mindepth 1 | sort | tr '\n' ' ')
assert_eq "$left" "" "what the program left in its configuration folder"
e2e_pass
