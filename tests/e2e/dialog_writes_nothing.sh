#!/usr/bin/env bash
# The open dialog cancelled once, confirmed with a file that no device plays,
# then with a WAV that is played to its end, leaves the program's
# configuration and home folders as empty as they were at the start: neither
# Qt's file-dialog history nor the sound server library's cookie is written
# there, nor anything else.
source "$(dirname "$0")/sound_lib.sh"

dir=$(e2e_make_dir)
printf 'not a sound\n' >"$dir/work/Notes.txt"
make_tone "$dir/work/Tone.wav" 1 440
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

# The sound plays on the session's server, which is heard, so the
# connection the cookie is for was made.
open_sound "$clock" "$D1_OPEN" "$dir/work/Tone.wav"
poll_until 5 client_pixel_is "$clock" "$D1_PLAY_GLYPH" "$COLOUR_PLAY_GREEN" ||
  e2e_fail "play is not enabled after the open"
record_start_timed "$dir/rec.wav"
click_client "$clock" $D1_PLAY >/dev/null
poll_until 10 client_pixel_is_not "$clock" "$D1_PLAY_GLYPH" "$COLOUR_PLAY_GREEN" ||
  e2e_fail "play stayed enabled while the sound played"
poll_until 10 client_pixel_is "$clock" "$D1_PLAY_GLYPH" "$COLOUR_PLAY_GREEN" ||
  e2e_fail "play was not enabled again at the end of the sound"
record_stop
sound_trim "$dir/rec.wav" "$dir/heard.wav"
assert_float "$(sound_rms "$dir/heard.wav")" ">" 0.3 "RMS of the sound heard"

open_menu "$clock"
menu_keys x
wait_app_exit 60
assert_eq "$APP_RC" 0 "exit code"

left=$(cd "$dir/config" && find . -mindepth 1 | sort | tr '\n' ' ')
assert_eq "$left" "" "what the program left in its configuration folder"
left=$(cd "$dir/home" && find . -mindepth 1 | sort | tr '\n' ' ')
assert_eq "$left" "" "what the program left in its home folder"
e2e_pass
