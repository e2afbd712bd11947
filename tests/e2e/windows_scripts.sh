#!/usr/bin/env bash
# The whole time on the screen in every script: in the locales of the widest
# markers of the glibc locales and of those whose clocks write their own
# digits, each clock's time area holds the whole time, its glyphs never
# touching the area's edges (a time too wide was cut off there). Design 1's
# area is the part of its time label the window shows, 219 x 31 of its
# pixels; design 2's the inside of its panel's bevels. With the
# program's Latin faces alone (DC_SCRIPTS_FONTS=latin: a fontconfig of their
# folders only) the Hindi time, which those faces cannot draw, is read as
# plain 24 hours in 0 to 9.
source "$(dirname "$0")/lib.sh"
source "$(dirname "$0")/windows_lib.sh"

[ -n "${DC_TEST_LOCALES:-}" ] || e2e_fail "DC_TEST_LOCALES names no folder of glibc locales"
export LOCPATH=$DC_TEST_LOCALES

# ink_columns FILE THRESHOLD: "FIRST LAST", the first and last column of
# the picture whose pixels differ from its ground (its corners) once made
# black and white at THRESHOLD; nothing when none do.
ink_columns() {
  local box
  box=$(timeout 20 convert "$1" -colorspace Gray -threshold "$2" -format '%@' info: 2>/dev/null) || return 1
  [[ $box =~ ^([0-9]+)x([0-9]+)\+([0-9]+)\+([0-9]+)$ ]] || return 1
  [ "${BASH_REMATCH[1]}" -gt 0 ] || return 1
  echo "${BASH_REMATCH[3]} $((BASH_REMATCH[3] + BASH_REMATCH[1] - 1))"
}

# time_area_is_whole CLOCK NAME X Y W H THRESHOLD: the clock's time area (client
# coordinates) shows ink, and none in its outermost columns.
time_area_is_whole() {
  local id=$1 name=$2 ax=$3 ay=$4 aw=$5 ah=$6 threshold=$7 x y first last shot
  read -r x y _ _ < <(window_client_geometry "$id") || e2e_fail "window $id has no geometry"
  shot="$DC_SESSION_DIR/$name.png"
  local n
  for n in 1 2; do
    screen_crop "$shot" "$aw" "$ah" "$((x + ax))" "$((y + ay))"
    first=''
    read -r first last < <(ink_columns "$shot" "$threshold") || true
    [ -n "${first:-}" ] || return 1
    if [ "$first" -le 0 ] || [ "$last" -ge "$((aw - 1))" ]; then
      e2e_fail "$name: the time reaches the edge of its area (ink from $first to $last of $aw)"
    fi
  done
  e2e_log "$name: the time lies within its area (ink from $first to $last of $aw)"
}

# area_reads_24_hours NAME THRESHOLD: true when the time area's last picture
# (time_area_is_whole's), made black on white and enlarged, reads as a time
# in 24 hours with 0 to 9 and nothing else; AREA_TEXT holds what it read.
AREA_TEXT=''
area_reads_24_hours() {
  local shot="$DC_SESSION_DIR/$1.png" big="$DC_SESSION_DIR/$1-big.png" negate=()
  [ "$2" = 12% ] && negate=(-negate)
  timeout 20 convert "$shot" -colorspace Gray -threshold "$2" "${negate[@]}" -resize 300% "$big" ||
    e2e_fail "could not enlarge $shot"
  AREA_TEXT=$(ocr "$big" - --psm 7 2>/dev/null | tr -d ' \n')
  [[ $AREA_TEXT =~ ^([01]?[0-9]|2[0-3]):[0-5][0-9]:[0-5][0-9]$ ]]
}

# run_clock LOCALE DESIGN: starts the program in LOCALE and shows DESIGN (1
# or 2); sets CLOCK.
run_clock() {
  local locale=$1 design=$2 chooser
  dir=$(e2e_make_dir)
  write_readme_files "$dir/work"
  LC_ALL=$locale.UTF-8 start_app "$dir"
  chooser=$(wait_for_window "Dalvo Clock (version 1.0)" 30)
  if [ "$design" = 2 ]; then
    send_keys "$chooser" 2 space alt+r
  else
    send_keys "$chooser" Return
  fi
  CLOCK=$(wait_for_window "Dalvo Clock v1.0" 30)
  wait_for_unmapped "$chooser" 30
}

end_clock() {
  clock_menu "$CLOCK" x
  wait_app_exit 60
  check_eq "$APP_RC" 0 "exit code after Exit"
}

if [ "${DC_SCRIPTS_FONTS:-}" = latin ]; then
  for design in 1 2; do
    run_clock hi_IN "$design"
    # Design 1's red on black, design 2's black on grey.
    if [ "$design" = 1 ]; then
      area=(0 201 219 31 12%)
    else
      area=(170 74 125 29 50%)
    fi
    poll_until 30 time_area_is_whole "$CLOCK" "hi_IN-design$design" "${area[@]}" ||
      e2e_fail "design $design shows no time"
    # A reading may fall on the moment the second changes; a few more.
    poll_until 30 eval 'time_area_is_whole "$CLOCK" "hi_IN-design$design" "${area[@]}" &&
      area_reads_24_hours "hi_IN-design$design" "${area[4]}"' ||
      e2e_fail "design $design in hi_IN on Latin faces shows no 24-hour time; it reads: $AREA_TEXT"
    e2e_log "design $design in hi_IN on Latin faces reads: $AREA_TEXT"
    end_clock
  done
else
  for locale in hi_IN ml_IN byn_ER chr_US fa_IR my_MM en_US; do
    [ -e "$DC_TEST_LOCALES/$locale.UTF-8/LC_TIME" ] || e2e_fail "locale $locale was not made"
    run_clock "$locale" 1
    poll_until 30 time_area_is_whole "$CLOCK" "$locale-design1" 0 201 219 31 12% ||
      e2e_fail "design 1 in $locale shows no time"
    end_clock
    run_clock "$locale" 2
    poll_until 30 time_area_is_whole "$CLOCK" "$locale-design2" 170 74 125 29 50% ||
      e2e_fail "design 2 in $locale shows no time"
    end_clock
  done
fi
check_finish
