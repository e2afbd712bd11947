#!/usr/bin/env bash
# Dropping files on the clock windows with a real drag (XDND, as a file
# manager drags): two files, a folder or text are refused anywhere on the
# window; one sound file dropped on design 1's photograph, with its player
# row hidden, opens and plays; a damaged file dropped on design 2 shows the
# same error box as the dialog's choice would, and so does a file that was
# one while the drag hovered but is gone by the drop (removed, or replaced by
# a folder or a FIFO); the program goes on.
source "$(dirname "$0")/sound_lib.sh"

[ -n "${DC_XDND_SOURCE:-}" ] && [ -x "$DC_XDND_SOURCE" ] || e2e_fail "DC_XDND_SOURCE does not name the drag source"

dir=$(e2e_make_dir)
make_tone "$dir/work/tone one.wav" 2 440
make_tone "$dir/work/other.wav" 2 880
mkdir "$dir/work/folder"
head -c 4096 /dev/urandom >"$dir/work/x.wav"
uri() { printf 'file://%s' "$(printf '%s' "$1" | sed 's/ /%20/g')"; }

# drag ID X Y ARG...: drags over the client point X Y of window ID; prints
# what the target answered.
drag() {
  local id=$1 ax ay
  read -r ax ay < <(client_point "$id" "$2" "$3")
  shift 3
  timeout 15 "$DC_XDND_SOURCE" "$ax" "$ay" "$@" || e2e_fail "the drag over $ax,$ay got no answer"
}

start_clock "$dir" 1
clock=$CLOCK

for where in "100 100" "60 215"; do
  read -r x y <<<"$where"
  assert_eq "$(drag "$clock" "$x" "$y" --uri "$(uri "$dir/work/tone one.wav")" "$(uri "$dir/work/other.wav")" --drop)" \
    refused "two files dropped at $where"
  assert_eq "$(drag "$clock" "$x" "$y" --uri "$(uri "$dir/work/folder")" --drop)" refused "a folder dropped at $where"
  assert_eq "$(drag "$clock" "$x" "$y" --text "$dir/work/tone one.wav" --drop)" refused "text dropped at $where"
done
# Hovering with one file is accepted without anything happening yet.
assert_eq "$(drag "$clock" 100 100 --uri "$(uri "$dir/work/tone one.wav")")" accepted "one file hovering"
assert_eq "$(find_windows "Dalvo Clock")" "" "a box after the refused drags"

record_start_timed "$dir/rec.wav"
dropped=$(now_ms)
assert_eq "$(drag "$clock" 100 100 --uri "$(uri "$dir/work/tone one.wav")" --drop)" "accepted dropped" "one file dropped"
show_player "$clock" 219 266
poll_until 10 play_enabled "$clock" || e2e_fail "the dropped sound did not end"
record_stop
read -r first last total < <(sound_span "$dir/rec.wav")
[ "$first" != none ] || e2e_fail "the dropped file was not heard"
e2e_log "dropped at +$((dropped - REC_T0)) ms; heard from +$(($(rec_ms_to_epoch "$first") - REC_T0)) to +$(($(rec_ms_to_epoch "$last") - REC_T0)) ms"
assert_near "$(awk -v a="$first" -v b="$last" 'BEGIN { printf "%d\n", (b - a) * 1000 }')" 2000 150 "ms of the dropped sound heard"
assert_float "$(sound_frequency "$dir/rec.wav")" ">" 400 "frequency heard"
assert_eq "$(gauge_text "$clock" "$D1_GAUGE")" 100 "gauge after the dropped sound"

# Design 2, through the chooser.
back_to_chooser "$clock"
run_design "$CHOOSER" 2
clock2=$CLOCK
assert_eq "$(drag "$clock2" 150 50 --uri "$(uri "$dir/work/x.wav")" --drop)" "accepted dropped" "a damaged file dropped"
box=$(wait_for_window "Dalvo Clock" 10)
wait_for_text "$box" 60 "the box does not name x.wav" -F "x.wav"
e2e_log "the box reads: $(printf '%s' "$WINDOW_TEXT" | tr '\n' ' ')"
# While the box is open the window takes no drop.
assert_eq "$(drag "$clock2" 150 50 --uri "$(uri "$dir/work/other.wav")" --drop)" refused "a drop while the box is open"
dismiss_box "$box"
# Gone between the hover and the drop: the drop is taken and says so.
for becomes in nothing folder fifo; do
  gone="$dir/work/gone_$becomes.wav"
  make_tone "$gone" 1 440
  case $becomes in
    nothing) change="rm -f '$gone'" ;;
    folder) change="rm -f '$gone' && mkdir '$gone'" ;;
    fifo) change="rm -f '$gone' && mkfifo '$gone'" ;;
  esac
  assert_eq "$(drag "$clock2" 150 50 --uri "$(uri "$gone")" --before-drop "$change" --drop)" \
    "accepted dropped" "a file that became $becomes by the drop"
  box=$(wait_for_window "Dalvo Clock" 10)
  # Known by its name without the dot, which OCR may lose ("gone_folderwav").
  wait_for_text "$box" 60 "the box does not name gone_$becomes.wav" -F "gone_$becomes"
  e2e_log "the box reads: $(printf '%s' "$WINDOW_TEXT" | tr '\n' ' ')"
  dismiss_box "$box"
done
# The program goes on: a good file dropped now plays.
record_start "$dir/rec2.wav"
assert_eq "$(drag "$clock2" 150 50 --uri "$(uri "$dir/work/other.wav")" --drop)" "accepted dropped" "a good file after the box"
# The player says on the session bus when the sound starts and when it has
# played to its end.
status2() { timeout 10 playerctl -p dalvoclock.design2 status 2>/dev/null; }
status2_is() { [ "$(status2)" = "$1" ]; }
poll_until 10 status2_is Playing || e2e_fail "the good file did not start playing: $(status2)"
poll_until 10 status2_is Stopped || e2e_fail "the good file did not play to its end: $(status2)"
record_stop
assert_float "$(sound_frequency "$dir/rec2.wav")" ">" 800 "frequency heard after the box"

exit_from_menu "$clock2"
e2e_pass
