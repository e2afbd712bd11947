#!/usr/bin/env bash
# Sound files on the command line: the program starts as always, with the
# chooser and nothing playing; the file plays in the player of the first
# clock window shown, as if chosen in its open dialog. Of several files
# (a relative path, a file:// URI) the first plays and one box refuses the
# others. A missing file, a folder and a FIFO each get the open's error box
# once the clock window is shown, and the program goes on.
source "$(dirname "$0")/sound_lib.sh"

dir=$(e2e_make_dir)
write_readme_files "$dir/work"
make_tone "$dir/work/tone one.wav" 2 440
make_tone "$dir/work/other.wav" 2 880
make_midi "$dir/work/four notes.mid"
mkdir "$dir/work/folder.wav"
mkfifo "$dir/work/pipe.wav"

# quit_clock: ends the program from the clock window's menu.
quit_clock() {
  exit_from_menu "$CLOCK"
}

# box_reads TEXT: waits for the error box, checks that it shows TEXT and
# closes it.
box_reads() {
  local box
  box=$(wait_for_window "Dalvo Clock" 10)
  window_says "$box" "$1" || e2e_fail "the box does not show '$1'; it reads: $WINDOW_TEXT"
  e2e_log "the box reads: $WINDOW_TEXT"
  dismiss_box "$box"
}

# One file, by its absolute path with a space in its name: nothing plays
# while the chooser is up, the sound comes with the clock window.
record_start "$dir/chooser.wav"
start_app "$dir" "$dir/work/tone one.wav"
chooser=$(wait_for_window "Dalvo Clock (version 1.0)" 30)
[ -z "$(find_windows "Dalvo Clock")" ] || e2e_fail "a box came with the chooser"
record_stop
read -r first _ _ < <(sound_span "$dir/chooser.wav")
assert_eq "$first" none "sound while the chooser is up"
record_start_timed "$dir/rec.wav"
run_design "$chooser" 1
shown=$(now_ms)
show_player "$CLOCK" 219 266
poll_until 10 play_enabled "$CLOCK" || e2e_fail "the sound did not end"
record_stop
read -r first last _ < <(sound_span "$dir/rec.wav")
[ "$first" != none ] || e2e_fail "the file on the command line was not heard"
e2e_log "design 1 shown at +$((shown - REC_T0)) ms; heard from +$(($(rec_ms_to_epoch "$first") - REC_T0)) ms"
assert_near "$(awk -v a="$first" -v b="$last" 'BEGIN { printf "%d\n", (b - a) * 1000 }')" 2000 150 "ms heard"
assert_float "$(sound_frequency "$dir/rec.wav")" "<" 600 "frequency heard (the 440 Hz tone)"
assert_eq "$(gauge_text "$CLOCK" "$D1_GAUGE")" 100 "gauge after the sound"
quit_clock

# Several files: a relative path first (the program's folder is work/),
# then a URI: the first plays in design 2, one box names the others.
record_start "$dir/rec2.wav"
start_app "$dir" other.wav "file://$(printf '%s' "$dir/work/four notes.mid" | sed 's/ /%20/g')" "$dir/work/tone one.wav"
chooser=$(wait_for_window "Dalvo Clock (version 1.0)" 30)
run_design "$chooser" 2
box_reads "one file at a time"
record_stop
assert_float "$(sound_frequency "$dir/rec2.wav")" ">" 800 "frequency heard (the 880 Hz tone)"
quit_clock

# What cannot be played: the open's own box, once the clock window is shown;
# the FIFO is refused without waiting for a writer.
# (OCR reads a name's dot poorly, so the box is known by its words.)
for bad in "missing.wav:does not exist" "folder.wav:is a folder" "pipe.wav:is a pipe"; do
  start_app "$dir" "${bad%%:*}"
  chooser=$(wait_for_window "Dalvo Clock (version 1.0)" 30)
  run_design "$chooser" 1
  box_reads "${bad#*:}"
  # The program goes on: the clock's menu still works.
  quit_clock
done
e2e_pass
