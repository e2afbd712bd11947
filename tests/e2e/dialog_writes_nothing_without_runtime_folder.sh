#!/usr/bin/env bash
# Started where the environment names neither a runtime folder nor a sound
# server, the program asked to open a WAV finds no sound output and says so;
# its configuration folder stays empty all the same: the sound server library
# makes no runtime link there.
source "$(dirname "$0")/sound_lib.sh"

dir=$(e2e_make_dir)
make_tone "$dir/work/Tone.wav" 1 440
# The session's own tools (the window lookups) need none of these.
unset XDG_RUNTIME_DIR PULSE_RUNTIME_PATH PULSE_SERVER
start_player "$dir"

open_sound "$clock" "$D1_OPEN" "$dir/work/Tone.wav"
box=$(wait_for_window "Dalvo Clock" 10)
wait_for_text "$box" 30 "the box does not say that there is no sound output" -iE "sound (output|server)"
e2e_log "the box reads: $(printf '%s' "$WINDOW_TEXT" | tr '\n' ' ')"
dismiss_box "$box"

exit_from_menu "$clock"

assert_folder_empty "$dir/config" "what the program left in its configuration folder"
e2e_pass
