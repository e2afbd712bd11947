#!/usr/bin/env bash
# The whole test suite once more, built with AddressSanitizer and
# UndefinedBehaviorSanitizer (-DDC_SANITIZE=ON): any memory fault, undefined
# behaviour or leak in our code fails the test it happens in.
#
#   tests/sanitize.sh [CTEST ARGS...]
#
# Build folder: $DC_ASAN_BUILD_DIR, else ${DC_BUILD_DIR:-build}/asan. The
# end-to-end tests, benchmarks and soak tests are left out: the first two
# measure or drive the program from outside at real-time pace, and the soak
# tests count memory, which the sanitizers' own bookkeeping inflates.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
top=$(cd "$here/.." && pwd)
out=${DC_ASAN_BUILD_DIR:-${DC_BUILD_DIR:-$top/build}/asan}
supp=$here/sanitizers

extra=()
[ "${CI:-}" = true ] && extra+=(-DDC_WERROR=ON)
cmake -S "$top" -B "$out" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DDC_SANITIZE=ON "${extra[@]}" >/dev/null
cmake --build "$out" --parallel "${DC_JOBS:-$(nproc)}"

# halt_on_error and no recovery: the first fault ends the test with its
# stack. Leaks are looked for in every test; those of system libraries that
# keep caches for the life of the process are suppressed by name only.
export ASAN_OPTIONS=detect_leaks=1:halt_on_error=1:abort_on_error=0:strict_string_checks=1:detect_stack_use_after_return=1:check_initialization_order=1:print_stacktrace=1
export UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1:suppressions=$supp/ubsan.supp
export LSAN_OPTIONS=suppressions=$supp/lsan.supp:print_suppressions=0

ctest --test-dir "$out" --output-on-failure --parallel "${DC_JOBS:-$(nproc)}" \
  --label-exclude '^(e2e|bench|soak)$' "$@"
