#!/usr/bin/env bash
# While a sound plays, the sound server's mixer shows its stream by the
# program's name, icon and the media role "music", at the sound's own rate
# and channel layout (the server, at 48 kHz, converts a 44.1 kHz file
# itself), named after the file; after the program ends, no stream is left.
source "$(dirname "$0")/sound_lib.sh"

dir=$(e2e_make_dir)
make_tone "$dir/work/named tone.wav" 10 440
start_player "$dir" "$dir/work/named tone.wav"
click_client "$clock" $D1_PLAY >/dev/null

stream_listed() { timeout 5 pactl list sink-inputs 2>/dev/null | grep -q 'application.name = "Dalvo Clock"'; }
poll_until 5 stream_listed || e2e_fail "no stream of the program in the sound server"
inputs=$(timeout 5 pactl list sink-inputs)
e2e_log "$(echo "$inputs" | grep -E 'Sample Spec|Channel Map|application\.|media\.' | tr -s ' ' | tr '\n' ';')"
prop() { echo "$inputs" | sed -n "s/^[[:space:]]*$1 = \"\\(.*\\)\"\$/\\1/p" | head -n 1; }
assert_eq "$(prop application.name)" "Dalvo Clock" "application.name"
assert_eq "$(prop application.icon_name)" "org.dalvoclock.DalvoClock" "application.icon_name"
assert_eq "$(prop media.role)" "music" "media.role"
assert_eq "$(prop media.name)" "named tone.wav" "media.name"
spec=$(echo "$inputs" | sed -n 's/^[[:space:]]*Sample Specification: //p' | head -n 1)
assert_eq "$spec" "float32le 2ch 44100Hz" "the stream's sample format"
map=$(echo "$inputs" | sed -n 's/^[[:space:]]*Channel Map: //p' | head -n 1)
assert_eq "$map" "front-left,front-right" "the stream's channel map"
count=$(echo "$inputs" | grep -c '^Sink Input #')
assert_eq "$count" 1 "streams of the program"

exit_from_menu "$clock"
left=$(timeout 5 pactl list short sink-inputs | wc -l)
assert_eq "$left" 0 "streams left after the program ended"
e2e_pass
