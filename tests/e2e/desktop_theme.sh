#!/usr/bin/env bash
# The program on a desktop with a dark theme (qt6ct's "darker" colours):
# the chooser and the clock window keep their designed colours, the open
# dialog takes the desktop's dark colours as other programs' dialogs do.
# And the focused Run button of the chooser shows its focus mark from the
# start, before any key has been pressed.
source "$(dirname "$0")/sound_lib.sh"
source "$(dirname "$0")/windows_lib.sh"

[ -f /usr/share/qt6ct/colors/darker.conf ] || e2e_fail "qt6ct's colour schemes are missing (Debian: qt6ct)"
dir=$(e2e_make_dir)
mkdir -p "$dir/config/qt6ct"
cat >"$dir/config/qt6ct/qt6ct.conf" <<'CONF'
[Appearance]
color_scheme_path=/usr/share/qt6ct/colors/darker.conf
custom_palette=true
style=Fusion
CONF
export QT_QPA_PLATFORMTHEME=qt6ct
start_chooser "$dir"
chooser=$CHOOSER

# focus_marked ID: the Run button (client 240,152, 185x33) is drawn with the
# focus outline, the one pixel of its frame in the highlight's blue; without
# the focus mark its frame is grey and its face the classic silver.
RUN_BUTTON="185x33+240+152"
focus_marked() {
  local shot blue
  shot=$(mktemp "$DC_SESSION_DIR/run.XXXXXX.png")
  screenshot "$shot" "$1"
  blue=$(timeout 10 convert "$shot" -crop "$RUN_BUTTON" +repage -depth 8 txt:- |
    awk -F'[(),]' 'NR > 1 && $5 > $3 + 40 && $5 > $4 + 40 { n++ } END { print n + 0 }')
  rm -f "$shot"
  [ "$blue" -gt 20 ]
}
poll_until 10 focus_marked "$chooser" || check_fail "the focused Run button shows no focus mark before a key is pressed"
check_eq "$(client_pixel "$chooser" 426 90)" ffffff "the chooser's face, in the classic window white"

send_keys "$chooser" Return
clock=$(wait_for_clock_window 10)
show_player "$clock" 219 266
click_client "$clock" $D1_OPEN >/dev/null
dialog=$(wait_for_window "Open Sound File" 10)
activate_window "$dialog" 5
# The dialog's face, a few pixels inside its corner, in the theme's dark grey
# (darker.conf: #424242 and thereabouts).
dialog_is_dark() {
  local c
  c=$(client_pixel "$dialog" 3 3)
  [ -n "$c" ] && [ $((16#${c:0:2})) -lt 128 ] && [ $((16#${c:2:2})) -lt 128 ] && [ $((16#${c:4:2})) -lt 128 ]
}
poll_until 10 dialog_is_dark || check_fail "the open dialog is not dark: $(client_pixel "$dialog" 3 3) inside its corner"
timeout 5 xdotool key Escape || e2e_fail "could not cancel the dialog"
wait_for_unmapped "$dialog" 10

open_menu "$clock"
menu_keys x
wait_app_exit 60
check_eq "$APP_RC" 0 "exit code"
check_finish
