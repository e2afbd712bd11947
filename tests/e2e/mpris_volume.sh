#!/usr/bin/env bash
# The player's MPRIS Volume is its stream's volume on the sound server: a
# write through playerctl sets the stream's volume as the mixer (pactl)
# shows it, a change in the mixer is what Volume reads and is announced
# with PropertiesChanged, and the level holds for the next play, which the
# player begins on a new stream.
source "$(dirname "$0")/sound_lib.sh"

need_players_on_bus

dir=$(e2e_make_dir)
make_tone "$dir/work/tone.wav" 4 440
start_clock "$dir" 1
clock=$CLOCK
PLAYERCTL_LOG=$dir/playerctl.log
poll_until 10 player_listed || e2e_fail "playerctl does not list dalvoclock.design1"

# The clock's stream on the server, and its volume in percent as pactl shows it.
stream_index() {
  timeout 5 pactl list sink-inputs 2>/dev/null | awk '
    /^Sink Input #/ { idx = substr($3, 2) }
    /application.name = "Dalvo Clock"/ { print idx; exit }'
}
stream_percent() {
  timeout 5 pactl list sink-inputs 2>/dev/null | awk -v want="$(stream_index)" '
    /^Sink Input #/ { idx = substr($3, 2) }
    idx == want && /^[[:space:]]*Volume:/ { match($0, /[0-9]+%/); print substr($0, RSTART, RLENGTH - 1); exit }'
}
stream_is_at() { [ "$(stream_percent)" = "$1" ]; }
# volume_is LEVEL: Volume reads LEVEL (playerctl prints six places).
volume_is() { pc volume | awk -v want="$1" '{ d = $1 - want; exit !(d < 0.005 && d > -0.005) }'; }

show_player "$clock" 219 266
open_ready "$clock" "$dir/work/tone.wav"
poll_until 5 eval '[ -n "$(stream_index)" ]' || e2e_fail "the clock has no stream on the server"
start_level=$(stream_percent)
e2e_log "the stream starts at $start_level% in the mixer; Volume reads $(pc volume)"
volume_is "$(awk -v p="$start_level" 'BEGIN { print p / 100 }')" ||
  e2e_fail "Volume reads $(pc volume) where the mixer shows $start_level%"

# Volume as the bus announces it, one value a line.
timeout 60 playerctl -p dalvoclock.design1 --follow volume >"$dir/follow" 2>/dev/null &
follow_pid=$!

# A write from the desktop sets the stream's volume.
pc volume 0.5 || e2e_fail "playerctl volume 0.5 failed"
poll_until 5 stream_is_at 50 || e2e_fail "the stream is at $(stream_percent)% after Volume 0.5, not 50%"
poll_until 5 volume_is 0.5 || e2e_fail "Volume reads $(pc volume) after it was set to 0.5"

# A change in the mixer while the sound plays: Volume reads it, the bus announces it.
press_play "$clock" >/dev/null
timeout 5 pactl set-sink-input-volume "$(stream_index)" 30% || e2e_fail "pactl could not set the stream's volume"
poll_until 5 volume_is 0.3 || e2e_fail "Volume reads $(pc volume) after the mixer set 30%"
announced() { awk -v want="$1" '{ d = $1 - want; if (d < 0.005 && d > -0.005) found = 1 } END { exit !found }' "$dir/follow"; }
poll_until 5 announced 0.3 ||
  e2e_fail "no PropertiesChanged announced the mixer's 30% (followed: $(tr '\n' ' ' <"$dir/follow"))"

# Stopped and played again: the new stream keeps the level.
click_client "$clock" $D1_STOP >/dev/null
poll_until 5 play_enabled "$clock" || e2e_fail "play was not enabled after stop"
press_play "$clock" >/dev/null
poll_until 5 stream_is_at 30 || e2e_fail "the stream of the next play is at $(stream_percent)%, not 30%"
volume_is 0.3 || e2e_fail "Volume reads $(pc volume) during the next play, not 0.3"

kill "$follow_pid" 2>/dev/null || true
wait "$follow_pid" 2>/dev/null || true
exit_from_menu "$clock"
e2e_pass
