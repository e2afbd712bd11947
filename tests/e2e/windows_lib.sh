# windows_lib.sh: helpers for the tests of the program's windows, sourced
# after lib.sh: the pop-up menus of the clock windows, the real frame that
# openbox put around a window, window screenshots, and checks that are
# collected so one run reports every state that is wrong, not just the first.

# --- collected checks -------------------------------------------------------------

CHECK_FAILURES=0

# check_fail MSG: records a failed check and goes on; check_finish ends the test.
check_fail() {
  echo "[$e2e_name] FAIL: $*" >&2
  CHECK_FAILURES=$((CHECK_FAILURES + 1))
}

# check_eq ACTUAL EXPECTED WHAT, check_near ACTUAL EXPECTED TOLERANCE WHAT:
# as assert_eq and assert_near, but the test goes on.
check_eq() {
  [ "$1" = "$2" ] || check_fail "$3: got '$1', expected '$2'"
}

check_near() {
  local d=$(($1 - $2))
  [ "${d#-}" -le "$3" ] || check_fail "$4: got $1, expected $2 (within $3)"
}

# check_finish: passes the test, or fails it when a collected check failed.
check_finish() {
  [ "$CHECK_FAILURES" = 0 ] || e2e_fail "$CHECK_FAILURES check(s) failed, see above"
  e2e_pass
}

# --- the real frame -----------------------------------------------------------------

# window_outer_geometry ID: "X Y WIDTH HEIGHT" of the window's outermost
# ancestor below the root, which is openbox's frame when the window is
# managed. Unlike window_frame_geometry this does not trust _NET_FRAME_EXTENTS:
# it is what is really on the screen. For a window without decorations it
# equals the client's own geometry.
window_outer_geometry() {
  local id=$1 parent root
  root=$(timeout 5 xwininfo -root 2>/dev/null | awk '/Window id:/ {print $4}')
  while :; do
    parent=$(timeout 5 xwininfo -children -id "$id" 2>/dev/null | awk '/Parent window id:/ {print $4}')
    [ -n "$parent" ] || return 1
    [ "$parent" = "$root" ] && break
    id=$parent
  done
  window_client_geometry "$id"
}

# window_has_no_frame ID: true when nothing of a frame shows around the
# window: no _NET_FRAME_EXTENTS and the outer window is the client itself.
window_has_no_frame() {
  [ "$(window_frame_extents "$1")" = "0 0 0 0" ] &&
    [ "$(window_outer_geometry "$1")" = "$(window_client_geometry "$1")" ]
}

# window_has_title_bar ID: true when openbox's frame shows a title bar above
# the client (a top extent larger than the bottom one) and the outer window
# is taller than the client by that much.
window_has_title_bar() {
  local l r t b cw ch ow oh
  read -r l r t b < <(window_frame_extents "$1") || return 1
  read -r _ _ cw ch < <(window_client_geometry "$1") || return 1
  read -r _ _ ow oh < <(window_outer_geometry "$1") || return 1
  [ "$t" -gt "$b" ] && [ "$oh" = $((ch + t + b)) ] && [ "$ow" = $((cw + l + r)) ]
}

# --- pop-up menus ---------------------------------------------------------------------

# menu_windows: ids (decimal) of the program's pop-up menus on the screen.
# A Qt menu is a top-level override-redirect window of the program (its
# WM_CLASS); it carries no WM_NAME and a window type of NORMAL, so neither
# its title nor its type tells it apart.
menu_windows() {
  local id info
  for id in $(timeout 5 xwininfo -root -children 2>/dev/null | awk '/^ +0x/ {print $1}'); do
    info=$(timeout 5 xwininfo -id "$id" 2>/dev/null) || continue
    grep -q 'Map State: IsViewable' <<<"$info" || continue
    grep -q 'Override Redirect State: yes' <<<"$info" || continue
    timeout 5 xprop -id "$id" WM_CLASS 2>/dev/null | grep -q '"dalvo-clock"' || continue
    echo $((id))
  done
}

menu_count_is() {
  [ "$(menu_windows | grep -c .)" = "$1" ]
}

