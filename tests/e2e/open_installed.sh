#!/usr/bin/env bash
# The desktop opens sound files with the installed program: installed with
# `cmake --install` into a prefix whose bin/ is not on PATH, its entry
# starts it by its full path with %F and is registered for the player's MIME
# types, so on a desktop with no other handler xdg-mime names it the
# default for MIDI and WAV. `gio open` on a MIDI file starts it (in the
# entry's Path, with the installed read-me files) and the file plays in the
# clock window shown; `xdg-open` on a WAV file then hands it to the running
# program, which plays it in that window. Started first by xdg-open, it
# plays the file too.
source "$(dirname "$0")/sound_lib.sh"

[ -n "${DC_BUILD_DIR:-}" ] || e2e_fail "DC_BUILD_DIR does not name the build tree"
for tool in gio xdg-open xdg-mime gdbus playerctl; do
  need_command "$tool" "libglib2.0-bin xdg-utils playerctl"
done
dir=$(e2e_make_dir)
prefix="$dir/prefix"
timeout 60 cmake --install "$DC_BUILD_DIR" --prefix "$prefix" >"$dir/install.log" 2>&1 ||
  e2e_fail "cmake --install failed: $(tail -n 5 "$dir/install.log")"
case ":$PATH:" in *":$prefix/bin:"*) e2e_fail "the prefix is on PATH" ;; esac

entry="$prefix/share/applications/org.dalvoclock.DalvoClock.desktop"
exec_line=$(sed -n 's/^Exec=//p' "$entry")
assert_eq "$exec_line" "$prefix/bin/dalvo-clock %F" "the entry's Exec"
[ -s "$prefix/share/applications/mimeinfo.cache" ] || e2e_fail "the install did not register the entry (no mimeinfo.cache)"

# A desktop that knows no other program: its data folders are the prefix
# and the system's MIME database alone.
mkdir -p "$dir/system" "$dir/xdg"
ln -s /usr/share/mime "$dir/system/mime"
export XDG_DATA_DIRS="$prefix/share:$dir/system" XDG_DATA_HOME="$dir/home/.local/share"
export XDG_CONFIG_DIRS="$dir/xdg" XDG_CONFIG_HOME="$dir/config" HOME="$dir/home"
for type in audio/midi audio/x-midi audio/x-wav audio/x-vorbis+ogg; do
  assert_eq "$(xdg-mime query default "$type")" org.dalvoclock.DalvoClock.desktop "xdg-mime's default for $type"
done
make_midi "$dir/work/four notes.mid"
make_tone "$dir/work/tone.wav" 2 880
assert_eq "$(xdg-mime query filetype "$dir/work/four notes.mid")" audio/midi "the MIDI file's type"

# program_pid: the process that holds the program's name on the bus.
program_pid() {
  timeout 5 gdbus call --session --dest org.freedesktop.DBus --object-path /org/freedesktop/DBus \
    --method org.freedesktop.DBus.GetConnectionUnixProcessID org.dalvoclock.DalvoClock 2>/dev/null |
    sed -n 's/^(uint32 \([0-9]*\),)$/\1/p'
}
has_program() { [ -n "$(program_pid)" ]; }
title_is() { [ "$(timeout 10 playerctl -p dalvoclock.design1 metadata xesam:title 2>/dev/null)" = "$1" ]; }
# quit PID: ends the program from design 1's menu and waits for it.
quit() {
  open_menu "$CLOCK"
  menu_keys x
  poll_until 10 process_has_ended "$1" || e2e_fail "the program did not end"
}

(cd "$dir/home" && timeout 20 gio open "$dir/work/four notes.mid") || e2e_fail "gio open failed"
chooser=$(wait_for_window "Dalvo Clock (version 1.0)" 30)
poll_until 10 has_program || e2e_fail "the program holds no name on the bus"
pid=$(program_pid)
assert_eq "$(readlink "/proc/$pid/exe")" "$prefix/bin/dalvo-clock" "the program gio started"
assert_eq "$(readlink "/proc/$pid/cwd")" "$prefix/share/dalvo-clock" "its folder"
[ -z "$(find_windows "Dalvo Clock")" ] || e2e_fail "a box came with the chooser"
record_start "$dir/midi.wav"
run_design "$chooser" 1
poll_until 10 status_is Playing || e2e_fail "the MIDI file does not play"
poll_until 10 status_is Stopped || e2e_fail "the MIDI file did not end"
record_stop
sound_trim "$dir/midi.wav" "$dir/midi-heard.wav"
assert_float "$(sound_length "$dir/midi-heard.wav")" ">=" 1.7 "seconds of MIDI heard"

record_start "$dir/wav.wav"
(cd "$dir/work" && timeout 30 xdg-open "$dir/work/tone.wav") || e2e_fail "xdg-open failed"
poll_until 10 title_is tone.wav || e2e_fail "design 1 does not play the file xdg-open handed over"
assert_eq "$(program_pid)" "$pid" "the program after xdg-open"
assert_eq "$(find_windows "Dalvo Clock (version 1.0)")" "" "a chooser after xdg-open"
poll_until 10 status_is Stopped || e2e_fail "the WAV file did not end"
record_stop
assert_float "$(sound_frequency "$dir/wav.wav")" ">" 800 "frequency heard (the 880 Hz tone)"
quit "$pid"

# xdg-open as the first start (it starts the program in its own folder,
# where the test put read-me files).
write_readme_files "$dir/work"
(cd "$dir/work" && exec timeout 60 xdg-open "$dir/work/tone.wav") >"$dir/xdg-open.log" 2>&1 &
opener=$!
chooser=$(wait_for_window "Dalvo Clock (version 1.0)" 30)
pid=$(program_pid)
record_start "$dir/first.wav"
run_design "$chooser" 1
poll_until 10 status_is Playing || e2e_fail "the file xdg-open gave does not play"
poll_until 10 status_is Stopped || e2e_fail "the file xdg-open gave did not end"
record_stop
assert_float "$(sound_frequency "$dir/first.wav")" ">" 800 "frequency heard (the 880 Hz tone)"
quit "$pid"
wait "$opener" || e2e_fail "xdg-open ended with code $?: $(cat "$dir/xdg-open.log")"

# A prefix with a space: the entry quotes the program's path, and the
# desktop's launcher starts it from there.
other="$dir/other prefix"
timeout 60 cmake --install "$DC_BUILD_DIR" --prefix "$other" >"$dir/install2.log" 2>&1 ||
  e2e_fail "cmake --install failed: $(tail -n 5 "$dir/install2.log")"
entry2="$other/share/applications/org.dalvoclock.DalvoClock.desktop"
assert_eq "$(sed -n 's/^Exec=//p' "$entry2")" "\"$other/bin/dalvo-clock\" %F" "the quoted Exec"
desktop-file-validate "$entry2" || e2e_fail "the entry with a quoted Exec is not valid"
(cd "$dir/home" && timeout 20 gio launch "$entry2" "$dir/work/tone.wav") || e2e_fail "gio launch failed"
chooser=$(wait_for_window "Dalvo Clock (version 1.0)" 30)
poll_until 10 has_program || e2e_fail "the program holds no name on the bus"
pid=$(program_pid)
assert_eq "$(readlink "/proc/$pid/exe")" "$other/bin/dalvo-clock" "the program gio launched"
run_design "$chooser" 1
poll_until 10 title_is tone.wav || e2e_fail "the file gio launch gave does not play"
quit "$pid"
e2e_pass
