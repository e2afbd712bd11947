#!/usr/bin/env bash
# The program starts with the chooser centred on the screen; Enter runs
# design 1 in its place; Alt+F4 on the clock window ends the program with
# exit code 0.
source "$(dirname "$0")/lib.sh"

dir=$(e2e_make_dir)
start_chooser "$dir"
chooser=$CHOOSER

# The chooser's designed outer size is 435 x 258; its client area is that
# less the component layer's sizeable-frame metrics (8 wider, 27 taller),
# 427 x 231, and the real frame around it is openbox's. The program places
# the window through Qt, which positions the frame, so the frame's top-left
# is what must sit at the centring formula's place:
#   ((1024 - 435) div 2, (768 - 258) div 2) = (294, 255).
# Comparing centres instead would mix openbox's frame (a thicker title bar,
# thinner borders) with the designed one and miss by several pixels.
# Qt learns the frame's extents only after the first map and may move the
# window once more, so the position is polled until it settles there.
expected_frame="294 255"
frame_at_place() {
  local x y
  read -r x y _ _ < <(window_frame_geometry "$chooser") || return 1
  [ "$x $y" = "$expected_frame" ]
}
if ! poll_until 5 frame_at_place; then
  read -r fx fy _ _ < <(window_frame_geometry "$chooser")
  assert_near "$fx" 294 2 "chooser frame left"
  assert_near "$fy" 255 2 "chooser frame top"
fi
read -r _ _ cw ch < <(window_client_geometry "$chooser")
assert_eq "$cw x $ch" "427 x 231" "chooser client size"
e2e_log "chooser frame $(window_frame_geometry "$chooser"), extents $(window_frame_extents "$chooser")"
assert_eq "$(find_windows "Dalvo Clock v1.0")" "" "design 1 mapped before Run"

# The first activation gives the focus to the Run button, so Enter runs the
# chosen design, design 1 after a fresh start.
run_design1 "$chooser"
clock=$CLOCK
read -r _ _ cw ch < <(window_client_geometry "$clock")
assert_eq "$cw x $ch" "219 x 232" "design 1 client size after start-up"
# The clock window has a title bar: openbox gave it a frame with one.
read -r _ _ et _ < <(window_frame_extents "$clock")
[ "$et" -gt 0 ] || e2e_fail "design 1 has no title bar"
screenshot "$dir/design1.png" "$clock"

# Alt+F4 is openbox's close binding: it asks the window to close, as the
# system menu would, and closing a clock window ends the program.
send_keys "$clock" alt+F4
wait_app_exit 60
assert_eq "$APP_RC" 0 "exit code after closing design 1"
e2e_pass
