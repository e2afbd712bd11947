# sound_lib.sh: helpers for the sound tests and the sound benchmarks, on top of
# lib.sh: starting a design with its player shown, clicking the player's
# controls, opening a file through the dialog, reading the gauge and the
# buttons off the screen, making fixtures and finding when a recording starts
# and stops sounding.
#
# Places are client coordinates of the clock window, as the layouts give them.

# lib.sh names the test after the script that sources it; here that is the
# test script one level further out.
e2e_name=${e2e_name:-$(basename "${BASH_SOURCE[1]:-e2e}" .sh)}
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"

# --- places of the player's controls --------------------------------------------

# Design 1: the row under the clock.
D1_PLAY="14 248"
D1_PAUSE="42 248"
D1_STOP="70 248"
D1_OPEN="104 248"
D1_GAUGE="128 232 89 33"
# Design 2: the column right of the photograph.
D2_PLAY="318 16"
D2_PAUSE="346 16"
D2_STOP="374 16"
D2_OPEN="346 51"
D2_GAUGE="301 72 89 33"

# --- the program ----------------------------------------------------------------

# start_clock DIR [DESIGN]: starts the program in DIR (from e2e_make_dir) and
# runs DESIGN (1 by default) from the chooser; sets CHOOSER and CLOCK to the
# windows' ids. Not to be called in $(...): APP_PID must stay in this shell.
start_clock() {
  start_chooser "$1"
  run_design "$CHOOSER" "${2:-1}"
}

