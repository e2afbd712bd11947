# wayland_lib.sh: the program on a Wayland desktop, sourced after lib.sh and
# windows_lib.sh.
#
# weston runs as a client of the session's X server (its X11 back end,
# full screen, with the desktop shell), so the X server's input devices are
# its seat: xdotool's pointer and keys reach weston, and weston hands them to
# the focused Wayland window as any compositor does. (Its headless back end
# has no seat at all: nothing could be typed or clicked there.) The program
# runs with QT_QPA_PLATFORM=wayland, without DISPLAY, and with
# WAYLAND_DEBUG=client, so its standard error holds the protocol it spoke:
# which windows it made, their titles, their parents, its pop-up menus and
# the input it was given. The helpers read that trace.

WESTON_PID='' WESTON_RUN='' WAYLAND_SOCKET=dc-wayland
WL_TRACE=''

# start_weston: starts the compositor with a runtime folder of its own and
# waits until its socket is there and its desktop is up.
start_weston() {
  need_command weston weston
  WESTON_RUN="$DC_SESSION_DIR/wayland"
  mkdir -p "$WESTON_RUN"
  chmod 700 "$WESTON_RUN"
  # Its output as large as the X screen, no screen blanking, and the pixel
  # renderer: the X server has no GL.
  local w h
  read -r w h < <(screen_size) || e2e_fail "the X screen has no size"
  XDG_RUNTIME_DIR="$WESTON_RUN" weston --backend=x11-backend.so --fullscreen --width="$w" --height="$h" --use-pixman \
    --idle-time=0 --socket="$WAYLAND_SOCKET" --log="$DC_SESSION_DIR/weston.log" \
    </dev/null >/dev/null 2>&1 &
  WESTON_PID=$!
  poll_until 20 weston_is_up || e2e_fail "weston was not up within 20 s: $(tail -n 5 "$DC_SESSION_DIR/weston.log" 2>/dev/null)"
  e2e_log "weston $WESTON_PID on $WESTON_RUN/$WAYLAND_SOCKET"
}

weston_is_up() {
  kill -0 "$WESTON_PID" 2>/dev/null || e2e_fail "weston ended: $(tail -n 5 "$DC_SESSION_DIR/weston.log" 2>/dev/null)"
  [ -S "$WESTON_RUN/$WAYLAND_SOCKET" ] &&
    [ -n "$(timeout 5 xdotool search --onlyvisible --classname '^weston' 2>/dev/null)" ]
}

