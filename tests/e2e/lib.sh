# lib.sh: helpers for the end-to-end tests, sourced by each test script.
# The scripts run inside session.sh, which provides DISPLAY (Xvfb + openbox)
# and PULSE_SERVER with the null sink dc_null.
#
# Every wait here is bounded: a helper that waits takes a timeout in seconds
# and fails the test, naming what it waited for, when the time is up.
#
# Window helpers take X window ids as xdotool prints them (decimal).
#
# The tests run with errexit: a helper that prints a value and fails inside
# $(...) ends only that subshell, and errexit carries the failure on to the
# test, whose teardown then stops the program.

set -euo pipefail

e2e_name=${e2e_name:-$(basename "${BASH_SOURCE[1]:-e2e}" .sh)}

# --- reporting ------------------------------------------------------------------

e2e_log() { echo "[$e2e_name] $*" >&2; }

# Ends the test with a failure; the teardown trap below stops the program.
e2e_fail() {
  echo "[$e2e_name] FAIL: $*" >&2
  exit 1
}

e2e_pass() {
  echo "[$e2e_name] PASS"
  exit 0
}

# assert_eq ACTUAL EXPECTED WHAT
assert_eq() {
  [ "$1" = "$2" ] || e2e_fail "$3: got '$1', expected '$2'"
}

# assert_near ACTUAL EXPECTED TOLERANCE WHAT (integers)
assert_near() {
  local d=$(($1 - $2))
  [ "${d#-}" -le "$3" ] || e2e_fail "$4: got $1, expected $2 (within $3)"
}

# Floating-point comparison: assert_float ACTUAL OP LIMIT WHAT, OP one of > >= < <=
assert_float() {
  awk -v a="$1" -v b="$3" -v op="$2" 'BEGIN {
    ok = (op == ">") ? a > b : (op == ">=") ? a >= b : (op == "<") ? a < b : a <= b
    exit ok ? 0 : 1 }' || e2e_fail "$4: got $1, expected $2 $3"
}

# assert_folder_empty DIR WHAT: nothing at all lies in DIR.
assert_folder_empty() {
  assert_eq "$(cd "$1" && find . -mindepth 1 | sort | tr '\n' ' ')" "" "$2"
}

# need_command NAME PACKAGE: fails the test at once when NAME is not installed.
need_command() {
  command -v "$1" >/dev/null || e2e_fail "$1 is missing (Debian: $2)"
}

# need_session_bus: fails the test at once when the session has no bus.
need_session_bus() {
  [ -n "${DBUS_SESSION_BUS_ADDRESS:-}" ] || e2e_fail "the session has no bus"
}

# need_players_on_bus: playerctl and the session bus it reaches the players on.
need_players_on_bus() {
  need_command playerctl playerctl
  need_session_bus
}

# --- polling ----------------------------------------------------------------------

# poll_until TIMEOUT CMD...: runs CMD every 50 ms until it succeeds; returns 1
# when TIMEOUT seconds pass first. This is the only loop that waits.
poll_until() {
  local timeout=$1
  shift
  local deadline=$((SECONDS + timeout))
  # SECONDS counts whole seconds; one more round after the deadline keeps a
  # short timeout from being cut to almost nothing.
  while :; do
    "$@" && return 0
    [ "$SECONDS" -gt "$deadline" ] && return 1
    sleep 0.05
  done
}

# --- the program under test -------------------------------------------------------

# A fresh folder for one test: work/ is the program's current directory,
# config/ its XDG_CONFIG_HOME, home/ its HOME. Prints the folder.
e2e_make_dir() {
  local d
  d=$(mktemp -d "${DC_SESSION_DIR:-${TMPDIR:-/tmp}}/$e2e_name.XXXXXX") || e2e_fail "cannot make a temporary folder"
  mkdir -p "$d/work" "$d/config" "$d/home"
  echo "$d"
}

