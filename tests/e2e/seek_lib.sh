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
clock=''
seek_dir=''
open_for_seeking() {
  seek_dir=$1
  export DALVO_CLOCK_TRACE_POSITION=$seek_dir/trace
  start_clock "$seek_dir" 1
  clock=$CLOCK
  show_player "$clock" 219 266
  open_sound "$clock" "$D1_OPEN" "$2"
  poll_until 5 client_pixel_is "$clock" "$D1_PLAY_GLYPH" "$COLOUR_PLAY_GREEN" ||
    e2e_fail "play is not enabled after the open"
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
play_ended() { client_pixel_is "$clock" "$D1_PLAY_GLYPH" "$COLOUR_PLAY_GREEN"; }
