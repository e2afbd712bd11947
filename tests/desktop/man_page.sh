#!/usr/bin/env bash
# man_page.sh PAGE SOURCE_DIR: the manual page formats without a warning from
# groff, and it names the program's options and every environment variable
# that the program's own code reads (getenv, qgetenv, qEnvironmentVariable,
# and the Env helper of the entry), so a variable added in the code without
# its entry in the page fails here.
set -uo pipefail
page=$1 top=$2
failures=0
fail() {
  echo "FAIL: $*" >&2
  failures=$((failures + 1))
}

command -v man >/dev/null || { echo "FAIL: man is missing (Debian: man-db)" >&2; exit 1; }
warnings=$(LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings -l "$page" 2>&1 >/dev/null)
[ -z "$warnings" ] || fail "groff warns: $warnings"

# The page as text, with groff's hyphens as plain ones.
text=$(LC_ALL=C.UTF-8 MANWIDTH=200 man -l "$page" 2>/dev/null | sed 's/‐/-/g; s/−/-/g')
for option in --help --version -platform -display; do
  grep -qF -- "$option" <<<"$text" || fail "the option $option is not in the page"
done

variables=$(cd "$top" && grep -rhoE '\b(std::getenv|getenv|qgetenv|qEnvironmentVariable[A-Za-z]*|Env)\("[A-Z_][A-Z0-9_]*"' \
  --include='*.cpp' --include='*.h' app clock forms player platform | sed 's/.*("//; s/"$//' | sort -u)
[ -n "$variables" ] || fail "no environment variable found in the code (the search is broken)"
for v in $variables; do
  grep -qE "(^|[^A-Z_])$v([^A-Z_]|$)" <<<"$text" || fail "the environment variable $v is read by the code but not in the page"
done
echo "variables: $(echo $variables)"
[ "$failures" = 0 ] || exit 1
echo PASS
