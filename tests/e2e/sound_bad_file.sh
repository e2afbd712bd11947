#!/usr/bin/env bash
# A file named .wav that holds random bytes: the error box titled with the
# program's name says the file is damaged or not a sound; Enter dismisses it,
# the player's buttons stay disabled and the program goes on working.
source "$(dirname "$0")/sound_lib.sh"

dir=$(e2e_make_dir)
head -c 4096 /dev/urandom >"$dir/work/x.wav"
start_player "$dir"
open_sound "$clock" "$D1_OPEN" "$dir/work/x.wav"

box=$(wait_for_window "Dalvo Clock" 10)
# The message names the file and why it cannot be played; its exact words
# are the multimedia layer's, the file name and a sound-related cause are
# what the user needs.
wait_for_text "$box" 30 "the box does not name x.wav" -F "x.wav"
e2e_log "the box reads: $(printf '%s' "$WINDOW_TEXT" | tr '\n' ' ')"
wait_for_text "$box" 30 "the box names no cause" -iE "not a sound file|damaged"
dismiss_box "$box"

# Nothing is open: play stays disabled, the gauge at 0%, and nothing sounds.
assert_eq "$(find_windows "Dalvo Clock v1.0")" "$clock" "the clock window after the box"
read -r px py <<<"$D1_PLAY_GLYPH"
[ "$(client_pixel "$clock" "$px" "$py")" != "$COLOUR_PLAY_GREEN" ] || e2e_fail "play is enabled with no sound open"
assert_eq "$(gauge_text "$clock" "$D1_GAUGE")" 0 "gauge after the failed open"

# The player still works: a real sound opens and plays after the failure.
make_tone "$dir/work/tone.wav" 1 440
open_ready "$clock" "$dir/work/tone.wav"
assert_eq "$(find_windows "Dalvo Clock")" "" "an error box for the good file"

exit_from_menu "$clock"
e2e_pass
