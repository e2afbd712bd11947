#!/usr/bin/env bash
# The gauge's tooltip while a sound plays: resting the pointer on the gauge
# shows the file's name with the time played and the length, and the time
# played goes on while the tooltip stays up.
source "$(dirname "$0")/sound_lib.sh"

dir=$(e2e_make_dir)
make_tone "$dir/work/tone.wav" 30 440
start_clock "$dir" 1
clock=$CLOCK
show_player "$clock" 219 266
open_sound "$clock" "$D1_OPEN" "$dir/work/tone.wav"
poll_until 5 client_pixel_is "$clock" "$D1_PLAY_GLYPH" "$COLOUR_PLAY_GREEN" || e2e_fail "play is not enabled after the open"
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
first=$(window_text "$TIP" | tr '\n' ' ')
e2e_log "the tooltip reads: $first"
printf '%s' "$first" | grep -qF "tone.wav" || e2e_fail "the tooltip does not name tone.wav"
printf '%s' "$first" | grep -qE '/ ?0:30' || e2e_fail "the tooltip does not show the length 0:30"
sleep 2
tip_is_mapped || e2e_fail "the tooltip went away while the pointer rested"
second=$(window_text "$TIP" | tr '\n' ' ')
e2e_log "two seconds later: $second"
played() { printf '%s\n' "$1" | sed -n 's/.*\([0-9]\):\([0-9][0-9]\) *\/.*/\1 \2/p'; }
read -r m1 s1 < <(played "$first") || e2e_fail "no time played in '$first'"
read -r m2 s2 < <(played "$second") || e2e_fail "no time played in '$second'"
assert_float "$(((10#$m2 * 60 + 10#$s2) - (10#$m1 * 60 + 10#$s1)))" ">=" 1 "seconds the tooltip moved on"

open_menu "$clock"
menu_keys x
wait_app_exit 10
assert_eq "$APP_RC" 0 "exit code"
e2e_pass
