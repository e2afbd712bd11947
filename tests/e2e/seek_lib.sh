# seek_lib.sh: what the gauge-seek tests share, on top of sound_lib.sh: design
# 1 with its player shown and a sound opened, the position trace on, and the
# helpers that tell where a play went after a click on the gauge.

# lib.sh names the test after the script that sources it; here that is the
# test script one level further out.
e2e_name=${e2e_name:-$(basename "${BASH_SOURCE[1]:-e2e}" .sh)}
source "$(dirname "${BASH_SOURCE[0]}")/sound_lib.sh"

# open_for_seeking DIR FILE: starts design 1 in DIR (from e2e_make_dir) with
# the position trace in DIR/trace, shows the player and opens FILE; sets clock
# to the clock window's id once Play is enabled. Not to be called in $(...).
seek_dir=''
open_for_seeking() {
  seek_dir=$1
  export DALVO_CLOCK_TRACE_POSITION=$seek_dir/trace
  start_player "$seek_dir" "$2"
}

# gauge_x FRACTION: the client x of that fraction of the gauge's inner area,
# which runs from x 129 (the start) to 215 (the end).
gauge_x() { awk -v f="$1" 'BEGIN { printf "%d\n", 129 + f * 86 + 0.5 }'; }
# trace_after MS [MARGIN]: the first position the tick read more than MARGIN
# ms (150 unless given) after MS (epoch ms). While a sound plays the margin
# skips a tick that may have read before the click took effect; while it is
# paused the progress timer sleeps, and the one tick a seek wakes comes
# within 100 ms of it, so there the margin is 0.
trace_after() { awk -v t="$1" -v m="${2:-150}" '$1 > t + m { print $2; exit }' "$DALVO_CLOCK_TRACE_POSITION"; }
trace_has_after() { [ -n "$(trace_after "$1" "${2:-150}")" ]; }
# band_of FILE FROM LENGTH HZ: the RMS around HZ within that part of FILE.
band_of() {
  timeout 30 sox "$1" "$seek_dir/part.wav" trim "$2" "$3" || e2e_fail "sox could not cut $1"
  band_rms "$seek_dir/part.wav" "$4"
}
# True once Play is enabled again: the play is over.
play_ended() { play_enabled "$clock"; }

# heard_after REC MARK WHAT LEFT TOLERANCE SPAN LOUD_HZ QUIET_HZ: in REC (from
# record_start_timed) the sound went on for LEFT ms (within TOLERANCE) after
# MARK (epoch ms of the WHAT: "click", "release"), and in the SPAN seconds
# from 0.2 s after MARK the band of LOUD_HZ sounded and that of QUIET_HZ did
# not: the play went on from where MARK sent it. Sets HEARD_FIRST to the
# epoch ms of the first sound in REC.
HEARD_FIRST=''
heard_after() {
  local rec=$1 mark=$2 what=$3 first last from loud quiet
  read -r first last _ < <(sound_span "$rec")
  [ "$first" != none ] || e2e_fail "nothing was heard after the $what"
  HEARD_FIRST=$(rec_ms_to_epoch "$first")
  last=$(rec_ms_to_epoch "$last")
  e2e_log "the $what at +$((mark - REC_T0)) ms; sound from +$((HEARD_FIRST - REC_T0)) to +$((last - REC_T0)) ms"
  assert_near "$((last - mark))" "$4" "$5" "ms heard after the $what"
  from=$(awk -v a="$((mark - REC_T0))" 'BEGIN { printf "%.3f\n", a / 1000 + 0.2 }')
  loud=$(band_of "$rec" "$from" "$6" "$7")
  quiet=$(band_of "$rec" "$from" "$6" "$8")
  e2e_log "after the $what: $7 Hz band $loud, $8 Hz band $quiet"
  assert_float "$loud" ">" 0.1 "$7 Hz after the $what"
  assert_float "$quiet" "<" 0.02 "$8 Hz after the $what"
}

# position_after MARK MS TOLERANCE WHAT [MARGIN]: the first position the
# progress tick read after MARK (see trace_after) is MS, within TOLERANCE.
position_after() {
  local position
  poll_until 10 trace_has_after "$1" "${5:-150}" || e2e_fail "no position was read after the $4"
  position=$(trace_after "$1" "${5:-150}")
  assert_near "${position:-0}" "$2" "$3" "position read after the $4"
}
