#!/usr/bin/env bash
# One program a session: a start while the program runs hands its file to
# the running one over the session bus and ends at once with code 0, with
# no second chooser. Before a clock window is shown the file waits for it;
# with design 2 shown, the file plays there (its player names it on the bus).
# Two starts at the same moment make one program. A running program that
# does not answer (stopped) is left alone: the new start becomes a program of
# its own after the wait and says why.
source "$(dirname "$0")/sound_lib.sh"

need_players_on_bus

dir=$(e2e_make_dir)
write_readme_files "$dir/work"
make_tone "$dir/work/low.wav" 2 440
make_tone "$dir/work/high tone.wav" 2 880
CHOOSER_TITLE="Dalvo Clock (version 1.0)"

# start_more NAME ARG...: another start of the program in work/, its output
# in NAME.log; sets MORE_PID. wait_more TIMEOUT: waits for it to end and sets
# MORE_RC.
MORE_PID=''
start_more() {
  local name=$1
  shift
  (cd "$dir/work" && exec env XDG_CONFIG_HOME="$dir/config" HOME="$dir/home" "$DC_APP" "$@") \
    >"$dir/$name.log" 2>&1 &
  MORE_PID=$!
}
MORE_RC=''
wait_more() {
  poll_until "$1" process_has_ended "$MORE_PID" || e2e_fail "the later start did not end within $1 s"
  MORE_RC=0
  wait "$MORE_PID" || MORE_RC=$?
}
choosers() { find_windows "$CHOOSER_TITLE" | wc -l; }
choosers_are() { [ "$(choosers)" = "$1" ]; }
# status_is DESIGN STATUS, title_is DESIGN TITLE: what the design's player
# tells the bus.
status_is() { [ "$(timeout 10 playerctl -p "dalvoclock.design$1" status 2>/dev/null)" = "$2" ]; }
title_is() { [ "$(timeout 10 playerctl -p "dalvoclock.design$1" metadata xesam:title 2>/dev/null)" = "$2" ]; }

# A later start while the chooser is up: it ends at once, the file waits.
start_app "$dir"
chooser=$(wait_for_window "$CHOOSER_TITLE" 30)
start_more second "$dir/work/low.wav"
wait_more 20
assert_eq "$MORE_RC" 0 "the second start's exit code"
[ ! -s "$dir/second.log" ] || e2e_fail "the second start said: $(cat "$dir/second.log")"
assert_eq "$(choosers)" 1 "choosers mapped"
app_has_ended && e2e_fail "the first program ended"
record_start "$dir/rec1.wav"
run_design "$chooser" 2
poll_until 10 status_is 2 Playing ||
  e2e_fail "the waiting file does not play in design 2"
poll_until 10 status_is 2 Stopped ||
  e2e_fail "the waiting file did not end"
record_stop
assert_float "$(sound_frequency "$dir/rec1.wav")" "<" 600 "frequency heard (the 440 Hz tone)"

# With design 2 shown behind another program's window: the file plays
# there, and the window comes forward.
need_command xlogo x11-apps
xlogo -geometry 300x300+0+0 &
other_pid=$!
other=$(wait_for_window xlogo 10)
activate_window "$other" 5
record_start "$dir/rec2.wav"
start_more third "$dir/work/high tone.wav"
wait_more 20
assert_eq "$MORE_RC" 0 "the third start's exit code"
assert_eq "$(choosers)" 0 "choosers mapped with design 2 shown"
poll_until 10 title_is 2 "high tone.wav" ||
  e2e_fail "design 2's player does not name the file: $(playerctl -p dalvoclock.design2 metadata xesam:title 2>&1)"
poll_until 10 window_is_active "$CLOCK" || e2e_fail "design 2 is not the active window"
poll_until 10 status_is 2 Stopped ||
  e2e_fail "the handed file did not end"
record_stop
assert_float "$(sound_frequency "$dir/rec2.wav")" ">" 800 "frequency heard (the 880 Hz tone)"
kill "$other_pid"
exit_from_menu "$CLOCK"

# Two starts at the same moment: one program, one chooser.
start_app "$dir" "$dir/work/low.wav"
start_more twin "$dir/work/high tone.wav"
# Either start may be the one that hands over and ends, so the chooser is
# waited for without tying the wait to the first start's process.
poll_until 30 choosers_are 1 || e2e_fail "no chooser was mapped after two starts at once"
chooser=$(find_windows "$CHOOSER_TITLE" | head -n 1)
# One of the two hands over and ends.
one_ended() { app_has_ended || process_has_ended "$MORE_PID"; }
poll_until 20 one_ended || e2e_fail "neither start handed over to the other"
assert_eq "$(choosers)" 1 "choosers mapped after two starts at once"
if app_has_ended; then
  wait_app_exit 1
  assert_eq "$APP_RC" 0 "exit code of the start that handed over"
  APP_PID=$MORE_PID
else
  wait_more 1
  assert_eq "$MORE_RC" 0 "exit code of the start that handed over"
fi
run_design "$chooser" 1
poll_until 10 status_is 1 Playing ||
  e2e_fail "no file plays after two starts at once"
open_menu "$CLOCK"
menu_keys x
poll_until 10 app_has_ended || e2e_fail "the program did not end"
wait "$APP_PID" || e2e_fail "the program ended with code $?"
APP_PID=''

# A program that holds the name but does not answer: the new start waits,
# then runs as a program of its own.
start_app "$dir"
wait_for_window "$CHOOSER_TITLE" 30 >/dev/null
kill -STOP "$APP_PID"
start_more lone "$dir/work/low.wav"
poll_until 40 choosers_are 2 || e2e_fail "the start beside a stopped program showed no chooser"
kill -CONT "$APP_PID"
grep -q "did not answer" "$dir/lone.log" || e2e_fail "the lone start did not say why: $(cat "$dir/lone.log")"
process_has_ended "$MORE_PID" && e2e_fail "the lone start ended"
kill -TERM "$MORE_PID"
wait_more 10
e2e_pass
