#!/usr/bin/env bash
# The desktop asks, the player answers: while a stream of the phone role
# plays, PulseAudio as Debian configures it (module-role-cork) asks music
# streams to pause, and the player pauses as its pause button would (the
# buttons and the desktop's media controls show it paused); when the call
# ends the server asks it to go on, and it plays on from there. A press of a
# button meanwhile is the user's word: stopped during the call, it stays
# stopped after it.
source "$(dirname "$0")/sound_lib.sh"

need_command playerctl playerctl
timeout 5 pactl list short modules | grep -q module-role-cork ||
  e2e_fail "the sound server does not cork music for a call (no module-role-cork)"

dir=$(e2e_make_dir)
make_tone "$dir/work/music.wav" 30 440
make_tone "$dir/work/call.wav" 1 660
start_clock "$dir" 1
clock=$CLOCK
PLAYERCTL_LOG=$dir/playerctl.log
poll_until 10 player_listed || e2e_fail "playerctl does not list dalvoclock.design1"
position_ms() { pc position | awk '{ printf "%d\n", $1 * 1000 + 0.5 }'; }

show_player "$clock" 219 266
open_ready "$clock" "$dir/work/music.wav"

# call: a stream of the phone role, played to its end in the background.
call() {
  paplay --property=media.role=phone "$dir/work/call.wav" &
  call_pid=$!
}

# --- paused for the call, and on again after it ----------------------------------
click_client "$clock" $D1_PLAY >/dev/null
poll_until 5 status_is Playing || e2e_fail "not playing after play: $(pc status)"
call
poll_until 5 status_is Paused || e2e_fail "the player did not pause for the call: $(pc status)"
# Paused as by its button: play is offered again.
poll_until 5 play_enabled "$clock" || e2e_fail "play is not enabled while paused for the call"
held=$(position_ms)
wait "$call_pid" || e2e_fail "paplay failed"
poll_until 5 status_is Playing || e2e_fail "the player did not go on after the call: $(pc status)"
poll_until 5 play_disabled "$clock" || e2e_fail "play is still enabled after the call"
# From where it was paused, not from the start.
after=$(position_ms)
assert_float "$after" ">=" "$held" "position after the call against the position paused at"

# --- the user's stop during the call stands ----------------------------------------
call
poll_until 5 status_is Paused || e2e_fail "the player did not pause for the second call: $(pc status)"
click_client "$clock" $D1_STOP >/dev/null
poll_until 5 status_is Stopped || e2e_fail "not stopped after stop during the call: $(pc status)"
wait "$call_pid" || e2e_fail "paplay failed"
# The server's word to go on comes as the call ends; it must not start the sound.
if poll_until 2 status_is Playing; then
  e2e_fail "the player played again after the call, though stopped during it"
fi
assert_eq "$(pc status)" Stopped "status after the call that was stopped through"

exit_from_menu "$clock"
e2e_pass
