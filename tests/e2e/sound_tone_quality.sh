#!/usr/bin/env bash
# A 1 kHz tone in files at 32, 44.1, 48 and 96 kHz, played by the clock to a
# sound server sink at 48 kHz and to one at 44.1 kHz, comes back from the
# sink's monitor clean and at its length: the signal against everything else
# (noise, distortion, the resampler's images) at 80 dB or better, no click
# (no single sample of the rest louder than 60 dB below the tone) and the
# length heard within a millisecond of the file's 3 s.
source "$(dirname "$0")/sound_lib.sh"

seconds=3
dir=$(e2e_make_dir)
rates=(32000 44100 48000 96000)
for r in "${rates[@]}"; do
  # 32-bit float, so that the file's own quantization is no part of the figure.
  timeout 30 sox -n -r "$r" -c 1 -e floating-point -b 32 "$dir/work/tone$r.wav" \
    synth "$seconds" sine 1000 vol 0.5 || e2e_fail "sox could not make the $r Hz tone"
done
# The session's server runs at 48 kHz; a second null sink stands for a server at
# 44.1 kHz (a WAV stream is converted to its sink's rate only).
timeout 5 pactl load-module module-null-sink sink_name=dc_null44 rate=44100 norewinds=1 >/dev/null ||
  e2e_fail "could not load a 44.1 kHz null sink"

# stat_of FILE KEY EFFECT...: one figure of sox's stat, or a failure.
stat_of() {
  local v
  v=$(sound_stat "$@") || e2e_fail "sox could not measure $1"
  echo "$v"
}

worst_snr=1000
for sink in dc_null:48000 dc_null44:44100; do
  name=${sink%%:*} sink_rate=${sink##*:}
  export PULSE_SINK=$name
  start_player "$dir"
  for r in "${rates[@]}"; do
    open_ready "$clock" "$dir/work/tone$r.wav"
    rec="$dir/rec-$sink_rate-$r.wav"
    parec --latency-msec=20 -d "$name.monitor" --file-format=wav \
      --format=float32le --rate="$sink_rate" --channels=2 "$rec" &
    REC_PID=$! REC_FILE=$rec
    poll_until 10 recording_is_connected || e2e_fail "parec did not connect to $name.monitor"
    press_play "$clock" >/dev/null
    poll_until $((seconds + 10)) play_enabled "$clock" ||
      e2e_fail "the $r Hz tone did not end"
    record_more 0.3
    record_stop

    read -r first last _ < <(sound_span "$rec" 0.01)
    [ "$first" != none ] || e2e_fail "nothing was heard of the $r Hz tone on the $sink_rate Hz sink"
    heard=$(awk -v a="$first" -v b="$last" 'BEGIN { printf "%.5f", b - a }')
    # The middle of the tone, away from its onset and end and from the
    # filter's own reach.
    from=$(awk -v a="$first" 'BEGIN { printf "%.4f", a + 0.4 }')
    span=$(awk -v h="$heard" 'BEGIN { printf "%.4f", h - 0.8 }')
    tone=$(stat_of "$rec" "RMS amplitude" remix 1 trim "$from" "$span")
    peak=$(stat_of "$rec" "Maximum amplitude" remix 1 trim "$from" "$span")
    rest=$(stat_of "$rec" "RMS amplitude" remix 1 sinc -a 150 -t 50 1150-850 trim "$from" "$span")
    rest_peak=$(stat_of "$rec" "Maximum amplitude" remix 1 sinc -a 150 -t 50 1150-850 trim "$from" "$span")
    read -r snr click < <(awk -v t="$tone" -v n="$rest" -v p="$peak" -v q="$rest_peak" 'BEGIN {
      if (n <= 0) n = 1e-12; if (q <= 0) q = 1e-12
      printf "%.1f %.1f\n", 20 * log(t / n) / log(10), 20 * log(q / p) / log(10) }')
    e2e_log "$r Hz tone on the $sink_rate Hz sink: heard ${heard} s, SNR ${snr} dB," \
      "loudest other sample ${click} dB"
    assert_float "$heard" ">=" "$(awk -v s="$seconds" 'BEGIN { print s - 0.001 }')" "length heard of the $r Hz tone on the $sink_rate Hz sink"
    assert_float "$heard" "<=" "$(awk -v s="$seconds" 'BEGIN { print s + 0.001 }')" "length heard of the $r Hz tone on the $sink_rate Hz sink"
    assert_float "$snr" ">=" 80 "SNR of the $r Hz tone on the $sink_rate Hz sink"
    assert_float "$click" "<=" -60 "loudest sample besides the $r Hz tone on the $sink_rate Hz sink"
  done
  exit_from_menu "$clock"
done
e2e_pass
