#!/usr/bin/env bash
# Started where no session bus exists, the program runs without one: through
# start-up, the About box and the file dialog it starts no other program (no
# dbus-launch, no bus daemon), as strace sees every program it would run.
# The read-me window and the About box still work, and Exit ends it with 0.
source "$(dirname "$0")/sound_lib.sh"
source "$(dirname "$0")/windows_lib.sh"

need_command strace strace
dir=$(e2e_make_dir)
write_readme_files "$dir/work"
# No bus address and no per-user bus socket, and the accessibility bridge
# left as a desktop has it, so Qt asks for the bus as it would there.
mkdir -m 700 "$dir/run"
unset DBUS_SESSION_BUS_ADDRESS NO_AT_BRIDGE QT_LINUX_ACCESSIBILITY_ALWAYS_ON
export XDG_RUNTIME_DIR="$dir/run"
trace="$dir/execve.log"
APP_LOG="$dir/app.log"
(cd "$dir/work" && exec env XDG_CONFIG_HOME="$dir/config" HOME="$dir/home" \
  strace -f -qq -e trace=execve -o "$trace" "$DC_APP") >"$APP_LOG" 2>&1 &
APP_PID=$!

# only_the_program_started WHEN: strace logs each execve, tried or done;
# the program's own is the only one.
only_the_program_started() {
  local others
  others=$(grep 'execve(' "$trace" | grep -vF "execve(\"$DC_APP\"" || true)
  [ -z "$others" ] || e2e_fail "$1, the program started other programs: $(printf '%s\n' "$others" | head -n 3)"
}

chooser=$(wait_for_window "Dalvo Clock (version 1.0)" 30)
only_the_program_started "at start-up"
run_design1 "$chooser"
clock=$CLOCK
clock_menu "$clock" h a
about=$(wait_for_window "About" 10)
dismiss_box "$about"
show_player "$clock" 219 266
click_client "$clock" $D1_OPEN >/dev/null
dialog=$(wait_for_window "Open Sound File" 10)
send_keys "$dialog" Escape
wait_for_unmapped "$dialog" 10
clock_menu "$clock" x
wait_app_exit 60
assert_eq "$APP_RC" 0 "exit code after Exit"

only_the_program_started "by its end"
assert_eq "$(grep -c 'execve(' "$trace")" 1 "programs started"
[ ! -e "$dir/home/.dbus" ] || e2e_fail "a bus was launched for the session: $(ls -R "$dir/home/.dbus")"
e2e_pass