# open_clock_menu ID [DX DY]: activates the window, moves the pointer to
# (DX, DY) of its client area (default 50, 50), presses the right button and
# waits for the menu; the button is released once the menu is up, over the
# menu's corner, where a release chooses nothing. Sets MENU_ID and MENU_AT
# ("X Y" of the pointer), and fails when the menu does not open at the
# pointer within 5 s.
open_clock_menu() {
  local id=$1 dx=${2:-50} dy=${3:-50} x y
  activate_window "$id" 5
  read -r x y _ _ < <(window_client_geometry "$id") || e2e_fail "window $id has no geometry"
  MENU_AT="$((x + dx)) $((y + dy))"
  timeout 5 xdotool mousemove "$((x + dx))" "$((y + dy))" mousedown 3 || e2e_fail "xdotool could not press the right button"
  # The menu opens on the press: it is already there while the button is down.
  poll_until 5 menu_count_is 1 || {
    timeout 5 xdotool mouseup 3
    e2e_fail "no pop-up menu opened on a right-button press at $MENU_AT"
  }
  timeout 5 xdotool mouseup 3 || e2e_fail "xdotool could not release the right button"
  MENU_ID=$(menu_windows | head -n 1)
}

# menu_choose KEY...: types the mnemonic letters of a path through the open
# menu, e.g. `o p` for Options > Player. Each key but the last opens a
# submenu, so the number of menus goes up by one; the last chooses an item,
# after which every menu is gone. The keys go to the menu itself, which holds
# the keyboard while it is open: the window under it is not activated.
menu_choose() {
  local n=1 k
  while [ $# -gt 1 ]; do
    k=$1
    shift
    timeout 5 xdotool key "$k" || e2e_fail "xdotool could not type $k"
    n=$((n + 1))
    poll_until 5 menu_count_is "$n" || e2e_fail "the key $k opened no submenu"
  done
  timeout 5 xdotool key "$1" || e2e_fail "xdotool could not type $1"
  poll_until 5 menu_count_is 0 || e2e_fail "the menu stayed open after the key $1"
}

# clock_menu ID KEY...: opens the clock window's menu and chooses KEY...
clock_menu() {
  local id=$1
  shift
  open_clock_menu "$id"
  menu_choose "$@"
}

# --- screenshots ------------------------------------------------------------------------

# window_shot NAME ID: a picture of the window with its frame, cut from the
# screen, as $DC_SESSION_DIR/NAME and, when DC_SCREENSHOT_DIR is set, copied
# there too (to renew the pictures in docs/screenshots). The pointer is moved
# off the window first so no button shows its hover look. The picture carries
# no time stamps (-strip), so a picture taken again differs only where the
# window does.
window_shot() {
  local name=$1 id=$2 x y w h out
  out="${DC_SESSION_DIR:-${TMPDIR:-/tmp}}/$name"
  read -r x y w h < <(window_outer_geometry "$id") || e2e_fail "window $id has no geometry"
  timeout 5 xdotool mousemove 1023 767 || true
  # A menu or pointer that just left the window is painted over on the next
  # paint, which sends nothing to wait on from outside: the picture is taken
  # again until two in a row are alike.
  local last=$out.last.ppm next=$out.next.ppm
  screen_crop "$last" "$w" "$h" "$x" "$y"
  poll_until 10 crop_is_settled "$last" "$next" "$w" "$h" "$x" "$y" || e2e_log "window $id still changed after 10 s"
  timeout 10 convert "$last" -strip "$out" || e2e_fail "could not convert the screenshot of $id"
  rm -f "$last" "$next"
  assert_eq "$(image_size "$out")" "$w $h" "size of $name"
  if [ -n "${DC_SCREENSHOT_DIR:-}" ]; then
    mkdir -p "$DC_SCREENSHOT_DIR" && cp "$out" "$DC_SCREENSHOT_DIR/$name" ||
      e2e_fail "could not copy $name to $DC_SCREENSHOT_DIR"
  fi
  e2e_log "screenshot $out (${w}x${h})"
}

# screen_crop FILE W H X Y: that part of the screen, as a picture.
screen_crop() {
  timeout 10 import -window root -crop "${2}x${3}+${4}+${5}" +repage -strip "$1" 2>/dev/null ||
    e2e_fail "could not take a screenshot of ${2}x${3}+${4}+${5}"
}

# crop_is_settled LAST NEXT W H X Y: one more picture; true when it is LAST's
# twin, else it becomes LAST.
crop_is_settled() {
  screen_crop "$2" "$3" "$4" "$5" "$6"
  cmp -s "$1" "$2" && return 0
  mv "$2" "$1"
  return 1
}

# --- clock window states ------------------------------------------------------------------

# frame_state_is ID yes|no: the window has openbox's frame with a title bar
# (yes), or no frame at all (no).
frame_state_is() {
  if [ "$2" = yes ]; then window_has_title_bar "$1"; else window_has_no_frame "$1"; fi
}

# clock_state_is ID W H TITLE: the client area is W x H and the frame is as TITLE says.
clock_state_is() {
  client_size_is "$1" "$2" "$3" && frame_state_is "$1" "$4"
}

# top_left_is ID client|outer X Y TOLERANCE: the client's (or the outer
# frame's) top-left corner is within TOLERANCE pixels of X, Y.
top_left_is() {
  local x y
  if [ "$2" = client ]; then
    read -r x y _ _ < <(window_client_geometry "$1") || return 1
  else
    read -r x y _ _ < <(window_outer_geometry "$1") || return 1
  fi
  local dx=$((x - $3)) dy=$((y - $4))
  [ "${dx#-}" -le "$5" ] && [ "${dy#-}" -le "$5" ]
}

# check_clock_state ID WHAT W H TITLE: waits up to 30 s for the state (it
# comes within a few hundred ms; a busy machine can take longer), then
# records what differs.
check_clock_state() {
  local id=$1 what=$2 w=$3 h=$4 title=$5 cw ch
  poll_until 30 clock_state_is "$id" "$w" "$h" "$title" && return 0
  read -r _ _ cw ch < <(window_client_geometry "$id")
  check_eq "$cw x $ch" "$w x $h" "$what: client size"
  if ! frame_state_is "$id" "$title"; then
    check_fail "$what: title bar expected '$title'; extents $(window_frame_extents "$id"), client $(window_client_geometry "$id"), outer $(window_outer_geometry "$id")"
  fi
}

# check_place ID WHAT client|outer X Y: waits up to 10 s for the corner to
# settle within 3 px of X, Y (Qt may move a window once more after openbox
# has framed it, later on a busy machine), then records where it is when it
# did not.
check_place() {
  local id=$1 what=$2 which=$3 x y
  poll_until 10 top_left_is "$id" "$which" "$4" "$5" 3 && return 0
  if [ "$which" = client ]; then
    read -r x y _ _ < <(window_client_geometry "$id")
  else
    read -r x y _ _ < <(window_outer_geometry "$id")
  fi
  check_fail "$what: the $which top-left moved to $x,$y from $4,$5"
}

# toggle_clock ID player|title W H TITLE: chooses Options > Player or
# Options > Title Bar from the clock window's menu, then checks the new
# state and that the window kept its place: the client's top-left for the
# player, the outer top-left (frame or, without one, the client) for the
# title bar. Also checks that the menu opened at the pointer.
toggle_clock() {
  local id=$1 what=$2 w=$3 h=$4 title=$5 key which x y mx my
  case $what in
  player) key=p which=client ;;
  title) key=t which=outer ;;
  esac
  if [ "$which" = client ]; then
    read -r x y _ _ < <(window_client_geometry "$id")
  else
    read -r x y _ _ < <(window_outer_geometry "$id")
  fi
  open_clock_menu "$id"
  read -r mx my _ _ < <(window_client_geometry "$MENU_ID")
  check_eq "$mx $my" "$MENU_AT" "menu's top-left against the pointer"
  menu_choose o "$key"
  local label="after $what (title bar $title, ${w}x$h)"
  check_clock_state "$id" "$label" "$w" "$h" "$title"
  check_place "$id" "$label" "$which" "$x" "$y"
  e2e_log "$label: client $(window_client_geometry "$id"), outer $(window_outer_geometry "$id"), extents $(window_frame_extents "$id")"
}

