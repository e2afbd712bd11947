#!/usr/bin/env bash
# A 2 s WAV tone opened and played in design 1 comes out of the sound server
# for its whole length, no more and no less; the gauge follows it to 100%
# and play is enabled again once the sound has ended.
source "$(dirname "$0")/sound_lib.sh"

dir=$(e2e_make_dir)
make_tone "$dir/work/tone.wav" 2 440
# Opened and not yet played: play is green, the gauge empty at 0%.
start_player "$dir" "$dir/work/tone.wav"
assert_eq "$(client_pixel "$clock" $D1_GAUGE_RIGHT)" "$COLOUR_NAVY" "gauge's right end after the open"
assert_eq "$(gauge_text "$clock" "$D1_GAUGE")" 0 "gauge after the open"

record_start_timed "$dir/rec.wav"
# While the sound plays, play is disabled (its glyph a grey outline).
play_to_the_end "$clock"
record_stop
screenshot "$dir/end.png" "$clock"
assert_eq "$(gauge_text "$clock" "$D1_GAUGE")" 100 "gauge at the end of the sound"

heard_for "$dir/rec.wav" "$dir/heard.wav" 1.7 2.3 "the 2 s tone"
# The tone itself, not noise: its pitch and (nearly) its level came through.
assert_float "$(sound_rms "$dir/heard.wav")" ">" 0.3 "RMS of the sound heard"
freq=$(sound_frequency "$dir/heard.wav")
assert_float "$freq" ">" 420 "pitch heard"
assert_float "$freq" "<" 460 "pitch heard"

# The program still answers: Exit from the menu ends it with code 0.
exit_from_menu "$clock"
e2e_pass
