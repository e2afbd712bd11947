#!/usr/bin/env bash
# The program on a Wayland desktop (weston): it starts, shows the start-up
# error box as a window of its own, goes through the chooser into a clock
# window and out again with exit code 0 and no message. Every modal window
# (the read-me window shown by Help, the About box, the file dialog, the
# error box) is made a child of the window it disables, as the protocol
# trace shows (xdg_toplevel.set_parent); after a click on the disabled clock
# window the About box keeps the keyboard, and stays above the clock where
# the two overlap. The pop-up menu opens where the right button was pressed,
# and at the client area's top-left from the keyboard. The title bar goes
# and comes back with the window in its place. Every window names
# the program's desktop entry. Qt's title bar has close, maximize and
# minimize buttons on every window: maximize leaves the windows of fixed
# size (the clock, the About box, the read-me window, the error boxes) as
# they are and the program running, and maximizes the chooser and gives it
# back its size; minimize on a window that offers none (the About box, an
# error box) shows it again; close closes each window, the clock's ends the
# program. The last-resort box of a failed start-up is a
# window of its own, or a child of the window shown before the failure.
source "$(dirname "$0")/lib.sh"
source "$(dirname "$0")/windows_lib.sh"
source "$(dirname "$0")/wayland_lib.sh"

[ -e /usr/lib/x86_64-linux-gnu/qt6/plugins/platforms/libqwayland-generic.so ] ||
  ls /usr/lib/*/qt6/plugins/platforms/libqwayland-generic.so >/dev/null 2>&1 ||
  e2e_fail "Qt's Wayland platform is missing (Debian: qt6-wayland)"

start_weston
dir=$(e2e_make_dir)
# No read-me files: the start-up error box comes before any other window.
start_wayland_app "$dir"

# The box shown before any window of the program is a window of its own.
box=$(wait_for_wl_window "Dalvo Clock" 30)
wait_for_wl_keyboard "Dalvo Clock" 10
wl_parent_is "Dalvo Clock" "" "start-up error box"
check_maximize_refused "Dalvo Clock" "start-up error box"
check_minimize_refused "Dalvo Clock" "start-up error box"
wl_parent_is "Dalvo Clock" "" "start-up error box shown again"
wl_keys Return
wait_for_wl_closed "Dalvo Clock" 10

chooser=$(wait_for_wl_window "Dalvo Clock (version 1.0)" 10)
wait_for_wl_keyboard "Dalvo Clock (version 1.0)" 10
wl_parent_is "Dalvo Clock (version 1.0)" "" "chooser"
# The chooser may be resized: its maximize button maximizes it and gives it
# its size back. (Its minimize is not clicked, nor any other window's that
# offers one: weston has no task list to bring a window back from.)
chooser_xdg=$(cut -d'|' -f6 <<<"$chooser")
chooser_size=$(wl_geometry "$chooser_xdg")
wl_click_title_button "Dalvo Clock (version 1.0)" maximize
read -r sw sh < <(screen_size)
poll_until 10 wl_told_since "$WL_CLICKED" "xdg_toplevel@[0-9]*\.configure([1-9]" || e2e_fail "the chooser was not maximized"
poll_until 10 wl_geometry_is_not "$chooser_xdg" "$chooser_size" || check_fail "the maximized chooser kept its size $chooser_size"
wl_click_title_button "Dalvo Clock (version 1.0)" maximize
poll_until 10 wl_geometry_is "$chooser_xdg" "$chooser_size" || check_fail "the chooser is $(wl_geometry "$chooser_xdg") after it was maximized and restored, not $chooser_size"
wait_for_wl_keyboard "Dalvo Clock (version 1.0)" 10

# Help: the read-me window belongs to the chooser while it is modal.
wl_keys alt+h
wait_for_wl_window "Read Me" 10 >/dev/null
wait_for_wl_keyboard "Read Me" 10
wl_parent_is "Read Me" "Dalvo Clock (version 1.0)" "read-me window shown by Help"
wl_keys alt+o
wait_for_wl_closed "Read Me" 10
wait_for_wl_keyboard "Dalvo Clock (version 1.0)" 10

wl_keys Return
clock=$(wait_for_wl_window "Dalvo Clock v1.0" 10)
wait_for_wl_keyboard "Dalvo Clock v1.0" 10
wait_for_wl_closed "Dalvo Clock (version 1.0)" 10
wl_parent_is "Dalvo Clock v1.0" "" "clock window"
IFS='|' read -r _ _ _ clock_surface _ clock_xdg <<<"$clock"
read -r cx cy < <(wl_client_origin "$clock_surface") || e2e_fail "the clock window gave no opaque region"
e2e_log "clock window: wl_surface@$clock_surface, client area at $cx,$cy of it"

# The menu from the keyboard opens at the client area's top-left.
from=$(($(wl_line_count) + 1))
wl_keys shift+F10
poll_until 5 wl_popup_opened_since "$from" || e2e_fail "Shift+F10 opened no pop-up menu"
read -r parent ax ay < <(wl_popup_anchors_since "$from" | head -n 1)
check_eq "$parent" "$clock_xdg" "Shift+F10 menu: its window"
check_eq "$ax $ay" "$cx $cy" "Shift+F10 menu: anchored at the client area's top-left"
wl_keys Escape

# The menu from the right button opens at the pointer.
read -r ox oy < <(wl_locate_again "$clock_surface")
e2e_log "clock window's surface at $ox,$oy of the screen"
check_maximize_refused "Dalvo Clock v1.0" "clock window"
wait_for_wl_keyboard "Dalvo Clock v1.0" 10
px=$((cx + 60)) py=$((cy + 70))
read -r -a hit < <(wl_pointer_at $((ox + px)) $((oy + py)))
check_eq "${hit[*]}" "$clock_surface $px $py" "pointer over the clock window"
from=$(($(wl_line_count) + 1))
timeout 5 xdotool click 3 || e2e_fail "xdotool could not click"
poll_until 5 wl_popup_opened_since "$from" || e2e_fail "the right button opened no pop-up menu"
read -r parent ax ay < <(wl_popup_anchors_since "$from" | head -n 1)
check_eq "$parent $ax $ay" "$clock_xdg $px $py" "right-button menu: anchored at the pointer"
wl_keys Escape

# Options > Title Bar takes the title bar away and gives it back with the
# window in its place: the same window to the compositor (a window made anew
# would be placed anew), its surface where it was, its client area at the
# surface's corner without the title bar.
toggle_title() {
  wl_menu o t
  poll_until 5 client_origin_is "$1" || check_fail "Title Bar: the client area is at $(wl_client_origin "$clock_surface"), not $1"
  check_eq "$(wl_toplevels | awk -F'|' '$2 == "Dalvo Clock v1.0"' | wc -l)" 1 "Title Bar: clock windows made"
  poll_until 5 clock_in_place ||
    check_fail "Title Bar: the clock window moved: at $((ox + 10)),$((oy + 10)) the pointer meets $(wl_pointer_at $((ox + 10)) $((oy + 10)))"
}
client_origin_is() { [ "$(wl_client_origin "$clock_surface")" = "$1" ]; }
# The point 10,10 of the clock's surface is still at 10,10 from where the
# surface was (the pointer comes from a pixel away, so there is news of it).
clock_in_place() {
  wl_pointer_at $((ox + 11)) $((oy + 11)) >/dev/null
  [ "$(wl_pointer_at $((ox + 10)) $((oy + 10)))" = "$clock_surface 10 10" ]
}
toggle_title "0 0"
toggle_title "$cx $cy"

# The About box belongs to the clock window.
wl_menu h a
about=$(wait_for_wl_window "About" 10)
wait_for_wl_keyboard "About" 10
wl_parent_is "About" "Dalvo Clock v1.0" "About box"
check_maximize_refused "About" "About box"
check_minimize_refused "About" "About box"
wl_parent_is "About" "Dalvo Clock v1.0" "About box shown again"
about=$(wl_window "About")
about_surface=$(cut -d'|' -f4 <<<"$about")

# The About box is dragged by its title bar over the clock window's lower
# right; a click on the clock's uncovered upper left leaves the keyboard
# with the About box, and the About box above the clock where they overlap
# (the pointer there still meets the About box).
read -r ax0 ay0 < <(wl_locate_again "$about_surface")
e2e_log "About box's surface at $ax0,$ay0 of the screen"
over_x=$((ox + cx + 60)) over_y=$((oy + cy + 80))
grab_x=$((ax0 + 90)) grab_y=$((ay0 + 12))
drop_x=$((over_x + 90)) drop_y=$((over_y + 12))
timeout 5 xdotool mousemove "$grab_x" "$grab_y" mousedown 1 || e2e_fail "xdotool could not press the button"
# The drag goes in steps, as a hand moves: the compositor moves the window
# with each motion of its grab.
for step in 1 2 3 4; do
  timeout 5 xdotool mousemove $((grab_x + (drop_x - grab_x) * step / 4)) $((grab_y + (drop_y - grab_y) * step / 4)) ||
    e2e_fail "xdotool could not move the pointer"
  sleep 0.1
done
timeout 5 xdotool mouseup 1 || e2e_fail "xdotool could not release the button"
wl_seen "$about_surface" $((ax0 + drop_x - grab_x)) $((ay0 + drop_y - grab_y))
overlap="$((ox + cx + 120)) $((oy + cy + 140))"
poll_until 5 wl_pointer_meets "$about_surface" $overlap ||
  e2e_fail "the About box could not be dragged over the clock window (the pointer at $overlap meets $(wl_pointer_at $overlap))"
target="$((ox + cx + 20)) $((oy + cy + 20))"
wl_pointer_meets "$clock_surface" $target || e2e_fail "the clock window is covered at $target"
from=$(($(wl_line_count) + 1))
timeout 5 xdotool click 1 || e2e_fail "xdotool could not click"
poll_until 5 wl_told_since "$from" "wl_pointer@[0-9]*\.button(" || e2e_fail "the click on the clock window did not reach the program"
if wl_lines_since "$from" | grep -q "wl_keyboard@[0-9]*\.enter([0-9]*, wl_surface@$clock_surface,"; then
  check_fail "after a click on the disabled clock window the keyboard went to it"
fi
wl_pointer_meets "$about_surface" $overlap ||
  check_fail "after a click on the clock window it is above the About box at $overlap"
# The keys still go to the About box: Alt+O closes it.
wl_keys alt+o
wait_for_wl_closed "About" 10
wait_for_wl_keyboard "Dalvo Clock v1.0" 10

# The file dialog of the player row belongs to the clock window, and so
# does the error box for a file that is no sound.
head -c 4096 /dev/urandom >"$dir/work/x.wav"
wl_menu o p
wl_keys Tab Tab space
wait_for_wl_window "Open Sound File" 10 >/dev/null
wait_for_wl_keyboard "Open Sound File" 10
wl_parent_is "Open Sound File" "Dalvo Clock v1.0" "file dialog"
wl_keys ctrl+a
timeout 20 xdotool type --delay 2 -- "$dir/work/x.wav" || e2e_fail "could not type the path into the dialog"
wl_keys Return
wait_for_wl_closed "Open Sound File" 10
wait_for_wl_window "Dalvo Clock" 10 >/dev/null
wait_for_wl_keyboard "Dalvo Clock" 10
wl_parent_is "Dalvo Clock" "Dalvo Clock v1.0" "error box"
check_maximize_refused "Dalvo Clock" "error box"
wl_click_title_button "Dalvo Clock" close
wait_for_wl_closed "Dalvo Clock" 10
wait_for_wl_keyboard "Dalvo Clock v1.0" 10

# The About box's Read Me shows the read-me window modelessly: a window of
# its own, no longer the chooser's child.
wl_menu h a
wait_for_wl_window "About" 10 >/dev/null
wait_for_wl_keyboard "About" 10
wl_keys alt+r
wait_for_wl_window "Read Me" 10 >/dev/null
wait_for_wl_keyboard "Read Me" 10
wl_parent_is "Read Me" "" "read-me window shown modelessly"
check_maximize_refused "Read Me" "read-me window"
wl_click_title_button "Read Me" close
wait_for_wl_closed "Read Me" 10
wait_for_wl_keyboard "About" 10
wl_click_title_button "About" close
wait_for_wl_closed "About" 10
wait_for_wl_keyboard "Dalvo Clock v1.0" 10

# The clock window's close button ends the program.
wl_click_title_button "Dalvo Clock v1.0" close
poll_until 15 app_has_ended || e2e_fail "the program did not end within 15 s of the close button; the keyboard's last news:
$(wl_keyboard_news)"
wait_app_exit 60
check_eq "$APP_RC" 0 "exit code"
messages=$(program_messages)
[ -z "$messages" ] || check_fail "the program wrote besides the protocol trace:
$(head -n 20 <<<"$messages")"
# Each window names the desktop entry, from which the compositor takes the
# program's name and icon (Wayland has no window icon of its own).
made=$(grep -c ' -> xdg_surface@[0-9]*\.get_toplevel(' "$WL_TRACE" || true)
named=$(grep -c ' -> xdg_toplevel@[0-9]*\.set_app_id("org\.dalvoclock\.DalvoClock")' "$WL_TRACE" || true)
check_eq "$named" "$made" "windows naming the desktop entry org.dalvoclock.DalvoClock"
e2e_log "$made windows made, $(wl_line_count) lines of protocol"

# The last-resort box of a start-up that fails: a window of its own when no
# window was shown, a child of the window on the screen when one was.
if [ -x "${DC_FAILED_START:-}" ]; then
  start_wayland_app "$dir" "$DC_FAILED_START" none
  wait_for_wl_window "Application Error" 30 >/dev/null
  wl_parent_is "Application Error" "" "last-resort box with no window shown"
  wait_for_wl_keyboard "Application Error" 10
  wl_keys Return
  wait_app_exit 60
  check_eq "$APP_RC" 1 "exit code of the failed start-up"
  start_wayland_app "$dir" "$DC_FAILED_START" shown
  wait_for_wl_window "Application Error" 30 >/dev/null
  wl_parent_is "Application Error" "Failed Start" "last-resort box with a window shown"
  wait_for_wl_keyboard "Application Error" 10
  wl_keys Return
  wait_app_exit 60
  check_eq "$APP_RC" 1 "exit code of the failed start-up"
else
  check_fail "DC_FAILED_START does not name the failing program"
fi
check_finish