# write_readme_files DIR: the three read-me files the program loads at
# start-up, so that no error box comes before the chooser.
write_readme_files() {
  printf 'Welcome to the clock.\r\n' >"$1/Intro.Txt"
  printf 'Pick a design and run it.\r\n' >"$1/Instruct.Txt"
  printf 'Write to the author.\r\n' >"$1/Contact.Txt"
}

APP_PID=''
APP_LOG=''

# start_app TESTDIR [ARG...]: starts DC_APP (the program) with ARG... in
# TESTDIR/work with its own configuration and home folders; sets APP_PID and
# APP_LOG.
start_app() {
  local d=$1
  shift
  if [ -z "${DC_APP:-}" ] || [ ! -x "$DC_APP" ]; then
    e2e_fail "DC_APP does not name the program (got '${DC_APP:-}')"
  fi
  APP_LOG="$d/app.log"
  (cd "$d/work" && exec env XDG_CONFIG_HOME="$d/config" HOME="$d/home" "$DC_APP" "$@") >"$APP_LOG" 2>&1 &
  APP_PID=$!
  e2e_log "started $DC_APP as $APP_PID in $d/work"
}

# start_chooser DIR [ARG...]: writes the read-me files into DIR/work (from
# e2e_make_dir), starts the program there with ARG... and sets CHOOSER to the
# chooser's id once it is mapped. Not to be called in $(...): APP_PID must
# stay in this shell.
CHOOSER=''
start_chooser() {
  local d=$1
  shift
  write_readme_files "$d/work"
  start_app "$d" "$@"
  CHOOSER=$(wait_for_window "Dalvo Clock (version 1.0)" 30)
}

# run_design1 CHOOSER: Enter runs design 1, the choice at start-up, since Run
# has the focus; sets CLOCK once the clock window is mapped and the chooser
# gone.
CLOCK=''
run_design1() {
  send_keys "$1" Return
  CLOCK=$(wait_for_window "Dalvo Clock v1.0" 10)
  wait_for_unmapped "$1" 5
}

# wait_app_exit TIMEOUT: waits for the program to end and sets APP_RC to its
# exit code; fails when it is still running after TIMEOUT seconds. Not to be
# called in $(...): only this shell can reap the program.
APP_RC=''
wait_app_exit() {
  [ -n "$APP_PID" ] || e2e_fail "wait_app_exit: no program was started"
  if ! poll_until "$1" app_has_ended; then
    e2e_fail "the program did not end within $1 s"
  fi
  APP_RC=0
  wait "$APP_PID" || APP_RC=$?
  APP_PID=''
}

app_has_ended() { process_has_ended "$APP_PID"; }

# process_has_ended PID: true once the process is gone or a zombie waiting
# to be reaped.
process_has_ended() {
  ! kill -0 "$1" 2>/dev/null || [ "$(awk '{print $3}' "/proc/$1/stat" 2>/dev/null)" = Z ]
}

# Shows the program's output when a test fails, and stops the program.
e2e_teardown() {
  local rc=$?
  if [ -n "$APP_PID" ]; then
    kill -KILL "$APP_PID" 2>/dev/null || true
    wait "$APP_PID" 2>/dev/null || true
  fi
  if [ "$rc" != 0 ] && [ -n "$APP_LOG" ] && [ -s "$APP_LOG" ]; then
    echo "[$e2e_name] program output:" >&2
    tail -n 40 "$APP_LOG" >&2
  fi
  exit "$rc"
}
trap e2e_teardown EXIT

# --- windows --------------------------------------------------------------------

# Escapes a window title for xdotool's regular expressions.
regex_quote() {
  printf '%s' "$1" | sed 's/[][\.^$*+?(){}|/]/\\&/g'
}

# find_windows TITLE: ids of the mapped windows whose title is exactly TITLE,
# one a line; prints nothing when there is none.
find_windows() {
  timeout 5 xdotool search --onlyvisible --name "^$(regex_quote "$1")\$" 2>/dev/null || true
}

