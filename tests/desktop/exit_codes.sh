#!/usr/bin/env bash
# exit_codes.sh PROGRAM: the real program's answers on its command line, all
# without a display: --help and --version on standard output with code 0, a
# usage error on standard error with code 2 (a URI that is not a local
# file's among them), one line and code 1 when no display can be reached,
# also with a file to play, and Qt's own options still reaching Qt. No
# session bus is in reach, so a clock the user runs is never asked.
set -uo pipefail
program=$1
work=$(mktemp -d "${TMPDIR:-/tmp}/dc-exit-codes.XXXXXX")
trap 'rm -rf "$work"' EXIT
failures=0

fail() {
  echo "FAIL: $*" >&2
  failures=$((failures + 1))
}

# run NAME ARG...: runs the program with no display in its environment, in
# a folder of its own; sets RC and leaves NAME.out and NAME.err in $work.
run() {
  local name=$1
  shift
  (cd "$work" && exec env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM -u DBUS_SESSION_BUS_ADDRESS \
    HOME="$work" XDG_CONFIG_HOME="$work/config" XDG_RUNTIME_DIR="$work/run" "$@") >"$work/$name.out" 2>"$work/$name.err"
  RC=$?
}

# expect NAME RC STDOUT-LINE STDERR-LINE: the code, the first line of each
# stream ("" for an empty stream), and nothing on the other stream.
expect() {
  local name=$1 rc=$2 out=$3 err=$4
  [ "$RC" = "$rc" ] || fail "$name: exit code $RC, expected $rc"
  [ "$(head -n 1 "$work/$name.out")" = "$out" ] ||
    fail "$name: standard output begins '$(head -n 1 "$work/$name.out")', expected '$out'"
  [ "$(head -n 1 "$work/$name.err")" = "$err" ] ||
    fail "$name: standard error begins '$(head -n 1 "$work/$name.err")', expected '$err'"
  [ -n "$out" ] || [ ! -s "$work/$name.out" ] || fail "$name: something on standard output: $(cat "$work/$name.out")"
  [ -n "$err" ] || [ ! -s "$work/$name.err" ] || fail "$name: something on standard error: $(cat "$work/$name.err")"
}

# one_line NAME: standard error holds exactly one line.
one_line() {
  [ "$(wc -l <"$work/$1.err")" = 1 ] || fail "$1: not one line on standard error: $(cat "$work/$1.err")"
}

run help "$program" --help
expect help 0 "Usage: dalvo-clock [OPTION]... [FILE|URI]..." ""
grep -q -- '--version' "$work/help.out" || fail "help: --version is not named"

run version "$program" --version
expect version 0 "dalvo-clock 1.0" ""

run unknown "$program" --frob
expect unknown 2 "" "dalvo-clock: unknown option '--frob'"
grep -q '^Usage: dalvo-clock' "$work/unknown.err" || fail "unknown: no usage line on standard error"

run remote "$program" song.mid http://example.org/song.mid
expect remote 2 "" "dalvo-clock: cannot open 'http://example.org/song.mid': it is not a file:// URI; only local files can be opened"

run other_computer "$program" file://example.org/song.mid
expect other_computer 2 "" "dalvo-clock: cannot open 'file://example.org/song.mid': it names a file on the computer 'example.org'; only local files can be opened"

run empty "$program" ""
expect empty 2 "" "dalvo-clock: unexpected argument ''"

run file_no_display "$program" song.mid
expect file_no_display 1 "" "dalvo-clock: cannot connect to the display (neither DISPLAY nor WAYLAND_DISPLAY is set)"

run no_display "$program"
expect no_display 1 "" "dalvo-clock: cannot connect to the display (neither DISPLAY nor WAYLAND_DISPLAY is set)"
one_line no_display

# A display number no server listens on.
run unreachable env DISPLAY=:65123 "$program"
expect unreachable 1 "" "dalvo-clock: cannot connect to the X display ':65123' (DISPLAY)"
one_line unreachable

run display_option "$program" -display :65124
expect display_option 1 "" "dalvo-clock: cannot connect to the X display ':65124' (-display)"
one_line display_option

# Qt takes -platform: an unknown one fails by name, and the offscreen one
# needs no display, so the program is still running when it is stopped.
run bad_platform "$program" -platform nosuch
expect bad_platform 1 "" "dalvo-clock: cannot start the display platform 'nosuch' (-platform)"
one_line bad_platform

printf 'Intro\r\n' >"$work/Intro.Txt"
printf 'Instruct\r\n' >"$work/Instruct.Txt"
printf 'Contact\r\n' >"$work/Contact.Txt"
run offscreen env SDL_AUDIODRIVER=dummy timeout 5 "$program" -platform offscreen
[ "$RC" = 124 ] || fail "offscreen: the program ended with code $RC before it was stopped: $(cat "$work/offscreen.err")"

[ "$failures" = 0 ] || exit 1
echo "PASS"
