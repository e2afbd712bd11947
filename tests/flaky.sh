#!/usr/bin/env bash
# The check for tests that pass or fail by chance: every core of the machine
# kept busy by stress-ng for the whole run, and each test run again and again
# until it fails or has passed N times.
#
#   tests/flaky.sh [--build DIR] [--runs N] [CTEST ARGS...]
#
# DIR is the build folder (default ${DC_BUILD_DIR:-build}), built beforehand;
# N the passes each test must make (default 5). The unit, soak, fault,
# desktop and end-to-end tests run, the benchmarks' smoke tests do not; CTEST
# ARGS narrow or widen that (-R e2e_sound, -L e2e). Jobs: DC_JOBS (default
# every core). The exit code is ctest's: 0 when every test passed every time.
# stress-ng is stopped on every way out, and ends by itself after a day should
# this script be killed outright.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
top=$(cd "$here/.." && pwd)
build=${DC_BUILD_DIR:-$top/build}
runs=5

while [ $# -gt 0 ]; do
  case "$1" in
    --build) build=$2; shift 2 ;;
    --runs) runs=$2; shift 2 ;;
    *) break ;;
  esac
done
case "$runs" in
  '' | *[!0-9]* | 0) echo "usage: $0 [--build DIR] [--runs N] [CTEST ARGS...]" >&2; exit 2 ;;
esac
[ -f "$build/CTestTestfile.cmake" ] || { echo "flaky: no tests in $build; build first (./dev build)" >&2; exit 2; }
command -v stress-ng >/dev/null || { echo "flaky: stress-ng is missing (Debian: stress-ng)" >&2; exit 2; }

stress_pid='' ctest_pid=''
stop_all() {
  if [ -n "$ctest_pid" ]; then
    # SIGTERM, on which ctest ends the tests it runs (a command started in the
    # background of a script ignores SIGINT).
    kill -TERM "$ctest_pid" 2>/dev/null || true
    wait "$ctest_pid" 2>/dev/null || true
    ctest_pid=''
  fi
  if [ -n "$stress_pid" ]; then
    # stress-ng stops its workers on SIGTERM and reaps them before it ends.
    kill -TERM "$stress_pid" 2>/dev/null || true
    wait "$stress_pid" 2>/dev/null || true
    stress_pid=''
  fi
}
trap stop_all EXIT
trap 'exit 130' INT
trap 'exit 143' TERM

# One CPU worker a core, at the tests' own priority, so the tests compete
# for every core as they would on a machine doing other work.
stress-ng --cpu 0 --timeout 1d --quiet &
stress_pid=$!
echo "flaky: stress-ng --cpu 0 as $stress_pid on $(nproc) cores; each test until it fails or has passed $runs times" >&2

# In the background, so that a signal to this script is handled at once and
# not only once ctest has ended.
status=0
ctest --test-dir "$build" --output-on-failure --parallel "${DC_JOBS:-$(nproc)}" \
  --repeat "until-fail:$runs" --label-exclude '^bench$' "$@" &
ctest_pid=$!
wait "$ctest_pid" || status=$?
ctest_pid=''
exit "$status"
