#!/usr/bin/env bash
# tests/system/make_locales.sh DIR NAME...
#
# Compiles each named glibc locale (ll_CC, UTF-8) from the sources of
# Debian's `locales` package into DIR/ll_CC.UTF-8, for tests that read them
# with LOCPATH=DIR. A locale made before is kept. Several run at once.
# A locale that cannot be made is named on standard error; the tests skip it.
set -uo pipefail
dir=$1
shift
mkdir -p "$dir"
command -v localedef >/dev/null || { echo "make_locales: no localedef (Debian: locales)" >&2; exit 0; }
for name in "$@"; do
  [ -e "$dir/$name.UTF-8/LC_TIME" ] || echo "$name"
done | xargs -r -P "$(nproc)" -I{} sh -c '
  localedef -c -i "{}" -f UTF-8 "$0/{}.UTF-8.part" >/dev/null 2>&1
  if [ -e "$0/{}.UTF-8.part/LC_TIME" ]; then
    rm -rf "$0/{}.UTF-8" && mv "$0/{}.UTF-8.part" "$0/{}.UTF-8"
  else
    rm -rf "$0/{}.UTF-8.part"; echo "make_locales: {} could not be made" >&2
  fi' "$dir"
exit 0
