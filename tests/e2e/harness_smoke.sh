#!/usr/bin/env bash
# The harness itself: a window is mapped and framed by the window manager,
# its geometry and a screenshot can be read, typed keys reach it, and sound
# played to the null sink comes back from its monitor in real time.
source "$(dirname "$0")/lib.sh"

dir=$(e2e_make_dir)

# --- a window, its frame, keys ---------------------------------------------------
# xmessage ends with the code of the button that was chosen; Return chooses
# the default button, so the exit code proves the key reached the window.
title="dc harness window"
# The C locale spares xmessage's warning about font sets.
LC_ALL=C xmessage -title "$title" -buttons "cancel:3,okay:7" -default okay "press Return" &
peer=$!
win=$(wait_for_window "$title" 10)

read -r sw sh < <(screen_size)
assert_eq "$sw x $sh" "1024 x 768" "screen size"

read -r cx cy cw ch < <(window_client_geometry "$win")
if [ "$cw" -le 0 ] || [ "$ch" -le 0 ]; then e2e_fail "client size $cw x $ch"; fi
# openbox frames every managed window; a title bar makes the top extent the
# largest one.
read -r el er et eb < <(window_frame_extents "$win")
[ "$et" -gt "$eb" ] || e2e_fail "no title bar in the frame extents ($el $er $et $eb)"
read -r fx fy fw fh < <(window_frame_geometry "$win")
assert_eq "$fw x $fh" "$((cw + el + er)) x $((ch + et + eb))" "frame size"
assert_eq "$fx,$fy" "$((cx - el)),$((cy - et))" "frame position"

screenshot "$dir/window.png" "$win"
assert_eq "$(image_size "$dir/window.png")" "$cw $ch" "screenshot size of the window"
screenshot "$dir/screen.png"
assert_eq "$(image_size "$dir/screen.png")" "1024 768" "screenshot size of the screen"

send_keys "$win" Return
rc=0
poll_until 10 process_has_ended "$peer" || e2e_fail "xmessage did not end after Return"
wait "$peer" || rc=$?
assert_eq "$rc" 7 "xmessage's exit code after Return on its default button"
wait_for_unmapped "$win" 5

# The minimal Qt window, when it is built: a real Qt program in the session.
if [ -n "${DC_MINIMAL_WINDOW:-}" ] && [ -x "$DC_MINIMAL_WINDOW" ]; then
  "$DC_MINIMAL_WINDOW" "dc qt window" &
  qt=$!
  qwin=$(wait_for_window "dc qt window" 20)
  read -r _ _ qw qh < <(window_client_geometry "$qwin")
  assert_eq "$qw x $qh" "427 x 231" "Qt window client size"
  send_keys "$qwin" alt+F4
  poll_until 10 process_has_ended "$qt" || e2e_fail "the Qt window did not close on alt+F4"
  rc=0
  wait "$qt" || rc=$?
  assert_eq "$rc" 0 "the Qt program's exit code after alt+F4"
fi

# --- sound through the null sink ---------------------------------------------------
make_tone "$dir/tone.wav" 1 440
record_start "$dir/recorded.wav"
before=$(now_ms)
timeout 20 paplay "$dir/tone.wav" || e2e_fail "paplay failed"
took=$(($(now_ms) - before))
record_stop

# The null sink consumes sound at its own clock's pace: a one-second tone
# takes about a second to play. A sink that ran ahead would take far less.
[ "$took" -ge 900 ] || e2e_fail "a 1 s tone played in $took ms: the sink does not run in real time"
length=$(sound_length "$dir/recorded.wav")
assert_float "$length" ">=" 0.95 "recorded length in seconds"
# A sine at half scale has an RMS amplitude of 0.354; silence around it in
# the recording lowers the figure, silence alone gives 0.
rms=$(sound_rms "$dir/recorded.wav")
assert_float "$rms" ">" 0.1 "RMS amplitude of the recording"
# Without the silence around it, the tone is heard whole and unchanged.
sound_trim "$dir/recorded.wav" "$dir/heard.wav"
heard=$(sound_length "$dir/heard.wav")
assert_float "$heard" ">=" 0.97 "length of the tone as heard, in seconds"
assert_float "$heard" "<=" 1.03 "length of the tone as heard, in seconds"
freq=$(sound_frequency "$dir/heard.wav")
assert_float "$freq" ">" 430 "rough frequency of the tone as heard"
assert_float "$freq" "<" 450 "rough frequency of the tone as heard"
e2e_log "tone played in $took ms; recorded $length s, heard $heard s, RMS $rms, ~$freq Hz"

e2e_pass
