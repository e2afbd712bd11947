#!/usr/bin/env bash
# A small MIDI file (four half-second piano notes at 120 beats a minute)
# opened and played in design 1 is synthesized with the installed sound bank
# and heard for about its length; the gauge reaches 100% and play is enabled
# again at the end.
source "$(dirname "$0")/sound_lib.sh"

dir=$(e2e_make_dir)
make_midi "$dir/work/notes.mid"
start_player "$dir" "$dir/work/notes.mid"

record_start "$dir/rec.wav"
play_to_the_end "$clock"
record_stop
assert_eq "$(gauge_text "$clock" "$D1_GAUGE")" 100 "gauge at the end of the sound"

# A piano note dies away after its release, so the sound heard is the 2 s of
# notes and a short tail; the trim's threshold cuts the quietest end of it.
heard_for "$dir/rec.wav" "$dir/heard.wav" 1.7 2.6 "the 2 s of notes"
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

exit_from_menu "$clock"
e2e_pass
