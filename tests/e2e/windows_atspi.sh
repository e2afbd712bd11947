#!/usr/bin/env bash
# What a screen reader reads through AT-SPI: the chooser is a frame with two
# radio buttons (design 1 checked), a clock window a frame whose time display
# is a label named by the time and telling of each new one, whose media
# buttons are push buttons named Play, Pause and Stop (disabled until a sound
# is open, and telling when that changes), whose open button is a push button and whose gauge a progress bar
# with its value; the About box is a dialog. Every picture is an image with
# a name, the radio buttons are the children of their group frame, one object
# of the tree at a time is focused, the gauge reads as a percentage named
# after the player, the About box is a modal dialog, the read-me window's
# text boxes are named after their pages, the open pop-up menu is in the
# tree with its items (and its submenu's), and reading the tree makes the
# program write nothing. Qt's bridge is switched on by
# QT_LINUX_ACCESSIBILITY_ALWAYS_ON; the tree is read by atspi.py.
source "$(dirname "$0")/lib.sh"
source "$(dirname "$0")/windows_lib.sh"
source "$(dirname "$0")/sound_lib.sh"

atspi=$(dirname "$0")/atspi.py
/usr/bin/python3 -c 'import pyatspi' 2>/dev/null ||
  e2e_fail "pyatspi is missing (Debian: python3-pyatspi gir1.2-atspi-2.0 at-spi2-core)"

# has_line TREE PATTERN WHAT: the tree holds a line matching the extended
# regular expression PATTERN (role|name|states|value).
has_line() {
  grep -Eq -- "$2" <<<"$1" || check_fail "$3: no line matches '$2'"
}

# tree_now: the program's tree, or nothing when it is not on the bus yet.
tree_now() {
  "$atspi" tree "Dalvo Clock" 2>/dev/null || true
}

# tree_with PATTERN: waits until the tree holds a line matching PATTERN and
# prints the tree.
TREE=''
tree_has() {
  TREE=$(tree_now)
  grep -Eq -- "$1" <<<"$TREE"
}
tree_with() {
  poll_until 10 tree_has "$1" || e2e_fail "the accessibility tree shows no '$1':
$TREE"
}

export QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1
dir=$(e2e_make_dir)
start_chooser "$dir"
chooser=$CHOOSER

tree_with '^frame\|Dalvo Clock \(version 1\.0\)\|.*showing'
has_line "$TREE" "^radio button\|1:'Night Carousel'\|(.*,)?checked," "design 1"
has_line "$TREE" "^radio button\|2:'Paper Lanterns'\|enabled," "design 2, not checked"
has_line "$TREE" '^panel\|Select Clock Design\|' "the group frame"
has_line "$TREE" '^push button\|Run Dalvo Clock\|.*focused' "Run, with the focus"
has_line "$TREE" '^image\|Dalvo Clock\|' "the banner"
for r in "1:'Night Carousel'" "2:'Paper Lanterns'"; do
  check_eq "$("$atspi" parent "Dalvo Clock" "radio button" "$r")" "panel|Select Clock Design" "the parent of the radio button $r"
done
# focused_count: how many objects of the tree say they have the focus.
focused_lines() { awk -F'|' '$3 ~ /(^|,)focused(,|$)/' <<<"$TREE"; }
check_focused_once() {
  [ "$(focused_lines | wc -l)" = 1 ] || check_fail "$1: these objects say they have the focus:
$(focused_lines)"
}
check_focused_once "the chooser's tree"

run_design1 "$chooser"
clock=$CLOCK
tree_with '^frame\|Dalvo Clock v1\.0\|.*showing'
has_line "$TREE" '^label\|[0-9]{1,2}:[0-9]{2}:[0-9]{2}( ?[A-Za-z.]+)?\|' "the time display"
for b in Play Pause Stop; do
  has_line "$TREE" "^push button\|$b\|focusable,showing" "$b, disabled without a sound"
done
has_line "$TREE" '^tool bar\|Player\|' "the media strip"
has_line "$TREE" '^push button\|Open File\|' "the open button"
has_line "$TREE" '^progress bar\|Player progress\|.*\|0(\.0)?$' "the gauge with its percentage"
has_line "$TREE" '^image\|A carousel lit up at night\|' "the photograph"

# The open pop-up menu is in the tree, its submenu too once open.
open_clock_menu "$clock"
tree_with '^(popup )?menu\|.*\|.*showing'
has_line "$TREE" '^menu item\|Options\|' "the menu's item Options"
has_line "$TREE" '^menu item\|Exit\|' "the menu's item Exit"
timeout 5 xdotool key o || e2e_fail "xdotool could not type o"
tree_with '^(check )?menu item\|Player\|.*showing'
timeout 5 xdotool key Escape Escape || e2e_fail "xdotool could not type Escape"
poll_until 10 menu_count_is 0 || e2e_fail "the pop-up menu did not close"
tree_with '^frame\|Dalvo Clock v1\.0\|'
grep -Eq '^(popup )?menu\|' <<<"$TREE" && check_fail "the closed menu is still in the tree"

# The time display tells of each new text: at least two in three seconds.
changes=$("$atspi" name-changes "Dalvo Clock" label 3)
[ "$changes" -ge 2 ] || check_fail "the time display sent $changes name-changed events in 3 s"
e2e_log "name-changed events of the time display in 3 s: $changes"

# Opening a sound enables Play, and the screen reader is told so.
clock_menu "$clock" o p
make_tone "$dir/work/tone.wav" 2 440
"$atspi" state-change "Dalvo Clock" "push button" Play "$dir/listening" 20 >"$dir/play-changed" &
listener=$!
poll_until 10 test -e "$dir/listening" || e2e_fail "the AT-SPI listener did not start"
open_sound "$clock" "104 248" "$dir/work/tone.wav"
wait "$listener" || true
check_eq "$(cat "$dir/play-changed")" 1 "a state-changed event of Play after the open"
tree_with '^push button\|Play\|enabled,focusable,sensitive'

clock_menu "$clock" h a
about=$(wait_for_window "About" 10)
tree_with '^dialog\|About\|.*modal'
has_line "$TREE" '^image\|Dalvo Clock icon\|' "the About box's icon"
dismiss_box "$about"

# The gauge reads the percentage of the sound played: 100 at its end (the
# sound is 2000 ms long).
click_client "$clock" $D1_PLAY >/dev/null
tree_with '^progress bar\|Player progress\|.*\|100(\.0)?$'

clock_menu "$clock" h r
readme=$(wait_for_window "Read Me" 10)
tree_with '^frame\|Read Me\|.*showing'
for page in Introduction Instructions "How To Contact Me"; do
  has_line "$TREE" "^text\|$page\|" "the read-me window's text box on the page $page"
done
has_line "$TREE" '^page tab list\|Pages\|' "the read-me window's tab row, named for what it holds"
has_line "$TREE" '^page tab\|Introduction\|.*selected' "the read-me window's first tab, selected"
check_focused_once "the read-me window's tree"
dismiss_box "$readme"

clock_menu "$clock" x
wait_app_exit 60
check_eq "$APP_RC" 0 "exit code"
messages=$(grep -i 'accessib' "$APP_LOG" || true)
[ -z "$messages" ] || check_fail "reading the tree made the program write:
$(head -n 5 <<<"$messages")"
check_finish
