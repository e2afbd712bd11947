#!/usr/bin/env bash
# A play from stop reaches the listener whole: a 3 s tone played from the
# start is heard for its whole length and its first period comes at full
# level (a sharp onset, not a fade nor a late start). Played after the open,
# again after the end, after a stop in the middle, at a rate the sink does not
# run at, and after the sink has fallen idle (and, where the server suspends
# an idle sink, suspended). On two sinks: the session's dc_null, which runs
# in real time, and dc_ahead, a null sink that renders ahead and rewinds as a
# sound card's does on PulseAudio (where a stream that starts on a short queue
# runs dry at once and the rewind that places the rest may not reach back).
#
# The monitor of a sink that rewinds loses up to one of the recorder's
# fragments at a rewind, so there the recorder reads 1 ms fragments and the
# length is held against paplay's on the same sink, and against the file's
# less those 2 ms.
source "$(dirname "$0")/sound_lib.sh"

seconds=3
dir=$(e2e_make_dir)
for r in 44100 48000; do
  # 1 kHz at half scale, 32-bit float, so that the file's own quantization
  # plays no part. A sine from phase 0 reaches its peak a quarter period in.
  timeout 30 sox -n -r "$r" -c 2 -e floating-point -b 32 "$dir/work/tone$r.wav" \
    synth "$seconds" sine 1000 vol 0.5 || e2e_fail "sox could not make the $r Hz tone"
done
rate=${DC_SOUND_RATE:-48000}
timeout 5 pactl load-module module-null-sink sink_name=dc_ahead rate="$rate" >/dev/null ||
  e2e_fail "could not load the sink dc_ahead"

sink_state() {
  timeout 5 pactl list short sinks 2>/dev/null | awk -v s="$sink" '$2 == s { print $NF }'
}
sink_is_suspended() { [ "$(sink_state)" = SUSPENDED ]; }

# record SINK FILE: records SINK's monitor to FILE (32-bit float, the sink's
# rate) in fragments of LATENCY ms.
record() {
  parec --latency-msec="$latency" -d "$1.monitor" --file-format=wav \
    --format=float32le --rate="$rate" --channels=2 "$2" &
  REC_PID=$!
  poll_until 30 recording_is_connected || e2e_fail "parec did not connect to $1.monitor"
}

# heard_of FILE: "LENGTH ONSET_PEAK" of what FILE heard: from the first sample
# above 1% of full scale to the last, and the loudest sample of the first 2 ms
# (a whole first period peaks at 0.5; a fade-in or a start cut inside the
# converter's reach less).
heard_of() {
  local first last
  read -r first last _ < <(sound_span "$1" 0.01)
  [ "$first" != none ] || { echo "0 0"; return; }
  echo "$(awk -v a="$first" -v b="$last" 'BEGIN { printf "%.4f", b - a }')" \
    "$(sound_stat "$1" "Maximum amplitude" remix 1 trim "$first" 0.002)"
}

# play_and_measure CASE NAME: records the sink's monitor while the tone plays
# in the clock from stop to its end, and checks what was heard against the
# shortest length allowed, at least.
failures=0
play_and_measure() {
  local what="$1 on $sink" rec="$dir/rec-$sink-$2.wav" heard onset_peak
  record "$sink" "$rec"
  click_client "$clock" $D1_PLAY >/dev/null
  poll_until 30 play_disabled "$clock" || e2e_fail "$what: the tone did not start"
  poll_until 60 play_enabled "$clock" ||
    e2e_fail "$what: the tone did not end"
  # The end is shown once the last frame has been heard; the recording gets
  # it a fragment later.
  recording_past_end "$rec"
  record_stop
  read -r heard onset_peak < <(heard_of "$rec")
  local span
  span=$(sound_span "$rec" 0.01 | awk '{ print "from " $1 " to " $2 " s of a " $3 " s recording" }')
  e2e_log "$what: heard $heard s of the $seconds s tone (at least $least), $span; peak of its first 2 ms $onset_peak"
  # Only what is missing counts here: a dropout on the way (a server's
  # underrun under load) lengthens what is heard, and is no part of the start.
  if awk -v h="$heard" -v l="$least" 'BEGIN { exit !(h < l) }'; then
    e2e_log "FAIL $what: heard $heard s, not $seconds s"
    failures=$((failures + 1))
  fi
  if awk -v p="$onset_peak" 'BEGIN { exit !(p < 0.45) }'; then
    e2e_log "FAIL $what: the onset reached $onset_peak of 0.5 in its first 2 ms"
    failures=$((failures + 1))
  fi
}

