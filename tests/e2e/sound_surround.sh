#!/usr/bin/env bash
# A 5.1 WAV file with a tone in its centre channel only is heard from both
# speakers of a stereo sink alike: the stream carries the file's channel map
# and the sound server downmixes by it. A tone in the rear left channel only
# is heard on the left.
source "$(dirname "$0")/sound_lib.sh"

dir=$(e2e_make_dir)
timeout 30 sox -n -r 48000 -c 1 -e floating-point -b 32 "$dir/mono.wav" synth 2 sine 1000 vol 0.5 ||
  e2e_fail "sox could not make the tone"
# The WAVE order of six channels: front left, front right, centre, LFE, rear left, rear right.
timeout 30 sox "$dir/mono.wav" -c 6 "$dir/work/centre.wav" remix 0 0 1 0 0 0 ||
  e2e_fail "sox could not make the centre-only file"
timeout 30 sox "$dir/mono.wav" -c 6 "$dir/work/rear-left.wav" remix 0 0 0 0 1 0 ||
  e2e_fail "sox could not make the rear-left-only file"

start_player "$dir"

level_db() { awk -v a="$1" 'BEGIN { if (a <= 0) a = 1e-9; printf "%.2f", 20 * log(a) / log(10) }'; }

play_recorded "$clock" "$dir/work/centre.wav" "$dir/centre-rec.wav"
left=$(sound_stat "$dir/centre-rec.wav" "RMS amplitude" remix 1) || e2e_fail "no recording"
right=$(sound_stat "$dir/centre-rec.wav" "RMS amplitude" remix 2) || e2e_fail "no recording"
e2e_log "centre channel heard at $(level_db "$left") dB left, $(level_db "$right") dB right"
assert_float "$left" ">" 0.05 "left speaker's level for the centre channel"
assert_float "$right" ">" 0.05 "right speaker's level for the centre channel"
diff=$(awk -v l="$left" -v r="$right" 'BEGIN { d = 20 * log(l / r) / log(10); printf "%.2f", d < 0 ? -d : d }')
assert_float "$diff" "<=" 0.5 "dB between the speakers for the centre channel"

play_recorded "$clock" "$dir/work/rear-left.wav" "$dir/rear-rec.wav"
left=$(sound_stat "$dir/rear-rec.wav" "RMS amplitude" remix 1) || e2e_fail "no recording"
right=$(sound_stat "$dir/rear-rec.wav" "RMS amplitude" remix 2) || e2e_fail "no recording"
e2e_log "rear left channel heard at $(level_db "$left") dB left, $(level_db "$right") dB right"
assert_float "$left" ">" 0.01 "left speaker's level for the rear left channel"
assert_float "$(level_db "$right")" "<" "$(awk -v l="$(level_db "$left")" 'BEGIN { print l - 40 }')" \
  "right speaker's level for the rear left channel"

exit_from_menu "$clock"
e2e_pass
