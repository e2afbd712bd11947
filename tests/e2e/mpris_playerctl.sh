#!/usr/bin/env bash
# The clock's player as the desktop's media controls see it, through
# playerctl on the test desktop's session bus: each player is listed once its
# window is shown, its metadata names the file opened, and play, pause,
# play-pause, a position and stop work it as its buttons do (a stopped sound
# moved elsewhere shows as paused there), with the sound
# recorded from the sink and the changes followed as the bus announces them.
source "$(dirname "$0")/sound_lib.sh"

need_players_on_bus

dir=$(e2e_make_dir)
make_tone "$dir/work/tone.wav" 6 440
start_clock "$dir" 1
clock=$CLOCK
PLAYERCTL_LOG=$dir/playerctl.log
# position_ms: playerctl's position (seconds, fractional) in milliseconds.
position_ms() { pc position | awk '{ printf "%d\n", $1 * 1000 + 0.5 }'; }

poll_until 10 player_listed || e2e_fail "playerctl does not list dalvoclock.design1: $(playerctl -l 2>&1)"
assert_eq "$(pc status)" Stopped "status with nothing open"
# Nothing to play: play changes nothing.
pc play || true
assert_eq "$(pc status)" Stopped "status after play with nothing open"

# The changes as the bus announces them, one status a line.
timeout 60 playerctl -p dalvoclock.design1 --follow status >"$dir/follow" 2>/dev/null &
follow_pid=$!

show_player "$clock" 219 266
open_ready "$clock" "$dir/work/tone.wav"
assert_eq "$(pc metadata xesam:title)" tone.wav "title"
assert_eq "$(pc metadata mpris:length)" 6000000 "length in microseconds"
pc metadata mpris:trackid | grep -q "^'\?/org/dalvoclock/DalvoClock/track/" || e2e_fail "no track id: $(pc metadata mpris:trackid)"

record_start_timed "$dir/rec.wav"
started=$(now_ms)
pc play || e2e_fail "playerctl play failed"
poll_until 5 status_is Playing || e2e_fail "not playing after play: $(pc status)"
# The play button is pressed: it is disabled while the sound plays.
poll_until 5 play_disabled "$clock" || e2e_fail "play is still enabled"
# assert_within ACTUAL LOW HIGH WHAT (integers)
assert_within() {
  [ "$1" -ge "$2" ] && [ "$1" -le "$3" ] || e2e_fail "$4: got $1, expected $2 to $3"
}
# Positions are held to the wall clock read around them: a play moves on by
# no more than the time that passed, however slowly the machine runs.
reached='' reached_at=''
position_reached() {
  reached_at=$(now_ms)
  reached=$(position_ms)
  [ "$reached" -ge "$1" ]
}
poll_until 10 position_reached 1000 || e2e_fail "the position did not reach a second: $reached ms"
pc pause || e2e_fail "playerctl pause failed"
poll_until 5 status_is Paused || e2e_fail "not paused after pause: $(pc status)"
held=$(position_ms)
held_at=$(now_ms)
assert_within "$held" "$((reached - 20))" "$((reached + held_at - reached_at + 20))" \
  "position at the pause, against $reached ms read $((held_at - reached_at)) ms before"
sleep 0.5 # the pause lasts a while, so that it shows in the recording
assert_near "$(position_ms)" "$held" 20 "position while paused"
paused_at=$(now_ms)
pc play-pause || e2e_fail "playerctl play-pause failed"
poll_until 5 status_is Playing || e2e_fail "not playing after play-pause: $(pc status)"
# To 4.5 s of 6: 1.5 s are left to hear.
setting=$(now_ms)
pc position 4.5 || e2e_fail "playerctl position failed"
moved=$(now_ms)
at=$(position_ms)
assert_within "$at" 4480 "$((4500 + $(now_ms) - setting + 20))" "position after it was set"
poll_until 5 status_is Stopped || e2e_fail "the sound did not end after the position was set"
record_stop
read -r first last total < <(sound_span "$dir/rec.wav")
[ "$first" != none ] || e2e_fail "nothing was heard"
e2e_log "play at +$((started - REC_T0)) ms, heard from +$(($(rec_ms_to_epoch "$first") - REC_T0)) ms;" \
  "position set at +$((moved - REC_T0)) ms, last sound at +$(($(rec_ms_to_epoch "$last") - REC_T0)) ms"
# The position changed between the asking and the answer: the last sound
# came 1.5 s after a moment between the two.
assert_float "$(($(rec_ms_to_epoch "$last") - setting))" ">=" 1400 "ms heard after the position was asked for"
assert_float "$(($(rec_ms_to_epoch "$last") - moved))" "<=" 1800 "ms heard after the position was set"
# Paused for about half a second and a bit: the silence shows in the sound.
heard=$(awk -v a="$first" -v b="$last" 'BEGIN { printf "%d\n", (b - a) * 1000 }')
assert_float "$heard" ">" 3000 "ms from the first sound to the last"

# Stop while playing rewinds, as the stop button does.
pc play || e2e_fail "playerctl play failed"
poll_until 5 status_is Playing || e2e_fail "not playing after the second play"
pc stop || e2e_fail "playerctl stop failed: $(tail -n 3 "$dir/playerctl.log")"
poll_until 5 status_is Stopped || e2e_fail "not stopped after stop"
assert_eq "$(position_ms)" 0 "position after stop"
assert_eq "$(gauge_text "$clock" "$D1_GAUGE")" 0 "gauge after stop"
# Moved while stopped, the sound shows as paused at its new place, where the
# next play starts: a stopped one shows at 0.
pc position 2 || e2e_fail "playerctl position failed while stopped"
poll_until 5 status_is Paused || e2e_fail "not paused where the stopped sound was moved: $(pc status)"
assert_near "$(position_ms)" 2000 20 "position of the stopped sound moved to 2 s"

kill "$follow_pid" 2>/dev/null || true
wait "$follow_pid" 2>/dev/null || true
e2e_log "announced: $(tr '\n' ' ' <"$dir/follow")"
# Each change was announced as it came.
tr '\n' ' ' <"$dir/follow" | grep -q 'Stopped Playing Paused Playing Stopped Playing Stopped' ||
  e2e_fail "the changes announced: $(tr '\n' ' ' <"$dir/follow")"

# Design 2's player joins the list once design 2 is shown; design 1's stays.
back_to_chooser "$clock"
run_design "$CHOOSER" 2
both_listed() { [ "$(timeout 10 playerctl -l 2>/dev/null | grep -c '^dalvoclock\.design[12]$')" = 2 ]; }
poll_until 10 both_listed || e2e_fail "playerctl does not list both players: $(playerctl -l 2>&1)"
assert_eq "$(timeout 10 playerctl -p dalvoclock.design2 status 2>/dev/null)" Stopped "design 2's status"

exit_from_menu "$CLOCK"
e2e_pass
