#!/usr/bin/env bash
# contact_address.sh SOURCE_DIR: the project's one address is the metainfo's
# homepage; the Contact page (the installed Contact.Txt and the read-me
# window's built-in page) and the manual page give the same one, with an
# e-mail address at the same host, and no placeholder address is left.
set -uo pipefail
top=$1
failures=0
fail() {
  echo "FAIL: $*" >&2
  failures=$((failures + 1))
}

metainfo="$top/resources/desktop/org.dalvoclock.DalvoClock.metainfo.xml"
homepage=$(sed -n 's|.*<url type="homepage">\(.*\)</url>.*|\1|p' "$metainfo")
[ -n "$homepage" ] || { echo "FAIL: no homepage in $metainfo" >&2; exit 1; }
host=$(sed -E 's|^https://([^/]+)/.*|\1|' <<<"$homepage")
echo "homepage $homepage, host $host"

for f in resources/readme/Contact.Txt resources/layouts/Dcreadme.layout docs/dalvo-clock.1; do
  grep -qF "$homepage" "$top/$f" || fail "$f does not give the homepage $homepage"
  ! grep -qiE 'example\.(org|com|net)' "$top/$f" || fail "$f still gives a placeholder address"
done
for f in resources/readme/Contact.Txt resources/layouts/Dcreadme.layout; do
  grep -qE "[A-Za-z0-9._-]+@$host" "$top/$f" || fail "$f gives no e-mail address at $host"
done
# Every address in the metainfo (screenshots included) is at the same host.
others=$(grep -oE 'https?://[^/"<]+' "$metainfo" | grep -vF "://$host" || true)
[ -z "$others" ] || fail "the metainfo names other hosts: $others"
[ "$failures" = 0 ] || exit 1
echo PASS