# wait_for_window TITLE TIMEOUT: waits until a window titled exactly TITLE is
# mapped and prints its id (the first one, when there are several). While the
# program started by start_app runs, the wait ends early, as a failure, when
# the program ends or shows its last-resort "Application Error" box, since
# the window will then never come.
wait_for_window() {
  WINDOW_FOUND=''
  poll_until "$2" window_has_come "$1" || e2e_fail "no window '$1' was mapped within $2 s"
  echo "$WINDOW_FOUND"
}

# window_has_come TITLE: one look for wait_for_window; sets WINDOW_FOUND.
window_has_come() {
  WINDOW_FOUND=$(find_windows "$1" | head -n 1)
  [ -n "$WINDOW_FOUND" ] && return 0
  if [ -n "$APP_PID" ] && [ "$1" != "Application Error" ]; then
    if app_has_ended; then
      e2e_fail "the program ended before a window '$1' was mapped"
    fi
    if [ -n "$(find_windows "Application Error")" ]; then
      e2e_fail "the program showed 'Application Error' instead of a window '$1'"
    fi
  fi
  return 1
}

# window_map_state ID: IsViewable, IsUnMapped or IsUnviewable; "gone" when
# the window no longer exists.
window_map_state() {
  local s
  s=$(timeout 5 xwininfo -id "$1" 2>/dev/null | awk -F': *' '/Map State/ {print $2}')
  echo "${s:-gone}"
}

window_is_unmapped() {
  [ "$(window_map_state "$1")" != IsViewable ]
}

# wait_for_unmapped ID TIMEOUT: waits until the window is unmapped or destroyed.
wait_for_unmapped() {
  poll_until "$2" window_is_unmapped "$1" || e2e_fail "window $1 was still mapped after $2 s"
}

# client_size_is ID W H: the window's client area is W x H.
client_size_is() {
  local w h
  read -r _ _ w h < <(window_client_geometry "$1") || return 1
  [ "$w $h" = "$2 $3" ]
}

# dismiss_box ID: Enter closes the box or window (by its default button); fails
# when it is still mapped 5 s later.
dismiss_box() {
  send_keys "$1" Return
  wait_for_unmapped "$1" 5
}

# window_title ID
window_title() {
  timeout 5 xdotool getwindowname "$1" 2>/dev/null
}

# window_client_geometry ID: "X Y WIDTH HEIGHT" of the client area, X and Y
# absolute on the screen.
window_client_geometry() {
  timeout 5 xwininfo -id "$1" 2>/dev/null | awk -F': *' '
    /Absolute upper-left X/ {x = $2}
    /Absolute upper-left Y/ {y = $2}
    /^ *Width/ {w = $2}
    /^ *Height/ {h = $2}
    END { if (w == "") exit 1; print x, y, w, h }'
}

# window_frame_extents ID: "LEFT RIGHT TOP BOTTOM" of the frame the window
# manager put around the window (_NET_FRAME_EXTENTS); "0 0 0 0" when it set
# none, as for a frameless window.
window_frame_extents() {
  local e
  e=$(timeout 5 xprop -id "$1" _NET_FRAME_EXTENTS 2>/dev/null | sed -n 's/.*= *//p' | tr -d ',')
  echo "${e:-0 0 0 0}"
}

# window_frame_geometry ID: "X Y WIDTH HEIGHT" of the outer frame.
window_frame_geometry() {
  local x y w h l r t b
  read -r x y w h < <(window_client_geometry "$1") || return 1
  read -r l r t b < <(window_frame_extents "$1")
  echo "$((x - l)) $((y - t)) $((w + l + r)) $((h + t + b))"
}

# screen_size: "WIDTH HEIGHT" of the root window.
screen_size() {
  timeout 5 xdotool getdisplaygeometry
}

