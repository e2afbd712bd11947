#!/usr/bin/env bash
# The gauge's tooltip while a sound plays: resting the pointer on the gauge
# shows the file's name with the time played and the length, and the time
# played goes on while the tooltip stays up.
source "$(dirname "$0")/sound_lib.sh"

dir=$(e2e_make_dir)
make_tone "$dir/work/tone.wav" 30 440
start_player "$dir" "$dir/work/tone.wav"
click_client "$clock" $D1_PLAY >/dev/null
read -r ax ay < <(client_point "$clock" 172 248)
timeout 5 xdotool mousemove "$ax" "$ay" >/dev/null
timeout 5 xdotool mousemove "$((ax + 1))" "$ay" >/dev/null

# Qt's tooltip is a window of its own without a title.
TIP=''
tip_is_mapped() {
  local w
  for w in $(timeout 5 xdotool search --onlyvisible --classname 'dalvo-clock' 2>/dev/null); do
    [ "$w" = "$clock" ] && continue
    if timeout 5 xwininfo -id "$w" 2>/dev/null | grep -q 'Override Redirect State: yes'; then
      TIP=$w
      return 0
    fi
  done
  return 1
}
poll_until 10 tip_is_mapped || e2e_fail "no tooltip came up over the gauge"
wait_for_text "$TIP" 30 "the tooltip does not name tone.wav" -F "tone.wav"
wait_for_text "$TIP" 30 "the tooltip does not show the time played and the length 0:30" -E '[0-9]:[0-9][0-9] */ ?0:30'
first=$(printf '%s' "$WINDOW_TEXT" | tr '\n' ' ')
e2e_log "the tooltip reads: $first"
# played TEXT: the time played the tooltip shows, in seconds.
played() {
  printf '%s\n' "$1" | sed -n 's/.*\([0-9]\):\([0-9][0-9]\) *\/.*/\1 \2/p' | awk '{ print $1 * 60 + $2 }'
}
start=$(played "$first")
[ -n "$start" ] || e2e_fail "no time played in '$first'"
# The time played moves on while the tooltip stays up: the tooltip is read
# until it shows a later second, and is there at each reading.
tip_moved_on() {
  tip_is_mapped || e2e_fail "the tooltip went away while the pointer rested"
  local now
  now=$(played "$(window_text "$TIP" | tr '\n' ' ')")
  [ -n "$now" ] && [ "$now" -gt "$start" ]
}
poll_until 20 tip_moved_on || e2e_fail "the tooltip's time played stayed at $start s while the sound played"

exit_from_menu "$clock"
e2e_pass
