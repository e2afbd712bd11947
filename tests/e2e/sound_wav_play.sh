#!/usr/bin/env bash
# A 2 s WAV tone opened and played in design 1 comes out of the sound server
# for its whole length, no more and no less; the gauge follows it to 100%
# and play is enabled again once the sound has ended.
source "$(dirname "$0")/sound_lib.sh"

dir=$(e2e_make_dir)
make_tone "$dir/work/tone.wav" 2 440
start_clock "$dir" 1
clock=$CLOCK
show_player "$clock" 219 266

open_sound "$clock" "$D1_OPEN" "$dir/work/tone.wav"
# Opened and not yet played: play is green, the gauge empty at 0%.
poll_until 5 client_pixel_is "$clock" "$D1_PLAY_GLYPH" "$COLOUR_PLAY_GREEN" ||
  e2e_fail "play is not enabled after the open"
assert_eq "$(client_pixel "$clock" $D1_GAUGE_RIGHT)" "$COLOUR_NAVY" "gauge's right end after the open"
assert_eq "$(gauge_text "$clock" "$D1_GAUGE")" 0 "gauge after the open"

record_start_timed "$dir/rec.wav"
click_client "$clock" $D1_PLAY >/dev/null
# While the sound plays, play is disabled (its glyph a grey outline).
poll_until 10 client_pixel_is_not "$clock" "$D1_PLAY_GLYPH" "$COLOUR_PLAY_GREEN" ||
  e2e_fail "play stayed enabled while the sound played"
poll_until 10 client_pixel_is "$clock" "$D1_GAUGE_RIGHT" "$COLOUR_YELLOW" ||
  e2e_fail "the gauge's bar did not reach its right end"
poll_until 5 client_pixel_is "$clock" "$D1_PLAY_GLYPH" "$COLOUR_PLAY_GREEN" ||
  e2e_fail "play was not enabled again at the end of the sound"
record_stop
screenshot "$dir/end.png" "$clock"
assert_eq "$(gauge_text "$clock" "$D1_GAUGE")" 100 "gauge at the end of the sound"

sound_trim "$dir/rec.wav" "$dir/heard.wav"
heard=$(sound_length "$dir/heard.wav")
e2e_log "heard ${heard} s of the 2 s tone"
assert_float "$heard" ">=" 1.7 "length of the sound heard"
assert_float "$heard" "<=" 2.3 "length of the sound heard"
# The tone itself, not noise: its pitch and (nearly) its level came through.
assert_float "$(sound_rms "$dir/heard.wav")" ">" 0.3 "RMS of the sound heard"
freq=$(sound_frequency "$dir/heard.wav")
assert_float "$freq" ">" 420 "pitch heard"
assert_float "$freq" "<" 460 "pitch heard"

# The program still answers: Exit from the menu ends it with code 0.
open_menu "$clock"
menu_keys x
wait_app_exit 60
assert_eq "$APP_RC" 0 "exit code"
e2e_pass