# activate_window ID TIMEOUT: asks the window manager to activate the window
# and waits until it is the active one, so that keys typed next reach it.
activate_window() {
  timeout "$2" xdotool windowactivate --sync "$1" >/dev/null 2>&1 || true
  poll_until "$2" window_is_active "$1" || e2e_fail "window $1 did not become active within $2 s"
}

window_is_active() {
  [ "$(timeout 5 xdotool getactivewindow 2>/dev/null)" = "$1" ]
}

# send_keys ID KEY...: activates the window, then types the keys (xdotool
# names: Return, alt+F4, ctrl+c) as real key presses through XTEST. Real
# presses pass the window manager's key bindings (alt+F4 is openbox's), and
# Qt treats them like a user's; --clearmodifiers keeps a stuck modifier out.
send_keys() {
  local id=$1
  shift
  activate_window "$id" 5
  timeout 5 xdotool key --clearmodifiers "$@" || e2e_fail "xdotool could not type $*"
}

# send_keys_to_window ID KEY...: sends the keys to the window as synthetic
# events (xdotool key --window), without activating it. The window manager
# does not see them, and some programs ignore synthetic keys.
send_keys_to_window() {
  local id=$1
  shift
  timeout 5 xdotool key --window "$id" "$@" || e2e_fail "xdotool could not send $* to $id"
}

# screenshot FILE [ID]: saves the window's contents (or the whole screen)
# as an image; the format follows FILE's extension (.png).
screenshot() {
  local what=${2:-root}
  timeout 10 import -window "$what" "$1" 2>/dev/null || e2e_fail "could not take a screenshot of $what"
}

# image_size FILE: "WIDTH HEIGHT"
image_size() {
  timeout 10 identify -format '%w %h' "$1"
}

# window_text ID [SCALE]: the text shown in the window, read by OCR (tesseract) from
# a screenshot, one line of the window a line, runs of blanks squeezed to one.
# X has no way to ask a Qt widget for its text, and Qt's message box copies
# its text to the clipboard only on Windows. The picture is enlarged in grey
# first (three times, or SCALE per cent): tesseract reads small screen fonts
# poorly as they are.
# The picture is taken once the window has stopped changing (see
# settled_screenshot).
window_text() {
  need_command tesseract "tesseract-ocr tesseract-ocr-eng"
  local shot
  shot=$(mktemp "${DC_SESSION_DIR:-${TMPDIR:-/tmp}}/ocr.XXXXXX.png")
  settled_screenshot "$shot" "$1"
  timeout 20 convert "$shot" -colorspace Gray -resize "${2:-300}%" "$shot" || e2e_fail "could not enlarge $shot"
  ocr "$shot" - 2>/dev/null | tr -s ' \t' ' ' | sed 's/^ //; s/ $//'
  rm -f "$shot"
}

# settled_screenshot FILE ID: a picture of the window once two pictures in a
# row are alike. A window is mapped before it is painted, and a box may lay
# out its text again after it first shows; a picture taken at once can catch
# either. A window that never stops changing (a second hand) is taken as it
# is after 10 s.
settled_screenshot() {
  local last=$1.last.ppm next=$1.next.ppm
  screenshot "$last" "$2"
  poll_until 10 picture_is_settled "$last" "$next" "$2" || e2e_log "window $2 still changed after 10 s"
  timeout 10 convert "$last" "$1" || e2e_fail "could not convert $last"
  rm -f "$last" "$next"
}

# picture_is_settled LAST NEXT ID: one more picture; true when it is LAST's
# twin, else it becomes LAST.
picture_is_settled() {
  screenshot "$2" "$3"
  cmp -s "$1" "$2" && return 0
  mv "$2" "$1"
  return 1
}

# ocr ARG...: tesseract ARG... on one thread. Its OpenMP team spins waiting
# for work; on a machine whose cores are all busy the spinning threads take
# the cores from each other, and one small picture takes minutes instead of
# a second.
ocr() {
  OMP_THREAD_LIMIT=1 timeout 60 tesseract "$@"
}

