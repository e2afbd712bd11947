#!/usr/bin/env bash
# Installed with `cmake --install` into a prefix of its own, whose bin/ is
# not on PATH, and started as a desktop menu starts it (the entry's Exec, in
# the entry's Path or else the home folder), the program starts by the full
# path the entry gives and finds its read-me files: no error box comes
# before the chooser, and Help shows the installed Introduction.
source "$(dirname "$0")/lib.sh"

[ -n "${DC_BUILD_DIR:-}" ] || e2e_fail "DC_BUILD_DIR does not name the build tree"
dir=$(e2e_make_dir)
prefix="$dir/prefix"
timeout 60 cmake --install "$DC_BUILD_DIR" --prefix "$prefix" >"$dir/install.log" 2>&1 ||
  e2e_fail "cmake --install failed: $(tail -n 5 "$dir/install.log")"

entry="$prefix/share/applications/org.dalvoclock.DalvoClock.desktop"
[ -f "$entry" ] || e2e_fail "no desktop entry at $entry"
# desktop_key KEY: the value of KEY in the entry's [Desktop Entry] group.
desktop_key() {
  awk -v k="$1" '/^\[/ { g = ($0 == "[Desktop Entry]") }
    g && index($0, k "=") == 1 { print substr($0, length(k) + 2); exit }' "$entry"
}
exec_line=$(desktop_key Exec)
path=$(desktop_key Path)
assert_eq "$path" "$prefix/share/dalvo-clock" "the entry's Path"
for f in Intro.Txt Instruct.Txt Contact.Txt; do
  [ -s "$path/$f" ] || e2e_fail "$f is not installed in the entry's Path ($path)"
done
[ -n "$exec_line" ] || e2e_fail "the entry has no Exec"

# As a desktop does: the field codes (%f, %U, ...) dropped, the command
# looked up in PATH (which does not hold the prefix), started in Path (else
# in the home folder).
case ":$PATH:" in *":$prefix/bin:"*) e2e_fail "the prefix is on PATH" ;; esac
read -r -a command <<<"$(sed -E 's/(^| )%[A-Za-z]//g' <<<"$exec_line")"
assert_eq "${command[0]}" "$prefix/bin/dalvo-clock" "the entry's command"
start_dir=${path:-$dir/home}
APP_LOG="$dir/app.log"
(cd "$start_dir" && exec env HOME="$dir/home" XDG_CONFIG_HOME="$dir/config" \
  "${command[@]}") >"$APP_LOG" 2>&1 &
APP_PID=$!
e2e_log "started '${command[*]}' as $APP_PID in $start_dir"

# The chooser comes with no error box before it.
first_window() {
  FIRST=$(find_windows "Dalvo Clock (version 1.0)")
  [ -n "$FIRST" ] && FIRST=chooser && return 0
  [ -n "$(find_windows "Dalvo Clock")" ] && FIRST=box && return 0
  app_has_ended && e2e_fail "the program ended before it showed a window"
  return 1
}
FIRST=''
poll_until 30 first_window || e2e_fail "no window came within 30 s"
if [ "$FIRST" = box ]; then
  e2e_fail "an error box came first: $(window_text "$(find_windows "Dalvo Clock" | head -n 1)")"
fi
assert_eq "$(readlink "/proc/$APP_PID/exe")" "$prefix/bin/dalvo-clock" "the program started"
chooser=$(wait_for_window "Dalvo Clock (version 1.0)" 5)

# Help shows the installed Introduction, not the built-in page.
send_keys "$chooser" alt+h
readme=$(wait_for_window "Read Me" 10)
heading=$(head -n 1 "$path/Intro.Txt" | tr -d '\r')
wait_for_text "$readme" 30 "the read-me window does not show '$heading'" -F -- "$heading"
dismiss_box "$readme"
send_keys "$chooser" alt+F4
wait_app_exit 60
assert_eq "$APP_RC" 0 "exit code"
e2e_pass
