#!/usr/bin/env bash
# The two clock windows' players are separate: a tone started in design 1
# plays on while design 1 is hidden and design 2 opens and plays another,
# and both are heard at once, mixed.
source "$(dirname "$0")/sound_lib.sh"

dir=$(e2e_make_dir)
make_tone "$dir/work/low.wav" 12 440
make_tone "$dir/work/high.wav" 3 1000
start_player "$dir" "$dir/work/low.wav"
design1=$clock

record_start "$dir/rec.wav"
click_client "$design1" $D1_PLAY >/dev/null

# Main Screen hides design 1 (its sound goes on); design 2 from the chooser.
show_design2_player "$design1"
design2=$CLOCK
open_sound "$design2" "$D2_OPEN" "$dir/work/high.wav"
click_client "$design2" $D2_PLAY >/dev/null
# Design 2's gauge has no border and a silver bar on grey; at 100% the
# silver reaches its right end.
poll_until 10 client_pixel_is "$design2" "388 75" c0c0c0 ||
  e2e_fail "design 2's gauge did not reach 100%"
record_stop

read -r first last total < <(sound_span "$dir/rec.wav")
[ "$first" != none ] || e2e_fail "nothing was heard"
e2e_log "sound from $first s to $last s of $total s"
# The high tone's 3 s, found in the recording by their own band; the low
# tone, 12 s long, still plays then. The middle of them is looked at, away
# from the edges of the band's filter.
timeout 30 sox "$dir/rec.wav" "$dir/high-band.wav" remix 1 sinc -t 20 975-1025 ||
  e2e_fail "sox could not filter the recording"
read -r high_first high_last _ < <(sound_span "$dir/high-band.wav" 0.1)
[ "$high_first" != none ] || e2e_fail "design 2's tone was not heard"
e2e_log "design 2's tone from $high_first s to $high_last s"
assert_float "$(awk -v a="$high_first" -v b="$high_last" 'BEGIN { print b - a }')" ">" 2.5 "seconds of design 2's tone heard"
sox "$dir/rec.wav" "$dir/both.wav" trim "$(awk -v a="$high_first" 'BEGIN { print a + 1.0 }')" 0.8
low=$(band_rms "$dir/both.wav" 440)
high=$(band_rms "$dir/both.wav" 1000)
between=$(band_rms "$dir/both.wav" 700)
e2e_log "band RMS: 440 Hz $low, 1000 Hz $high, 700 Hz $between"
# Each tone alone is at half scale (RMS 0.35); mixed, each keeps its level.
assert_float "$low" ">" 0.2 "the design 1 tone (440 Hz) in the mix"
assert_float "$high" ">" 0.2 "the design 2 tone (1000 Hz) in the mix"
assert_float "$between" "<" 0.02 "sound between the two tones"
# Mixing adds the two, so the peak is above one tone's half scale: the
# mixer neither dropped one nor halved both.
assert_float "$(sound_peak "$dir/both.wav")" ">" 0.6 "peak of the mix"

exit_from_menu "$design2"
e2e_pass