# recording_past_end FILE: waits, once the tone's end has been heard, until
# the recording holds it and a little silence after it: a tenth of a second
# more than it held then (the recorder delivers a fragment at a time), and at
# least the tone's length and a fifth of a second. Counting from the end, not
# from the recording's start, keeps a start that a busy machine delays from
# cutting the tone's last fragment off the recording.
recording_past_end() {
  local now
  now=$(stat -c %s "$1" 2>/dev/null) || now=0
  poll_until 30 recording_holds "$1" $((now + rate / 10 * 8)) || true
  poll_until 30 recording_holds "$1" $(((seconds * rate + rate / 5) * 8)) || true
}
# recording_holds FILE BYTES: true once FILE is larger than BYTES.
recording_holds() {
  local bytes
  bytes=$(stat -c %s "$1" 2>/dev/null) || return 1
  [ "$bytes" -gt "$2" ]
}

for sink in dc_null dc_ahead; do
  export PULSE_SINK=$sink
  if [ "$sink" = dc_null ]; then
    latency=20
    least=$(awk -v s="$seconds" 'BEGIN { print s - 0.001 }')
  else
    latency=1
    # paplay, which starts on a full queue, on the same sink.
    record "$sink" "$dir/paplay-$sink.wav"
    timeout 20 paplay "$dir/work/tone48000.wav" || e2e_fail "paplay failed"
    recording_past_end "$dir/paplay-$sink.wav"
    record_stop
    read -r peer _ < <(heard_of "$dir/paplay-$sink.wav")
    least=$(awk -v s="$seconds" -v p="$peer" 'BEGIN { l = s - 0.0025; if (p - 0.0015 < l) l = p - 0.0015; print l }')
    e2e_log "paplay on $sink: heard $peer s of the $seconds s tone"
  fi
  export DALVO_CLOCK_TRACE_POSITION=$dir/trace-$sink
  start_player "$dir"
  for r in 48000 44100; do
    open_ready "$clock" "$dir/work/tone$r.wav"
    play_and_measure "the $r Hz tone, first play after the open" "$r-open"
    play_and_measure "the $r Hz tone, played again after its end" "$r-again"
    # Stopped in the middle, then played from the start.
    since=$(date +%s%3N)
    click_client "$clock" $D1_PLAY >/dev/null
    poll_until 60 trace_reached "$since" 600 ||
      e2e_fail "the $r Hz tone did not play on to 0.6 s (last traced: $(tail -n 1 "$DALVO_CLOCK_TRACE_POSITION" 2>/dev/null))"
    click_client "$clock" $D1_STOP >/dev/null
    poll_until 30 play_enabled "$clock" || e2e_fail "play was not enabled after stop"
    play_and_measure "the $r Hz tone, played after a stop" "$r-stop"
  done
  # After the sink has fallen idle: a server that suspends an idle sink does
  # so after a few seconds of silence, and the play must wake it without loss.
  if [ "$DC_SOUND_SERVER" != pulse ]; then
    poll_until 30 sink_is_suspended || e2e_fail "the idle sink $sink was not suspended (it is $(sink_state))"
    play_and_measure "the 44100 Hz tone, played on a suspended sink" 44100-suspended
    open_sound "$clock" "$D1_OPEN" "$dir/work/tone48000.wav"
    poll_until 30 sink_is_suspended || e2e_fail "the idle sink $sink was not suspended (it is $(sink_state))"
    play_and_measure "the 48000 Hz tone, played on a suspended sink" 48000-suspended
  fi
  exit_from_menu "$clock"
done
assert_eq "$failures" 0 "plays whose start was not heard whole"
e2e_pass