# start_player DIR [PATH]: start_clock with design 1, whose player is then
# shown, and PATH opened in it (open_ready) when given; sets clock (and
# CLOCK) to its window's id. Not to be called in $(...).
clock=''
start_player() {
  start_clock "$1" 1
  clock=$CLOCK
  show_player "$clock" 219 266
  [ $# -lt 2 ] || open_ready "$clock" "$2"
}

# run_design CHOOSER DESIGN: picks the design's radio button and runs it;
# sets CLOCK once the clock window is mapped.
run_design() {
  local chooser=$1 design=$2
  if [ "$design" = 1 ]; then
    run_design1 "$chooser"
    return
  fi
  # A click on the radio button gives it the focus, so Enter would not reach
  # Run any more; Alt+R is Run's own key.
  click_client "$chooser" 8 $((168 + 24 * (design - 1))) >/dev/null
  send_keys "$chooser" alt+r
  CLOCK=$(wait_for_clock_window 10)
}

# back_to_chooser ID: Main Screen from the clock window's menu hides it (its
# sound plays on) and shows the chooser; sets CHOOSER.
back_to_chooser() {
  open_menu "$1"
  menu_keys m
  wait_for_unmapped "$1" 5
  CHOOSER=$(wait_for_window "Dalvo Clock (version 1.0)" 10)
}

# show_design2_player FROM: back to the chooser from the clock window FROM,
# design 2 run and its player shown; sets CLOCK to design 2's id.
show_design2_player() {
  back_to_chooser "$1"
  run_design "$CHOOSER" 2
  show_player "$CLOCK" 398 109
}

# exit_from_menu ID [TIMEOUT]: Exit from the clock window's menu ends the
# program with code 0 within TIMEOUT seconds (60 by default).
exit_from_menu() {
  open_menu "$1"
  menu_keys x
  wait_app_exit "${2:-60}"
  assert_eq "$APP_RC" 0 "exit code"
}

# wait_for_clock_window TIMEOUT: both designs carry the same title; the one
# mapped is the one the chooser ran.
wait_for_clock_window() {
  wait_for_window "Dalvo Clock v1.0" "$1"
}

# client_point ID X Y: absolute screen coordinates of a client point.
client_point() {
  local wx wy
  read -r wx wy _ _ < <(window_client_geometry "$1") || e2e_fail "window $1 has no geometry"
  echo "$((wx + $2)) $((wy + $3))"
}

# click_client ID X Y [BUTTON]: moves the pointer there and clicks (button 1
# by default); prints the time of the click in ms since the epoch.
click_client() {
  local ax ay t
  read -r ax ay < <(client_point "$1" "$2" "$3")
  # No --sync: it waits for a motion that never comes when the pointer is
  # there already; the server takes the move before the click regardless.
  timeout 5 xdotool mousemove "$ax" "$ay" >/dev/null || e2e_fail "could not move the pointer to $ax,$ay"
  t=$(now_ms)
  timeout 5 xdotool click "${4:-1}" >/dev/null || e2e_fail "could not click at $ax,$ay"
  echo "$t"
}

# open_menu ID: opens the clock window's pop-up menu with a right-button
# press in the client area (the menu comes on the press), then lets go.
open_menu() {
  local ax ay
  activate_window "$1" 5
  read -r ax ay < <(client_point "$1" 60 60)
  timeout 5 xdotool mousemove "$ax" "$ay" mousedown 3 >/dev/null || e2e_fail "no right-button press"
  poll_until 5 popup_is_mapped || e2e_fail "the pop-up menu did not open"
  timeout 5 xdotool mouseup 3 >/dev/null || true
}

# A Qt pop-up menu is an override-redirect window without a title; the one
# mapped while the clock has no other pop-up is the menu.
popup_is_mapped() {
  timeout 5 xdotool search --onlyvisible --classname 'dalvo-clock' 2>/dev/null | while read -r w; do
    timeout 5 xwininfo -id "$w" 2>/dev/null | grep -q 'Override Redirect State: yes' && { echo y; break; }
  done | grep -q y
}

# menu_keys KEY...: types into the open pop-up menu (it holds the keyboard
# grab, so the keys go to no window in particular).
menu_keys() {
  timeout 5 xdotool key "$@" || e2e_fail "could not type $* into the menu"
}

# show_player ID WIDTH HEIGHT: Options > Player, then waits for the client
# area to take its size with the player shown.
show_player() {
  local id=$1
  open_menu "$id"
  menu_keys o
  menu_keys p
  poll_until 5 client_size_is "$id" "$2" "$3" ||
    e2e_fail "the player did not show: client $(window_client_geometry "$id"), expected $2 x $3"
}

# open_sound ID "X Y" PATH: clicks the open button at client X Y, types PATH
# into the dialog's name box (which has the focus) and confirms it.
open_sound() {
  local id=$1 dialog x y
  read -r x y <<<"$2"
  click_client "$id" "$x" "$y" >/dev/null
  dialog=$(wait_for_window "Open Sound File" 10)
  activate_window "$dialog" 5
  # The name box takes the whole path; typing it is faster than walking
  # folders. It holds the last confirmed name, which the typing replaces.
  timeout 5 xdotool key ctrl+a || e2e_fail "could not select the dialog's name"
  timeout 20 xdotool type --delay 2 -- "$3" || e2e_fail "could not type the path into the dialog"
  timeout 5 xdotool key Return || e2e_fail "could not confirm the dialog"
  wait_for_unmapped "$dialog" 10
}

# open_ready ID PATH: opens PATH in design 1's player and waits for Play to be
# enabled.
open_ready() {
  open_sound "$1" "$D1_OPEN" "$2"
  poll_until 30 play_enabled "$1" || e2e_fail "play is not enabled after opening $2"
}

# press_play ID [WHAT]: clicks design 1's Play and waits for it to be disabled,
# as it is while the sound plays; prints the time of the click in ms since
# the epoch. WHAT names the play in the failure ("the sound" by default).
press_play() {
  local t
  t=$(click_client "$1" $D1_PLAY)
  poll_until 10 play_disabled "$1" || e2e_fail "${2:-the sound} did not start: play stayed enabled"
  echo "$t"
}

# play_to_the_end ID: presses design 1's Play, then waits for the gauge's bar
# to reach its right end and for Play to be enabled again: the sound played
# out.
play_to_the_end() {
  press_play "$1" >/dev/null
  poll_until 10 client_pixel_is "$1" "$D1_GAUGE_RIGHT" "$COLOUR_YELLOW" ||
    e2e_fail "the gauge's bar did not reach its right end"
  poll_until 10 play_enabled "$1" || e2e_fail "play was not enabled again at the end of the sound"
}

# play_recorded ID FILE REC: opens FILE in design 1's player and plays it to
# its end while recording the sink into REC (from record_start_timed).
play_recorded() {
  open_ready "$1" "$2"
  record_start_timed "$3"
  press_play "$1" "$2" >/dev/null
  poll_until 10 play_enabled "$1" || e2e_fail "$2 did not end: play was not enabled again"
  record_stop
}

# --- the players on the session bus, through playerctl ------------------------------

# pc ARG...: playerctl on design 1's player; what it says on standard error
# goes to PLAYERCTL_LOG.
PLAYERCTL_LOG=/dev/null
pc() { timeout 10 playerctl -p dalvoclock.design1 "$@" 2>>"$PLAYERCTL_LOG"; }

# status_is STATUS: design 1's player is Playing, Paused or Stopped.
status_is() { [ "$(pc status)" = "$1" ]; }

# player_listed: playerctl lists design 1's player.
player_listed() { timeout 10 playerctl -l 2>/dev/null | grep -qx dalvoclock.design1; }

# --- reading the screen ---------------------------------------------------------

# pixel_colour FILE X Y: the colour of one pixel as rrggbb (lower case).
pixel_colour() {
  timeout 10 convert "$1" -crop "1x1+$2+$3" -depth 8 txt:- |
    sed -n 's/.*#\([0-9A-Fa-f]\{6\}\).*/\1/p' | head -n 1 | tr 'A-F' 'a-f'
}

# client_pixel ID X Y: the colour of one client pixel, from a fresh picture.
client_pixel() {
  local shot
  shot=$(mktemp "${DC_SESSION_DIR:-/tmp}/pix.XXXXXX.png")
  screenshot "$shot" "$1"
  pixel_colour "$shot" "$2" "$3"
  rm -f "$shot"
}

# gauge_text ID "X Y W H": the gauge's percentage as OCR reads it, digits
# only ("100" for 100%); empty when nothing is read.
# trace_reached SINCE MS: in the position trace the program writes when
# DALVO_CLOCK_TRACE_POSITION names a file, a progress tick more than 150 ms
# after SINCE (epoch ms) read MS or more: the play has gone on to MS. Quicker
# and surer than reading the gauge, which OCR may take seconds to do on a busy
# machine.
trace_reached() {
  awk -v t="$1" -v ms="$2" '$1 > t + 150 && $2 >= ms { found = 1; exit } END { exit !found }' \
    "$DALVO_CLOCK_TRACE_POSITION" 2>/dev/null
}

gauge_text() {
  local shot
  shot=$(mktemp "${DC_SESSION_DIR:-/tmp}/gauge.XXXXXX.png")
  screenshot "$shot" "$1"
  gauge_text_of "$shot" "$2"
  rm -f "$shot"
}

# gauge_text_of FILE "X Y W H": the same from a picture of the window taken
# before (FILE is overwritten).
gauge_text_of() {
  local shot=$1 x y w h t
  read -r x y w h <<<"$2"
  # The text inverts what lies beneath it, so it is dark on the yellow bar
  # and light on the navy ground; grey, stretched contrast and a larger size
  # read both, and the negative is tried when the first look reads nothing.
  timeout 20 convert "$shot" -crop "${w}x${h}+${x}+${y}" +repage -colorspace Gray \
    -resize 400% -normalize "$shot" || e2e_fail "could not cut the gauge out of $shot"
  t=$(ocr "$shot" - --psm 7 2>/dev/null | tr -dc '0-9%')
  if [ -z "$t" ]; then
    timeout 20 convert "$shot" -negate "$shot"
    t=$(ocr "$shot" - --psm 7 2>/dev/null | tr -dc '0-9%')
  fi
  echo "${t%%%*}"
}

# gauge_shows ID "X Y W H" PERCENT: true when OCR reads PERCENT in the gauge.
gauge_shows() {
  [ "$(gauge_text "$1" "$2")" = "$3" ]
}

# --- fixtures ---------------------------------------------------------------------

# make_midi FILE: a format-0 MIDI file at 120 beats a minute (the default
# tempo, set explicitly too), division 96, four quarter notes C4 E4 G4 A4 of
# half a second each on a piano: 2 s of sound, then the end of the track.
make_midi() {
  local track
  # Delta times are ticks (96 a quarter note); 0x60 = 96.
  track='\x00\xff\x51\x03\x07\xa1\x20'     # tempo 500000 us a quarter note
  track+='\x00\xc0\x00'                    # program 0, piano
  track+='\x00\x90\x3c\x64\x60\x80\x3c\x40' # C4 on, off after 96 ticks
  track+='\x00\x90\x40\x64\x60\x80\x40\x40' # E4
  track+='\x00\x90\x43\x64\x60\x80\x43\x40' # G4
  track+='\x00\x90\x45\x64\x60\x80\x45\x40' # A4
  track+='\x00\xff\x2f\x00'                # end of track
  local len
  len=$(printf "$track" | wc -c)
  {
    printf 'MThd\x00\x00\x00\x06\x00\x00\x00\x01\x00\x60'
    printf 'MTrk'
    printf "\\x$(printf %02x $((len >> 24 & 255)))\\x$(printf %02x $((len >> 16 & 255)))"
    printf "\\x$(printf %02x $((len >> 8 & 255)))\\x$(printf %02x $((len & 255)))"
    printf "$track"
  } >"$1"
}

# make_midi_flood FILE BYTES: a valid MIDI file of about BYTES bytes, four
# tracks, each a piano on its own channel with a held note, then notes struck
# and released with no time between them (three bytes an event by running
# status), then a quarter note of time: a large file that is cheap to sound.
make_midi_flood() {
  python3 - "$1" "$2" <<'PY' || e2e_fail "the large MIDI file could not be made"
import struct, sys
tracks, per = 4, int(sys.argv[2]) // 4 // 3
out = b"MThd" + struct.pack(">IHHH", 6, 1, tracks, 96)
for t in range(tracks):
    pair = b"".join(bytes([0, 0x3C + i % 24, 0x40, 0, 0x3C + i % 24, 0]) for i in range(24))
    body = bytes([0, 0xC0 | t, 0, 0, 0x90 | t, 0x30, 0x50]) + pair * (per // 2 // 24)
    body += b"\x60\xff\x2f\x00"
    out += b"MTrk" + struct.pack(">I", len(body)) + body
open(sys.argv[1], "wb").write(out)
PY
}

# --- reading recordings -------------------------------------------------------------

# sound_span FILE [THRESHOLD]: "FIRST LAST TOTAL" in seconds: the first and
# the last sample louder than THRESHOLD (0.01 of full scale by default) and
# the recording's length; "none none TOTAL" when nothing is that loud. Exact
# to the sample, unlike sox's silence effect, whose window blurs the edges.
sound_span() {
  timeout 60 sox "$1" -t dat - 2>/dev/null | awk -v th="${2:-0.01}" '
    /^;/ { next }
    { t = $1; a = $2 < 0 ? -$2 : $2; b = $3 < 0 ? -$3 : $3
      if (a > th || b > th) { if (first == "") first = t; last = t } }
    END { if (first == "") print "none none", t; else printf "%.4f %.4f %.4f\n", first, last, t }'
}

# heard_for REC HEARD SHORTEST LONGEST WHAT: HEARD is the recording REC
# without the silence around the sound (sound_trim), and it lasts from
# SHORTEST to LONGEST seconds; WHAT names the sound in the log.
heard_for() {
  local heard
  sound_trim "$1" "$2"
  heard=$(sound_length "$2")
  e2e_log "heard ${heard} s of $5"
  assert_float "$heard" ">=" "$3" "length of the sound heard"
  assert_float "$heard" "<=" "$4" "length of the sound heard"
}

# band_rms FILE HZ: RMS of the recording's first channel in a 50 Hz band
# around HZ. The filter's transition band must be narrow too (20 Hz), or
# neighbouring notes leak through at nearly full strength.
band_rms() {
  sound_stat "$1" "RMS amplitude" remix 1 sinc -t 20 "$(($2 - 25))-$(($2 + 25))"
}

# Gauge and button looks, by pixel. The gauge's inner right column lies at
# its left + 87 (a one-pixel border each side of 89); at 100% the yellow bar
# reaches it, below 99% the navy ground shows there. Row 3 of the gauge lies
# above the percentage text.
D1_GAUGE_RIGHT="215 235"
D1_PLAY_GLYPH="13 248"
COLOUR_YELLOW=ffff00
COLOUR_NAVY=000080
COLOUR_PLAY_GREEN=008000

# client_pixel_is ID "X Y" COLOUR, client_pixel_is_not ID "X Y" COLOUR
client_pixel_is() {
  local x y
  read -r x y <<<"$2"
  [ "$(client_pixel "$1" "$x" "$y")" = "$3" ]
}

client_pixel_is_not() { ! client_pixel_is "$@"; }

# play_enabled ID, play_disabled ID: design 1's Play glyph is green (enabled)
# or not (a grey outline while the sound plays, or with nothing open).
play_enabled() { client_pixel_is "$1" "$D1_PLAY_GLYPH" "$COLOUR_PLAY_GREEN"; }
play_disabled() { ! play_enabled "$1"; }

# --- timing ---------------------------------------------------------------------

# record_start_timed FILE: record_start, and REC_T0 the time (ms since the
# epoch) of the recording's first sample. The monitor hands its samples on
# in real time from the moment the stream connects (the null sink renders
# nothing ahead), so the connection's moment is the recording's start; it
# is found to within a few ms, and checked against paplay, whose sound came
# out 10 ms after its start and ended where the stamp of SIGINT put it.
REC_T0=''
record_start_timed() {
  REC_FILE=$1
  parec --latency-msec=20 -d dc_null.monitor --file-format=wav \
    --format=s16le --rate="${DC_SOUND_RATE:-48000}" --channels=2 "$REC_FILE" &
  REC_PID=$!
  # No pause between the looks: the stream comes into being between the
  # start of the last look that missed it and the end of the one that saw
  # it, and the middle of that span (a few ms wide) is the estimate.
  local before after last_miss="" deadline=$((SECONDS + 10))
  while :; do
    before=$(now_ms)
    kill -0 "$REC_PID" 2>/dev/null || e2e_fail "parec ended before recording"
    timeout 5 pactl list short source-outputs 2>/dev/null | grep -q . && break
    [ "$SECONDS" -gt "$deadline" ] && e2e_fail "parec did not connect to dc_null.monitor within 10 s"
    last_miss=$before
  done
  after=$(now_ms)
  REC_T0=$(((${last_miss:-$before} + after) / 2))
}

# rec_ms_to_epoch SECONDS: a time in the recording as ms since the epoch.
# (mawk's printf %d stops at 2^31, so the epoch is added in the shell.)
rec_ms_to_epoch() {
  echo $((REC_T0 + $(awk -v s="$1" 'BEGIN { printf "%d\n", s * 1000 + 0.5 }')))
}
