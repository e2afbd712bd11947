#!/usr/bin/env bash
# package.sh BUILD_DIR SOURCE_DIR: makes the Debian package from the build tree with
# CPack into a folder of its own, then checks what it holds (dpkg-deb -c),
# its control fields (the libraries the program loads at run time among
# its dependencies), that the program in it runs and its desktop entry
# points at the read-me files in it, and that lintian reports no error.
set -uo pipefail
build=$1 top=$2
work=$(mktemp -d "${TMPDIR:-/tmp}/dc-package.XXXXXX")
trap 'rm -rf "$work"' EXIT
failures=0
fail() {
  echo "FAIL: $*" >&2
  failures=$((failures + 1))
}
for tool in cpack dpkg-deb dpkg-shlibdeps lintian; do
  command -v "$tool" >/dev/null || { echo "FAIL: $tool is missing (Debian: dpkg-dev lintian)" >&2; exit 1; }
done

if ! timeout 240 cpack --config "$build/CPackConfig.cmake" -B "$work/out" >"$work/cpack.log" 2>&1; then
  cat "$work/cpack.log" >&2
  echo "FAIL: cpack did not make the package" >&2
  exit 1
fi
deb=$(ls "$work"/out/*.deb 2>/dev/null | head -n 1)
[ -n "$deb" ] || { echo "FAIL: cpack made no .deb: $(ls "$work/out")" >&2; exit 1; }
echo "package: $(basename "$deb")"

# What it holds: the program, the desktop files, the icons, the read-me
# files, the manual page and the documentation Debian wants, all under /usr.
contents=$(dpkg-deb -c "$deb" | awk '{print $NF}')
expected=(./usr/bin/dalvo-clock
  ./usr/share/applications/org.dalvoclock.DalvoClock.desktop
  ./usr/share/metainfo/org.dalvoclock.DalvoClock.metainfo.xml
  ./usr/share/icons/hicolor/scalable/apps/org.dalvoclock.DalvoClock.svg
  ./usr/share/dalvo-clock/Intro.Txt ./usr/share/dalvo-clock/Instruct.Txt ./usr/share/dalvo-clock/Contact.Txt
  ./usr/share/man/man1/dalvo-clock.1.gz
  ./usr/share/doc/dalvo-clock/copyright ./usr/share/doc/dalvo-clock/changelog.gz)
for size in 16 24 32 48 64 128 256; do
  expected+=("./usr/share/icons/hicolor/${size}x${size}/apps/org.dalvoclock.DalvoClock.png")
done
for f in "${expected[@]}"; do
  grep -qxF "$f" <<<"$contents" || fail "the package does not hold $f"
done
outside=$(grep -vE '^\./(usr/(bin|share)(/.*)?)?/?$|^\./usr/$' <<<"$contents" || true)
[ -z "$outside" ] || fail "the package holds files outside /usr/bin and /usr/share: $outside"

# Its control fields: dependencies from the linked libraries and the ones
# loaded at run time.
depends=$(dpkg-deb -f "$deb" Depends)
echo "Depends: $depends"
wanted=(libc6 libqt6widgets6 libqt6gui6 libqt6core6 qt6-qpa-plugins)
# The sound libraries are opened by name at run time, which dpkg-shlibdeps
# cannot see: each must be named by hand, by the package that holds it here.
sonames=$(grep -ohE 'library [a-z_]+\{"[^"]+"\}' "$top"/platform/mci/*.cpp | sed 's/.*{"//; s/"}//')
[ -n "$sonames" ] || fail "no library loaded at run time found in platform/mci (the search is broken)"
for soname in $sonames; do
  owner=$(dpkg -S "*/$soname" 2>/dev/null | head -n 1 | cut -d: -f1)
  [ -n "$owner" ] || { fail "no installed package holds $soname"; continue; }
  wanted+=("$owner")
done
for dep in "${wanted[@]}"; do
  grep -qE "(^|, )$dep( |,|$)" <<<"$depends" || fail "Depends does not name $dep"
done
# Qt's Wayland platform is its own package; without it the program runs on
# a Wayland desktop only through XWayland.
recommends=$(dpkg-deb -f "$deb" Recommends)
echo "Recommends: $recommends"
grep -qE "(^|, )qt6-wayland( |,|$)" <<<"$recommends" || fail "Recommends does not name qt6-wayland"
grep -qE "(^|, )fonts-noto-core( |,|$)" <<<"$recommends" || fail "Recommends does not name fonts-noto-core"
[ "$(dpkg-deb -f "$deb" Package)" = dalvo-clock ] || fail "the package is not named dalvo-clock"

# Unpacked: the stripped program runs, and the entry points at the read-me files.
dpkg-deb -x "$deb" "$work/root" || fail "dpkg-deb could not unpack the package"
version=$(env -u DISPLAY -u WAYLAND_DISPLAY "$work/root/usr/bin/dalvo-clock" --version 2>&1)
[ "$version" = "dalvo-clock 1.0" ] || fail "the packaged program says '$version' to --version"
entry="$work/root/usr/share/applications/org.dalvoclock.DalvoClock.desktop"
path=$(sed -n 's/^Path=//p' "$entry")
[ "$path" = /usr/share/dalvo-clock ] || fail "the desktop entry's Path is '$path'"
exec_line=$(sed -n 's/^Exec=//p' "$entry")
[ "$exec_line" = "/usr/bin/dalvo-clock %F" ] || fail "the desktop entry's Exec is '$exec_line'"
grep -q '^MimeType=audio/.*audio/midi;' "$entry" || fail "the desktop entry names no MIME types: $(grep MimeType "$entry")"
# Installed, the entry is registered by the trigger desktop-file-utils has on
# /usr/share/applications; the package itself brings no cache of its own.
grep -q 'mimeinfo.cache' <<<"$contents" && fail "the package holds a mimeinfo.cache"
zcat "$work/root/usr/share/man/man1/dalvo-clock.1.gz" | head -n 1 | grep -q '^\.TH DALVO-CLOCK 1' ||
  fail "the manual page is not a compressed page dalvo-clock(1)"

# lintian: no errors; its warnings are shown.
timeout 240 lintian --fail-on error --tag-display-limit 0 "$deb" >"$work/lintian.log" 2>&1
lrc=$?
cat "$work/lintian.log"
[ "$lrc" = 0 ] || fail "lintian reports errors (exit code $lrc)"

[ "$failures" = 0 ] || exit 1
echo PASS
