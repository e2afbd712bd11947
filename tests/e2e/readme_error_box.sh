#!/usr/bin/env bash
# Started in a folder without the read-me files, the program shows the
# standard error box for the first missing one before the chooser; once the
# box is dismissed the chooser comes up and the program works as usual.
source "$(dirname "$0")/lib.sh"

dir=$(e2e_make_dir)
start_app "$dir"

box=$(wait_for_window "Dalvo Clock" 30)
assert_eq "$(find_windows "Dalvo Clock (version 1.0)")" "" "chooser mapped while the error box is open"

# The box's text, with the full stop that the error box always adds.
wait_for_text "$box" 30 "the box does not say 'Cannot open file Intro.Txt.'" -F "Cannot open file Intro.Txt."

# One box only, for the first file that is missing: the read-me window stops
# loading at the first failure, so no box names Instruct.Txt or Contact.Txt.
send_keys "$box" Return
chooser=$(wait_for_window "Dalvo Clock (version 1.0)" 10)
wait_for_unmapped "$box" 5
assert_eq "$(find_windows "Dalvo Clock")" "" "another error box after the first"

# The program goes on normally: closing the chooser ends it with code 0.
send_keys "$chooser" alt+F4
wait_app_exit 60
assert_eq "$APP_RC" 0 "exit code after closing the chooser"
e2e_pass