# start_wayland_app TESTDIR [PROGRAM ARG...]: as start_app, on the
# compositor (PROGRAM instead of DC_APP when given); the program's standard
# error (its messages and the protocol trace) goes to WL_TRACE, a new file
# each start.
start_wayland_app() {
  local d=$1
  shift
  [ $# -gt 0 ] || set -- "${DC_APP:-}"
  [ -x "$1" ] || e2e_fail "no program to start (got '$1')"
  APP_LOG=$(mktemp "$d/app.XXXXXX.log")
  WL_TRACE=$(mktemp "$d/wayland.XXXXXX.trace")
  (cd "$d/work" && exec env -u DISPLAY XDG_CONFIG_HOME="$d/config" HOME="$d/home" \
    XDG_RUNTIME_DIR="$WESTON_RUN" WAYLAND_DISPLAY="$WAYLAND_SOCKET" XDG_SESSION_TYPE=wayland \
    QT_QPA_PLATFORM=wayland WAYLAND_DEBUG=client "$@") >"$APP_LOG" 2>"$WL_TRACE" &
  APP_PID=$!
  e2e_log "started $* as $APP_PID in $d/work on Wayland"
}

# program_messages: what the program wrote to standard error besides the
# protocol trace (whose lines begin with a time stamp in brackets).
program_messages() {
  grep -Ev '^\[ *[0-9]+\.[0-9]+\] ' "$WL_TRACE" || true
}

# wl_toplevels: one line for each window the program made, in order:
# "N|title|parent title|wl_surface id|open or closed|xdg_surface id",
# N counting from 1. Object ids are used again once freed, so each is
# followed from the request that makes it.
wl_toplevels() {
  awk '
    function id(s) { sub(/.*@/, "", s); sub(/[^0-9].*/, "", s); return s }
    / -> xdg_wm_base@[0-9]+\.get_xdg_surface\(/ {
      match($0, /new id xdg_surface@[0-9]+/); xs = id(substr($0, RSTART, RLENGTH))
      match($0, /wl_surface@[0-9]+\)/); surf[xs] = id(substr($0, RSTART, RLENGTH))
    }
    / -> xdg_surface@[0-9]+\.get_toplevel\(/ {
      match($0, /xdg_surface@[0-9]+/); xs = id(substr($0, RSTART, RLENGTH))
      match($0, /new id xdg_toplevel@[0-9]+/); t = id(substr($0, RSTART, RLENGTH))
      n++; cur[t] = n; ws[n] = surf[xs]; xsof[n] = xs; state[n] = "open"
    }
    / -> xdg_toplevel@[0-9]+\.set_title\(/ {
      match($0, /xdg_toplevel@[0-9]+/); t = id(substr($0, RSTART, RLENGTH))
      s = $0; sub(/^[^"]*"/, "", s); sub(/"\)$/, "", s); title[cur[t]] = s
    }
    / -> xdg_toplevel@[0-9]+\.set_parent\(/ {
      match($0, /xdg_toplevel@[0-9]+/); t = id(substr($0, RSTART, RLENGTH))
      if ($0 ~ /set_parent\(nil\)/) parent[cur[t]] = ""
      else { p = $0; sub(/.*set_parent\(/, "", p); parent[cur[t]] = title[cur[id(p)]] }
    }
    / -> xdg_toplevel@[0-9]+\.destroy\(/ {
      match($0, /xdg_toplevel@[0-9]+/); t = id(substr($0, RSTART, RLENGTH)); state[cur[t]] = "closed"
    }
    END { for (i = 1; i <= n; i++) print i "|" title[i] "|" parent[i] "|" ws[i] "|" state[i] "|" xsof[i] }
  ' "$WL_TRACE"
}

# wl_window TITLE: the line of wl_toplevels for the last open window titled
# exactly TITLE; nothing when there is none.
wl_window() {
  wl_toplevels | awk -F'|' -v t="$1" '$2 == t && $5 == "open" { line = $0 } END { if (line != "") print line }'
}

wl_window_is_open() { [ -n "$(wl_window "$1")" ]; }
wl_window_is_closed() { [ -z "$(wl_window "$1")" ]; }

# wait_for_wl_window TITLE TIMEOUT: waits until the program has made a
# window titled TITLE and the compositor has shown it (its first frame is
# done, so the window takes input); prints its wl_toplevels line.
wait_for_wl_window() {
  poll_until "$2" wl_window_is_shown "$1" || e2e_fail "no window '$1' was shown within $2 s"
  wl_window "$1"
}

wl_window_is_shown() {
  app_has_ended && e2e_fail "the program ended before a window '$1' was shown"
  local line s
  line=$(wl_window "$1")
  [ -n "$line" ] || return 1
  s=$(cut -d'|' -f4 <<<"$line")
  # The compositor says a surface is on the screen by entering it to the output.
  grep -q "wl_surface@$s\.enter(wl_output" "$WL_TRACE"
}

wait_for_wl_closed() {
  poll_until "$2" wl_window_is_closed "$1" || e2e_fail "the window '$1' was still open after $2 s"
}

# wl_parent_is TITLE PARENT WHAT: the open window TITLE was made a child of
# the window PARENT (empty: of none).
wl_parent_is() {
  local line
  line=$(wl_window "$1")
  check_eq "$(cut -d'|' -f3 <<<"$line")" "$2" "$3: parent window"
}

# wl_lines_since N: the trace from line N on.
wl_lines_since() {
  tail -n "+$1" "$WL_TRACE"
}

wl_line_count() {
  wc -l <"$WL_TRACE"
}

# --- input ------------------------------------------------------------------

# wl_keys KEY...: types the keys as real key presses; weston's window on the
# X server has the X input focus, and weston gives the keys to the Wayland
# window that has its keyboard focus.
wl_keys() {
  timeout 5 xdotool key --clearmodifiers "$@" || e2e_fail "xdotool could not type $*"
}

# wl_pointer_at X Y: moves the pointer to (X, Y) of the screen and prints
# what the program was told of it: "SURFACE SX SY" (the wl_surface id and the
# point in it), or "none" when the pointer is over no window of the program.
# A move to another point of a window is always told (enter or motion), a
# move from outside to outside never, so no news within 0.2 s means outside.
wl_pointer_at() {
  local from i last
  from=$(($(wl_line_count) + 1))
  timeout 5 xdotool mousemove "$1" "$2" || e2e_fail "xdotool could not move the pointer"
  for ((i = 0; i < 10; i++)); do
    last=$(wl_lines_since "$from" | grep -E 'wl_pointer@[0-9]+\.(enter|leave|motion)\(' | tail -n 1 || true)
    [ -n "$last" ] && break
    sleep 0.02
  done
  case $last in
  *'.enter('*) sed -E 's/.*wl_surface@([0-9]+), ([-0-9.]+), ([-0-9.]+)\).*/\1 \2 \3/' <<<"$last" | awk '{printf "%s %d %d\n", $1, $2, $3}' ;;
  *'.motion('*)
    local s
    s=$(grep -E 'wl_pointer@[0-9]+\.enter\(' "$WL_TRACE" | tail -n 1 | sed -E 's/.*wl_surface@([0-9]+),.*/\1/' || true)
    sed -E 's/.*motion\([0-9]+, ([-0-9.]+), ([-0-9.]+)\).*/\1 \2/' <<<"$last" | awk -v s="$s" '{printf "%s %d %d\n", s, $1, $2}'
    ;;
  *) echo none ;;
  esac
}

# wl_locate SURFACE: the screen position "X Y" of the surface's top-left
# corner, found by moving the pointer over the screen until the program is
# told the pointer entered it; the point is then checked once more. Fails
# when the surface is nowhere to be found.
wl_locate() {
  local x y hit w h
  read -r w h < <(screen_size)
  for ((y = 40; y < h; y += 60)); do
    for ((x = 20; x < w; x += 80)); do
      read -r -a hit < <(wl_pointer_at "$x" "$y")
      if [ "${hit[0]}" = "$1" ]; then
        local ox=$((x - hit[1])) oy=$((y - hit[2]))
        # The same window, 7 pixels on: the news belonged to this move.
        read -r -a hit < <(wl_pointer_at $((x + 7)) $((y + 7)))
        if [ "${hit[0]}" = "$1" ] && [ $((x + 7 - hit[1])) = "$ox" ] && [ $((y + 7 - hit[2])) = "$oy" ]; then
          echo "$ox $oy"
          return 0
        fi
      fi
    done
  done
  e2e_fail "the pointer found the window of wl_surface@$1 nowhere on the screen"
}

# wl_client_origin SURFACE: "X Y" of the client area inside the surface,
# below the title bar and inside the border Qt draws around a window on
# Wayland: the opaque region Qt gives the compositor is the client area.
wl_client_origin() {
  awk -v s="$1" '
    / -> wl_region@[0-9]+\.add\(/ { r = $0; sub(/.*\.add\(/, "", r); split(r, a, /, */); ox = a[1]; oy = a[2] }
    $0 ~ " -> wl_surface@" s "\\.set_opaque_region\\(wl_region" { x = ox; y = oy }
    END { if (x == "") exit 1; print x, y }
  ' "$WL_TRACE"
}

# wl_popup_anchors_since N: "PARENT_XDG_SURFACE X Y" for each pop-up menu
# the program opened from trace line N on: the xdg_surface it belongs to and
# the point of it where it is anchored.
wl_popup_anchors_since() {
  wl_lines_since "$1" | awk '
    / -> xdg_positioner@[0-9]+\.set_anchor_rect\(/ { r = $0; sub(/.*set_anchor_rect\(/, "", r); split(r, a, /, */); ax = a[1]; ay = a[2] }
    / -> xdg_surface@[0-9]+\.get_popup\(/ {
      p = $0; sub(/.*get_popup\(new id xdg_popup@[0-9]+, xdg_surface@/, "", p); sub(/,.*/, "", p)
      print p, ax, ay
    }'
}

wl_popup_opened_since() { [ -n "$(wl_popup_anchors_since "$1")" ]; }

# wl_told_since N PATTERN: a trace line from line N on matches PATTERN.
wl_told_since() { wl_lines_since "$1" | grep -q -- "$2"; }

# wl_has_keyboard TITLE: the open window TITLE has the keyboard focus (the
# compositor's last word on it was an enter to that window's surface).
wl_has_keyboard() {
  local s
  s=$(wl_window "$1" | cut -d'|' -f4)
  [ -n "$s" ] || return 1
  grep -E 'wl_keyboard@[0-9]+\.(enter|leave)\(' "$WL_TRACE" | tail -n 1 | grep -q "\.enter([0-9]*, wl_surface@$s,"
}

# wait_for_wl_keyboard TITLE TIMEOUT: waits until the window TITLE has the
# keyboard, so keys typed next reach it.
wait_for_wl_keyboard() {
  poll_until "$2" wl_has_keyboard "$1" || e2e_fail "the window '$1' did not get the keyboard within $2 s"
}

# wl_pointer_meets SURFACE X Y: the pointer moved to (X, Y) of the screen is
# over the surface (the topmost window there is that one).
wl_pointer_meets() {
  local hit
  read -r -a hit < <(wl_pointer_at "$2" "$3")
  [ "${hit[0]}" = "$1" ]
}

# wl_popup_count_since N: how many pop-up menus were opened from line N on.
wl_popup_count_since() {
  wl_popup_anchors_since "$1" | wc -l
}

wl_popups_opened_since() { [ "$(wl_popup_count_since "$1")" -ge "$2" ]; }

# wl_menu KEY...: opens the pop-up menu of the window with the keyboard
# (Shift+F10) and types the mnemonic letters of a path through it, e.g.
# `h a` for Help > About: each key but the last opens a submenu, and is held
# down until the submenu is there, as a hand holds a key for a moment; so is
# Shift+F10 until the menu is there. (Once, on a busy machine, a submenu the
# program opened after xdotool's quick release had already arrived was
# dismissed by weston at once, with popup_done.)
wl_menu() {
  local from n=1
  from=$(($(wl_line_count) + 1))
  timeout 5 xdotool keydown --clearmodifiers shift+F10 || e2e_fail "xdotool could not press Shift+F10"
  poll_until 5 wl_popups_opened_since "$from" 1 || {
    timeout 5 xdotool keyup shift+F10
    e2e_fail "Shift+F10 opened no pop-up menu"
  }
  timeout 5 xdotool keyup shift+F10 || e2e_fail "xdotool could not release Shift+F10"
  while [ $# -gt 1 ]; do
    n=$((n + 1))
    timeout 5 xdotool keydown "$1" || e2e_fail "xdotool could not press $1"
    poll_until 5 wl_popups_opened_since "$from" "$n" || {
      timeout 5 xdotool keyup "$1"
      e2e_fail "the key $1 opened no submenu"
    }
    timeout 5 xdotool keyup "$1" || e2e_fail "xdotool could not release $1"
    shift
  done
  wl_keys "$1"
}

# wl_keyboard_news: the last word of the compositor on the keyboard focus
# and the last keys, for a failure's message.
wl_keyboard_news() {
  grep -E 'wl_keyboard@[0-9]+\.(enter|leave|key)\(|get_popup|xdg_popup@[0-9]+\.destroy|xdg_toplevel@[0-9]+\.destroy' "$WL_TRACE" | tail -n 12
}

# --- the title bar Qt draws ------------------------------------------------------

# wl_locate_again SURFACE: as wl_locate, but first where the surface was
# last seen: each window the pointer meets on the way is noted with its
# place (in files, since the helpers run in subshells), and a search over
# the screen goes in steps as large as the smallest window allows (the
# smallest, a message box, is 220 by 118 pixels).
wl_locate_again() {
  local x y w h hit ox oy
  if wl_seen_at "$1"; then
    cat "$DC_SESSION_DIR/wl_seen.$1"
    return 0
  fi
  read -r w h < <(screen_size)
  for ((y = 20; y < h; y += 100)); do
    for ((x = 20; x < w; x += 200)); do
      read -r -a hit < <(wl_pointer_at "$x" "$y")
      [ "${hit[0]}" = none ] && continue
      echo "$((x - hit[1])) $((y - hit[2]))" >"$DC_SESSION_DIR/wl_seen.${hit[0]}"
      if [ "${hit[0]}" = "$1" ] && wl_seen_at "$1"; then
        cat "$DC_SESSION_DIR/wl_seen.$1"
        return 0
      fi
    done
  done
  e2e_fail "the pointer found the window of wl_surface@$1 nowhere on the screen"
}

# wl_seen SURFACE X Y: notes that the surface's top-left corner is at X, Y.
wl_seen() { echo "$2 $3" >"$DC_SESSION_DIR/wl_seen.$1"; }

# wl_seen_at SURFACE: the surface is still where it was last seen (its point
# 20,20 is there, and the topmost window at it).
wl_seen_at() {
  local f="$DC_SESSION_DIR/wl_seen.$1" ox oy hit
  [ -s "$f" ] || return 1
  read -r ox oy <"$f"
  read -r -a hit < <(wl_pointer_at $((ox + 20)) $((oy + 20)))
  [ "${hit[*]}" = "$1 20 20" ]
}

# wl_geometry XDG_SURFACE: "W H" of the window geometry the program last gave
# the window (its title bar and border included).
wl_geometry() {
  grep -E " -> xdg_surface@$1\.set_window_geometry\(" "$WL_TRACE" | tail -n 1 |
    sed -E 's/.*\(([-0-9]+), ([-0-9]+), ([0-9]+), ([0-9]+)\).*/\3 \4/'
}

# wl_click_title_button TITLE BUTTON: clicks the close, maximize or minimize
# button of the open window TITLE. Qt's title bar (its "bradient"
# decoration) is 30 pixels high with 18-pixel buttons from the right: close
# 8 pixels in, then maximize and minimize 5 pixels apart. Sets WL_CLICKED
# to the trace line the click's news begins at.
WL_CLICKED=0
wl_click_title_button() {
  local line s x w ox oy bx
  line=$(wl_window "$1")
  [ -n "$line" ] || e2e_fail "no open window '$1' to click the $2 button of"
  IFS='|' read -r _ _ _ s _ x <<<"$line"
  read -r w _ < <(wl_geometry "$x") || e2e_fail "the window '$1' has no window geometry"
  read -r ox oy < <(wl_locate_again "$s")
  case $2 in
  close) bx=$((w - 8 - 9)) ;;
  maximize) bx=$((w - 8 - 18 - 5 - 9)) ;;
  minimize) bx=$((w - 8 - 2 * 18 - 2 * 5 - 9)) ;;
  *) e2e_fail "no title bar button '$2'" ;;
  esac
  timeout 5 xdotool mousemove $((ox + bx)) $((oy + 15)) || e2e_fail "xdotool could not move the pointer"
  WL_CLICKED=$(($(wl_line_count) + 1))
  timeout 5 xdotool click 1 || e2e_fail "xdotool could not click"
}

# wl_refused_maximize_since N XDG_SURFACE: from trace line N on, the program
# asked to be maximized (the title bar's button), took the size the
# compositor configured, asked to be normal again and acknowledged the
# compositor's answer to that.
wl_refused_maximize_since() {
  wl_lines_since "$1" | awk -v x="$2" '
    / -> xdg_toplevel@[0-9]+\.set_maximized\(/ { asked = 1 }
    asked && / -> xdg_toplevel@[0-9]+\.unset_maximized\(/ { back = 1 }
    back && $0 ~ (" -> xdg_surface@" x "\\.ack_configure\\(") { done = 1 }
    END { exit done ? 0 : 1 }'
}

# check_maximize_refused TITLE WHAT: a click on the maximize button of the
# window TITLE, which has a fixed size, leaves it at its size, on the screen,
# and the program running.
check_maximize_refused() {
  local line x before
  line=$(wl_window "$1")
  x=$(cut -d'|' -f6 <<<"$line")
  before=$(wl_geometry "$x")
  wl_click_title_button "$1" maximize
  poll_until 10 wl_refused_maximize_since "$WL_CLICKED" "$x" ||
    e2e_fail "$2: after a click on maximize the window did not ask to be normal again: $(wl_lines_since "$WL_CLICKED" | grep -E 'maximized|configure|error' | tail -n 6)"
  poll_until 5 wl_geometry_is "$x" "$before" || check_fail "$2: after a click on maximize the window is $(wl_geometry "$x"), not $before"
  app_has_ended && e2e_fail "$2: the program ended after a click on maximize: $(program_messages | tail -n 3)"
  wl_window_is_open "$1" || e2e_fail "$2: the window closed after a click on maximize"
}

wl_geometry_is() { [ "$(wl_geometry "$1")" = "$2" ]; }

# check_minimize_refused TITLE WHAT: a click on the minimize button of the
# window TITLE, which offers no minimize, leaves it on the screen: Wayland
# has no request to bring a minimized window back, so it is shown anew.
check_minimize_refused() {
  local made
  made=$(wl_made_count "$1")
  wl_click_title_button "$1" minimize
  poll_until 10 wl_made_more "$1" "$made" || e2e_fail "$2: after a click on minimize the window was not shown again"
  wait_for_wl_window "$1" 10 >/dev/null
  wait_for_wl_keyboard "$1" 10
}

wl_made_count() { wl_toplevels | awk -F'|' -v t="$1" '$2 == t' | wc -l; }
wl_made_more() { [ "$(wl_made_count "$1")" -gt "$2" ]; }
wl_geometry_is_not() { [ "$(wl_geometry "$1")" != "$2" ]; }
