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
start_player "$dir"

click_client "$clock" $D1_OPEN >/dev/null
dialog=$(wait_for_window "Open Sound File" 10)
activate_window "$dialog" 5
timeout 5 xdotool key Escape || e2e_fail "could not cancel the dialog"
wait_for_unmapped "$dialog" 10

open_sound "$clock" "$D1_OPEN" "$dir/work/Notes.txt"
box=$(wait_for_window "Dalvo Clock" 10)
dismiss_box "$box"

# The sound plays on the session's server, which is heard, so the
# connection the cookie is for was made.
play_recorded "$clock" "$dir/work/Tone.wav" "$dir/rec.wav"
sound_trim "$dir/rec.wav" "$dir/heard.wav"
assert_float "$(sound_rms "$dir/heard.wav")" ">" 0.3 "RMS of the sound heard"

exit_from_menu "$clock"

assert_folder_empty "$dir/config" "what the program left in its configuration folder"
assert_folder_empty "$dir/home" "what the program left in its home folder"
e2e_pass
