#!/usr/bin/env bash
# rooms_check.sh ROOMS_PY: the rooms check, run on small trees written here,
# fails on each kind of wrong-way include and names the file and the include,
# passes a tree whose includes run one way, and fails on a known entry that no
# longer holds.
set -uo pipefail
check=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0
fail() {
  echo "FAIL: $*" >&2
  failures=$((failures + 1))
}

# A tree whose includes run one way.
tree() {
  rm -rf "$work/t"
  mkdir -p "$work/t/platform/vcl/"{layout,components,qt,services} "$work/t/forms" "$work/t/app"
  printf '#pragma once\n' >"$work/t/platform/vcl/layout/LayoutValue.h"
  printf '#include "platform/vcl/layout/LayoutValue.h"\n// a QWidget in a comment\n' \
    >"$work/t/platform/vcl/components/TButton.h"
  printf '#include "platform/vcl/components/TButton.h"\n#include <QWidget>\n' \
    >"$work/t/platform/vcl/qt/ButtonWidget.cpp"
  printf '#pragma once\n' >"$work/t/platform/vcl/qt/X11Atoms.h"
  printf '#include "platform/vcl/qt/X11Atoms.h"\n' >"$work/t/platform/vcl/qt/FramePlacement.cpp"
  printf '#include "platform/vcl/qt/ButtonWidget.h"\n' >"$work/t/platform/vcl/services/Mpris.cpp"
  printf '#include "platform/vcl/components/TButton.h"\n' >"$work/t/forms/Options.h"
  printf '#include "platform/vcl/services/Mpris.h"\n' >"$work/t/app/main.cpp"
  : >"$work/known"
}

# expect_failure CASE FILE CONTENT WORDS...: the check fails, and its
# output names the file and each of the words.
expect_failure() {
  local case=$1 file=$2 content=$3
  shift 3
  tree
  mkdir -p "$(dirname "$work/t/$file")"
  printf '%b' "$content" >"$work/t/$file"
  local out
  if out=$("$check" "$work/t" "$work/known" 2>&1); then
    fail "$case: the check passed"
    return
  fi
  for word in "$@"; do
    grep -qF -- "$word" <<<"$out" || fail "$case: the message does not name '$word': $out"
  done
}

tree
out=$("$check" "$work/t" "$work/known" 2>&1) || fail "a tree whose includes run one way fails: $out"

expect_failure "a component includes the Qt back end" platform/vcl/components/TLabel.cpp \
  '#include "platform/vcl/qt/PaintedWidget.h"\n' components/TLabel.cpp platform/vcl/qt/PaintedWidget.h
expect_failure "the layout language includes a component" platform/vcl/layout/LayoutReader.cpp \
  '#include "platform/vcl/components/TForm.h"\n' layout/LayoutReader.cpp components/TForm.h
expect_failure "the Qt back end includes a service" platform/vcl/qt/FormWindow.cpp \
  '#include "platform/vcl/services/MprisPlayer.h"\n' qt/FormWindow.cpp services/MprisPlayer.h
expect_failure "a component includes a Qt header" platform/vcl/components/TPanel.cpp \
  '#include <QPainter>\n' components/TPanel.cpp '<QPainter>'
expect_failure "a component names a Qt type" platform/vcl/components/TPanel.h \
  'class QWidget;\nint f(QWidget*);\n' components/TPanel.h QWidget
expect_failure "a service includes the Qt back end's internal header" \
  platform/vcl/services/SessionBus.cpp '#include "platform/vcl/qt/X11Atoms.h"\n' \
  services/SessionBus.cpp qt/X11Atoms.h
expect_failure "a window includes the Qt back end" forms/Clock1.cpp \
  '#include "platform/vcl/qt/QtGlue.h"\n' forms/Clock1.cpp platform/vcl/qt/QtGlue.h
expect_failure "a file stands in no room" platform/vcl/TMemo.cpp '\n' TMemo.cpp "no room"
expect_failure "a widget reaches into the multimedia layer" platform/vcl/qt/OpenDialogWidget.cpp \
  '#include "platform/mci/DeviceTable.h"\n' qt/OpenDialogWidget.cpp platform/mci/DeviceTable.h

# Two headers of a room that reach each other through a third: the loop is
# named with all three, however the files are ordered.
tree
printf '#pragma once\n#include "platform/vcl/components/TControl.h"\n' \
  >>"$work/t/platform/vcl/components/TButton.h"
printf '#pragma once\n#include "platform/vcl/components/Dispatch.h"\n' \
  >"$work/t/platform/vcl/components/TControl.h"
printf '#pragma once\n#include "platform/vcl/components/TButton.h"\n' \
  >"$work/t/platform/vcl/components/Dispatch.h"
if out=$("$check" "$work/t" "$work/known" 2>&1); then
  fail "a loop of headers passed"
else
  for word in "include loop" components/TButton.h components/TControl.h components/Dispatch.h; do
    grep -qF -- "$word" <<<"$out" || fail "a loop of headers: the message does not name '$word': $out"
  done
  [ "$(grep -c "include loop" <<<"$out")" = 1 ] || fail "a loop of headers is named more than once: $out"
fi
# A source file that includes the header of a unit which includes its own
# header back is no loop: a control and its form know each other.
tree
printf '#pragma once\n' >"$work/t/platform/vcl/components/TForm.h"
printf '#include "platform/vcl/components/TButton.h"\n' >"$work/t/platform/vcl/components/TForm.cpp"
printf '#include "platform/vcl/components/TForm.h"\n' >"$work/t/platform/vcl/components/TButton.cpp"
out=$("$check" "$work/t" "$work/known" 2>&1) || fail "two source files that include each other's headers fail: $out"

# A known entry lets its include through; once the include is gone, the
# entry fails until it is taken off.
tree
printf '#include "platform/vcl/qt/PaintedWidget.h"\n' >"$work/t/platform/vcl/components/TLabel.cpp"
printf 'components/TLabel.cpp qt/PaintedWidget.h  # paints its widget\n' >"$work/known"
out=$("$check" "$work/t" "$work/known" 2>&1) || fail "a known include fails: $out"
: >"$work/t/platform/vcl/components/TLabel.cpp"
if out=$("$check" "$work/t" "$work/known" 2>&1); then
  fail "a known entry that no longer holds passes"
else
  grep -qF "take the line off" <<<"$out" || fail "the stale entry's message: $out"
fi
printf 'components/TLabel.cpp qt/PaintedWidget.h\n' >"$work/known"
"$check" "$work/t" "$work/known" >/dev/null 2>&1 && fail "a known entry without its why passes"

[ "$failures" -eq 0 ] && echo "rooms check: every case as expected"
exit $((failures > 0))
