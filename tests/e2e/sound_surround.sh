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

start_clock "$dir" 1
clock=$CLOCK
show_player "$clock" 219 266

# play_recorded FILE REC: plays FILE to its end while recording the sink.
play_recorded() {
  open_sound "$clock" "$D1_OPEN" "$1"
  poll_until 5 client_pixel_is "$clock" "$D1_PLAY_GLYPH" "$COLOUR_PLAY_GREEN" ||
    e2e_fail "play is not enabled after opening $1"
  record_start_timed "$2"
  click_client "$clock" $D1_PLAY >/dev/null
  poll_until 10 client_pixel_is_not "$clock" "$D1_PLAY_GLYPH" "$COLOUR_PLAY_GREEN" ||
    e2e_fail "$1 did not start"
  poll_until 10 client_pixel_is "$clock" "$D1_PLAY_GLYPH" "$COLOUR_PLAY_GREEN" ||
    e2e_fail "$1 did not end"
  record_stop
}

level_db() { awk -v a="$1" 'BEGIN { if (a <= 0) a = 1e-9; printf "%.2f", 20 * log(a) / log(10) }'; }

play_recorded "$dir/work/centre.wav" "$dir/centre-rec.wav"
left=$(sound_stat "$dir/centre-rec.wav" "RMS amplitude" remix 1) || e2e_fail "no recording"
right=$(sound_stat "$dir/centre-rec.wav" "RMS amplitude" remix 2) || e2e_fail "no recording"
e2e_log "centre channel heard at $(level_db "$left") dB left, $(level_db "$right") dB right"
assert_float "$left" ">" 0.05 "left speaker's level for the centre channel"
assert_float "$right" ">" 0.05 "right speaker's level for the centre channel"
diff=$(awk -v l="$left" -v r="$right" 'BEGIN { d = 20 * log(l / r) / log(10); printf "%.2f", d < 0 ? -d : d }')
assert_float "$diff" "<=" 0.5 "dB between the speakers for the centre channel"

play_recorded "$dir/work/rear-left.wav" "$dir/rear-rec.wav"
left=$(sound_stat "$dir/rear-rec.wav" "RMS amplitude" remix 1) || e2e_fail "no recording"
right=$(sound_stat "$dir/rear-rec.wav" "RMS amplitude" remix 2) || e2e_fail "no recording"
e2e_log "rear left channel heard at $(level_db "$left") dB left, $(level_db "$right") dB right"
assert_float "$left" ">" 0.01 "left speaker's level for the rear left channel"
assert_float "$(level_db "$right")" "<" "$(awk -v l="$(level_db "$left")" 'BEGIN { print l - 40 }')" \
  "right speaker's level for the rear left channel"

open_menu "$clock"
menu_keys x
wait_app_exit 60
assert_eq "$APP_RC" 0 "exit code"
e2e_pass
