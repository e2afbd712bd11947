#!/usr/bin/env bash
# The whole test suite twice more: built with AddressSanitizer and
# UndefinedBehaviorSanitizer (-DDC_SANITIZE=ON), so that any memory fault,
# undefined behaviour or leak in our code fails the test it happens in; and
# built with ThreadSanitizer (-DDC_SANITIZE_THREAD=ON), so that any data race,
# lock-order inversion or misuse of a lock in our code fails it too.
#
#   tests/sanitize.sh [CTEST ARGS...]
#
# Build folders: $DC_ASAN_BUILD_DIR, else ${DC_BUILD_DIR:-build}/asan, and
# $DC_TSAN_BUILD_DIR, else ${DC_BUILD_DIR:-build}/tsan. The end-to-end tests,
# benchmarks and soak tests are left out: the first two measure or drive the
# program from outside at real-time pace, and the soak tests count memory,
# which the sanitizers' own bookkeeping inflates.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
top=$(cd "$here/.." && pwd)
asan_out=${DC_ASAN_BUILD_DIR:-${DC_BUILD_DIR:-$top/build}/asan}
tsan_out=${DC_TSAN_BUILD_DIR:-${DC_BUILD_DIR:-$top/build}/tsan}
supp=$here/sanitizers
jobs=${DC_JOBS:-$(nproc)}

extra=()
[ "${CI:-}" = true ] && extra+=(-DDC_WERROR=ON)

run_suite() {
  ctest --test-dir "$1" --output-on-failure --parallel "$jobs" \
    --label-exclude '^(e2e|bench|soak)$' "${@:2}"
}

cmake -S "$top" -B "$asan_out" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DDC_SANITIZE=ON "${extra[@]}" >/dev/null
cmake --build "$asan_out" --parallel "$jobs"
# halt_on_error and no recovery: the first fault ends the test with its
# stack. Leaks are looked for in every test; those of system libraries that
# keep caches for the life of the process are suppressed by name only.
(
  export ASAN_OPTIONS=detect_leaks=1:halt_on_error=1:abort_on_error=0:strict_string_checks=1:detect_stack_use_after_return=1:check_initialization_order=1:print_stacktrace=1
  export UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1:suppressions=$supp/ubsan.supp
  export LSAN_OPTIONS=suppressions=$supp/lsan.supp:print_suppressions=0
  run_suite "$asan_out" "$@"
)

cmake -S "$top" -B "$tsan_out" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DDC_SANITIZE_THREAD=ON "${extra[@]}" >/dev/null
cmake --build "$tsan_out" --parallel "$jobs"
# Every report is printed and fails the test at its end. The tests that start
# a sound server or a session bus fork while threads run; the child only
# execs, so that is allowed. Only what happens inside libraries built without
# the sanitizer is suppressed (tsan.supp says why for each).
(
  export TSAN_OPTIONS=halt_on_error=0:die_after_fork=0:second_deadlock_stack=1:suppressions=$supp/tsan.supp:print_suppressions=0
  run_suite "$tsan_out" "$@"
)