# window_shows_line ID TEXT: true when one line of the window's text (as
# window_text reads it) contains TEXT.
window_shows_line() {
  window_text "$1" | grep -qF -- "$2"
}

# window_says ID WORDS: true when the window's text, its lines joined, holds
# WORDS at one of the enlargements OCR is tried at (one of them may read "a"
# as "2"); the text last read is left in WINDOW_TEXT. For a window that no
# longer changes, such as a box.
window_says() {
  local scale
  for scale in "${WINDOW_TEXT_SCALES[@]}"; do
    WINDOW_TEXT=$(window_text "$1" "$scale" | tr '\n' ' ' | tr -s ' ')
    grep -qF -- "$2" <<<"$WINDOW_TEXT" && return 0
  done
  return 1
}

# wait_for_text ID TIMEOUT WHAT GREP-ARGS...: waits until the window's text
# (as window_text reads it) matches grep's GREP-ARGS (-F 'x.wav', -iE 'a|b');
# fails with WHAT and the text last read when TIMEOUT seconds pass first.
# A reading can miss a glyph: a picture caught while a box still lays itself
# out, or one size of a steady picture (the error box's "Intro.Txt" reads
# "Intro.7xt" at three times, right at two and a half or four), so each look
# takes the next size in turn. WINDOW_TEXT holds the text last read.
WINDOW_TEXT=''
WINDOW_TEXT_SCALES=(300 250 400 350)
wait_for_text() {
  local id=$1 timeout=$2 what=$3
  shift 3
  WINDOW_TEXT_LOOK=0
  poll_until "$timeout" window_text_matches "$id" "$@" || e2e_fail "$what; it reads: $WINDOW_TEXT"
}