# The window manager's view of a window: its type, owner, task-list entry
# and place in the stacking order.

# top_window: id (decimal) of the topmost managed window.
top_window() {
  local ids
  ids=$(timeout 5 xprop -root _NET_CLIENT_LIST_STACKING 2>/dev/null | sed -n 's/.*# *//p' | tr -d ',')
  [ -n "$ids" ] || return 1
  echo $(($(echo "$ids" | awk '{print $NF}')))
}

# window_type ID: the first _NET_WM_WINDOW_TYPE atom, without its prefix.
window_type() {
  timeout 5 xprop -id "$1" _NET_WM_WINDOW_TYPE 2>/dev/null |
    sed -n 's/.*= *_NET_WM_WINDOW_TYPE_\([A-Z_]*\).*/\1/p'
}

# transient_for ID: the WM_TRANSIENT_FOR window (decimal), empty when none.
transient_for() {
  local t
  t=$(timeout 5 xprop -id "$1" WM_TRANSIENT_FOR 2>/dev/null | sed -n 's/.*# *\(0x[0-9a-f]*\).*/\1/p')
  [ -n "$t" ] && echo $((t))
  return 0
}

# skips_taskbar ID: yes or no, from _NET_WM_STATE.
skips_taskbar() {
  if timeout 5 xprop -id "$1" _NET_WM_STATE 2>/dev/null | grep -q _NET_WM_STATE_SKIP_TASKBAR; then
    echo yes
  else
    echo no
  fi
}

is_top_and_active() {
  [ "$(top_window)" = "$1" ] && window_is_active "$1"
}
