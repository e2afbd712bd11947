#!/usr/bin/env bash
# The chooser's Help opens the read-me window modally: while it is open the
# chooser refuses clicks and hands its activation on to the read-me window,
# and once it is closed (by OK through Enter, by Alt+O, or by Alt+F4) the
# chooser works again. Then the About box from design 1's menu: it disables
# the clock window and OK closes it.
source "$(dirname "$0")/lib.sh"
source "$(dirname "$0")/windows_lib.sh"

dir=$(e2e_make_dir)
start_chooser "$dir"
chooser=$CHOOSER

a_clock_window() { [ -n "$(find_windows "Dalvo Clock v1.0")" ]; }

# chooser_refuses_input: Enter typed to the chooser and a click on its Run
# button start no clock window. The click goes to the part of the button
# that the read-me window (at the screen's top-left corner) leaves
# uncovered, so it reaches the chooser and not the read-me window.
chooser_refuses_input() {
  local readme=$1 cx cy rx ry rw rh px py
  # Keys cannot be typed to the disabled chooser: activating it hands the
  # activation, and so the keyboard, on to the read-me window.
  read -r cx cy _ _ < <(window_client_geometry "$chooser")
  read -r rx ry rw rh < <(window_outer_geometry "$readme")
  # Run spans client x 240..425, y 152..185.
  px=$((cx + 415)) py=$((cy + 168))
  if [ "$px" -lt $((rx + rw)) ] && [ "$py" -lt $((ry + rh)) ]; then
    e2e_fail "the read-me window ($rx $ry $rw $rh) covers the point $px,$py of the Run button"
  fi
  timeout 5 xdotool mousemove "$px" "$py" click 1 || e2e_fail "xdotool could not click"
  # Nothing is to happen, so there is no event to wait for: the check is
  # that no clock window comes within a time in which Run shows one.
  if poll_until 2 a_clock_window; then
    e2e_fail "$2: the disabled chooser ran a clock window"
  fi
  [ "$(window_map_state "$chooser")" = IsViewable ] || e2e_fail "$2: the chooser was hidden"
  # The click brought the read-me window forward, so the next keys reach it.
  poll_until 5 window_is_active "$readme" || e2e_fail "$2: the click on the chooser left the read-me window inactive"
}

round=0
for way in Return alt+o alt+F4; do
  round=$((round + 1))
  # Alt+H the first time, then the plain letter: the focused Run button
  # takes no text, so "h" alone is the Help button's accelerator.
  if [ "$round" = 1 ]; then send_keys "$chooser" alt+h; else send_keys "$chooser" h; fi
  readme=$(wait_for_window "Read Me" 10)
  chooser_refuses_input "$readme" "round $round"
  [ "$(window_map_state "$readme")" = IsViewable ] || e2e_fail "round $round: the read-me window closed"
  # OK has the focus in the read-me window when it first opens (tab order
  # 0), so Enter presses it; Alt+O presses it from anywhere; Alt+F4 closes
  # the window as its system menu's Close does.
  send_keys "$readme" "$way"
  wait_for_unmapped "$readme" 5
  e2e_log "round $round: $way closed the read-me window"
done

# The chooser is usable again. A click at the point the rounds clicked runs
# design 1, which shows that the point is on the Run button; Main Screen
# brings the chooser back, and Enter runs design 1 again.
read -r cx cy _ _ < <(window_client_geometry "$chooser")
activate_window "$chooser" 5
timeout 5 xdotool mousemove $((cx + 415)) $((cy + 168)) click 1 || e2e_fail "xdotool could not click"
clock=$(wait_for_window "Dalvo Clock v1.0" 10)
wait_for_unmapped "$chooser" 5
clock_menu "$clock" m
wait_for_window "Dalvo Clock (version 1.0)" 10 >/dev/null
run_design1 "$chooser"
clock=$CLOCK
poll_until 5 client_size_is "$clock" 219 232 || e2e_fail "the clock window is not design 1: $(window_client_geometry "$clock")"

# Help > About from the clock's menu shows the About box modally.
clock_menu "$clock" h a
about=$(wait_for_window "About" 10)
# The clock window is disabled: a right-button press on it opens no menu.
# (It cannot be activated first: it hands its activation on to the box.)
read -r x y _ _ < <(window_client_geometry "$clock")
timeout 5 xdotool mousemove $((x + 30)) $((y + 200)) click 3 || e2e_fail "xdotool could not click"
if poll_until 2 menu_count_is 1; then
  timeout 5 xdotool key Escape
  e2e_fail "the clock window's menu opened while the About box was open"
fi
# OK has the focus when the box first opens: Enter closes it.
dismiss_box "$about"
# The clock window works again: its menu opens and Exit ends the program.
clock_menu "$clock" x
wait_app_exit 60
assert_eq "$APP_RC" 0 "exit code after Exit"
e2e_pass
