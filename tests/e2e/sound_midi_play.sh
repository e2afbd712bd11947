#!/usr/bin/env bash
# A small MIDI file (four half-second piano notes at 120 beats a minute)
# opened and played in design 1 is synthesized with the installed sound bank
# and heard for about its length; the gauge reaches 100% and play is enabled
# again at the end.
source "$(dirname "$0")/sound_lib.sh"

dir=$(e2e_make_dir)
make_midi "$dir/work/notes.mid"
start_clock "$dir" 1
clock=$CLOCK
show_player "$clock" 219 266

open_sound "$clock" "$D1_OPEN" "$dir/work/notes.mid"
poll_until 5 client_pixel_is "$clock" "$D1_PLAY_GLYPH" "$COLOUR_PLAY_GREEN" ||
  e2e_fail "play is not enabled after the open"

record_start "$dir/rec.wav"
click_client "$clock" $D1_PLAY >/dev/null
poll_until 10 client_pixel_is_not "$clock" "$D1_PLAY_GLYPH" "$COLOUR_PLAY_GREEN" ||
  e2e_fail "play stayed enabled while the sound played"
poll_until 10 client_pixel_is "$clock" "$D1_GAUGE_RIGHT" "$COLOUR_YELLOW" ||
  e2e_fail "the gauge's bar did not reach its right end"
poll_until 10 client_pixel_is "$clock" "$D1_PLAY_GLYPH" "$COLOUR_PLAY_GREEN" ||
  e2e_fail "play was not enabled again at the end of the sound"
record_stop
assert_eq "$(gauge_text "$clock" "$D1_GAUGE")" 100 "gauge at the end of the sound"

# A piano note dies away after its release, so the sound heard is the 2 s of
# notes and a short tail; the trim's threshold cuts the quietest end of it.
sound_trim "$dir/rec.wav" "$dir/heard.wav"
heard=$(sound_length "$dir/heard.wav")
e2e_log "heard ${heard} s of the 2 s of notes"
assert_float "$heard" ">=" 1.7 "length of the sound heard"
assert_float "$heard" "<=" 2.6 "length of the sound heard"
assert_float "$(sound_rms "$dir/heard.wav")" ">" 0.002 "RMS of the sound heard"
# The four notes come in their order and at their times: in each half
# second the band of its own note is the strongest of the four. The notes
# are chosen so that none is a harmonic of another.
notes=(262 330 392 440)
for i in 0 1 2 3; do
  sox "$dir/heard.wav" "$dir/note$i.wav" trim "$(awk -v i=$i 'BEGIN { print 0.05 + 0.5 * i }')" 0.25
  own=$(band_rms "$dir/note$i.wav" "${notes[$i]}")
  for j in 0 1 2 3; do
    [ "$j" = "$i" ] && continue
    assert_float "$own" ">" "$(band_rms "$dir/note$i.wav" "${notes[$j]}")" \
      "band of note $i (${notes[$i]} Hz) against ${notes[$j]} Hz in its half second"
  done
done

open_menu "$clock"
menu_keys x
wait_app_exit 60
assert_eq "$APP_RC" 0 "exit code"
e2e_pass