window_text_matches() {
  local id=$1 scale=${WINDOW_TEXT_SCALES[$((WINDOW_TEXT_LOOK % ${#WINDOW_TEXT_SCALES[@]}))]}
  shift
  WINDOW_TEXT_LOOK=$((WINDOW_TEXT_LOOK + 1))
  WINDOW_TEXT=$(window_text "$id" "$scale")
  printf '%s\n' "$WINDOW_TEXT" | grep -q "$@"
}

# x_selection_text [SELECTION]: the text of the X selection (CLIPBOARD by
# default), read by the helper DC_XSELECTION; empty when nobody owns it.
x_selection_text() {
  if [ -z "${DC_XSELECTION:-}" ] || [ ! -x "$DC_XSELECTION" ]; then
    e2e_fail "DC_XSELECTION does not name the selection reader"
  fi
  timeout 10 "$DC_XSELECTION" "${1:-CLIPBOARD}"
}

# --- sound ---------------------------------------------------------------------

REC_PID=''
REC_FILE=''

# record_start FILE: records the null sink's monitor to FILE (WAV, 16-bit
# stereo at 44100 Hz) and returns once the recording stream is connected, so
# nothing played afterwards is missed.
record_start() {
  REC_FILE=$1
  parec --latency-msec=20 -d dc_null.monitor --file-format=wav \
    --format=s16le --rate=44100 --channels=2 "$REC_FILE" &
  REC_PID=$!
  poll_until 10 recording_is_connected || e2e_fail "parec did not connect to dc_null.monitor within 10 s"
}

recording_is_connected() {
  kill -0 "$REC_PID" 2>/dev/null || e2e_fail "parec ended before recording"
  timeout 5 pactl list short source-outputs 2>/dev/null | grep -q .
}

# record_stop: ends the recording. parec is stopped with SIGINT, on which it
# drains its buffer and finishes the WAV header; a harder signal loses the tail.
record_stop() {
  [ -n "$REC_PID" ] || e2e_fail "record_stop: no recording runs"
  kill -INT "$REC_PID" 2>/dev/null || true
  poll_until 10 recording_has_ended || {
    kill -KILL "$REC_PID" 2>/dev/null
    e2e_fail "parec did not end within 10 s of SIGINT"
  }
  wait "$REC_PID" 2>/dev/null || true
  REC_PID=''
}

recording_has_ended() { process_has_ended "$REC_PID"; }

# record_more SECONDS: waits until the recording holds SECONDS more of sound
# than it holds now. Stopped at once, a recording can miss the sound the sink
# played last, still on its way to the recorder; held for a span of sound
# rather than of the wall clock, it takes that tail in however slowly the
# machine runs. The rate is the recording's own, from its WAV header.
record_more() {
  [ -n "$REC_PID" ] || e2e_fail "record_more: no recording runs"
  local rate size
  rate=$(od -An -tu4 -j28 -N4 "$REC_FILE" | tr -d ' ')
  [ -n "$rate" ] && [ "$rate" -gt 0 ] || e2e_fail "record_more: $REC_FILE has no WAV header yet"
  size=$(stat -c %s "$REC_FILE")
  poll_until 30 recording_holds "$((size + $(awk -v r="$rate" -v s="$1" 'BEGIN { printf "%d\n", r * s }')))" ||
    e2e_fail "the recording did not grow by $1 s of sound within 30 s"
}

recording_holds() {
  kill -0 "$REC_PID" 2>/dev/null || e2e_fail "parec ended while recording"
  [ "$(stat -c %s "$REC_FILE")" -ge "$1" ]
}

# app_streams_corked: the program has streams on the sound server and every
# one of them is corked (paused or stopped): nothing more of its sound is
# played from now on.
app_streams_corked() {
  timeout 5 pactl list sink-inputs 2>/dev/null | awk -v pid="$APP_PID" '
    function close_block() { if (mine) { n++; if (!corked) playing = 1 } mine = 0; corked = 0 }
    /^Sink Input #/ { close_block() }
    /Corked: yes/ { corked = 1 }
    index($0, "application.process.id = \"" pid "\"") { mine = 1 }
    END { close_block(); exit (n > 0 && !playing) ? 0 : 1 }'
}

# sound_stat FILE FIELD [EFFECT...]: one figure of `sox FILE -n EFFECT... stat`,
# by the name sox prints before the colon, e.g. "RMS     amplitude",
# "Maximum amplitude", "Length (seconds)", "Rough   frequency".
sound_stat() {
  local file=$1 key=$2
  shift 2
  timeout 30 sox "$file" -n "$@" stat 2>&1 | awk -F': *' -v key="$key" '
    { k = $1; gsub(/ +/, " ", k); want = key; gsub(/ +/, " ", want) }
    k == want { print $2; found = 1; exit }
    END { if (!found) exit 1 }'
}

sound_rms() { sound_stat "$1" "RMS amplitude"; }
sound_length() { sound_stat "$1" "Length (seconds)"; }
sound_peak() { sound_stat "$1" "Maximum amplitude"; }
# sox counts zero crossings over all channels at once, which for two
# channels gives a wrong figure; the first channel alone gives the right one.
sound_frequency() { sound_stat "$1" "Rough frequency" remix 1; }

# sound_trim IN OUT: OUT is IN without the silence before and after the
# sound (below 0.5% of full scale), so its length is how long the sound was
# heard and its figures are not diluted by the quiet around it.
sound_trim() {
  timeout 30 sox "$1" "$2" silence 1 0.005 0.5% reverse silence 1 0.005 0.5% reverse ||
    e2e_fail "sox could not trim $1"
}

# make_tone FILE SECONDS HZ: a sine tone at half the full scale, 44100 Hz stereo.
make_tone() {
  timeout 30 sox -n -r 44100 -c 2 -b 16 "$1" synth "$2" sine "$3" vol 0.5 ||
    e2e_fail "sox could not make $1"
}

# now_ms: milliseconds since the epoch, for measuring how long things take.
now_ms() {
  date +%s%3N
}
