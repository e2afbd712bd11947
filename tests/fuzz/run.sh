#!/usr/bin/env bash
# Builds the fuzz targets with clang (libFuzzer + ASan + UBSan) and runs each.
#
#   tests/fuzz/run.sh            every target for 60 seconds
#   tests/fuzz/run.sh SECONDS    every target for SECONDS
#   tests/fuzz/run.sh --short    about a minute of fuzzing in all
#
# The inputs kept under tests/fuzz/regressions/<target>/ are replayed first,
# every time. The targets then run side by side (as many at once as there are
# cores), each on its own corpus, which grows from run to run in
# <build>/fuzz/corpus/<target>/ and starts from seeds made by make_corpus.py.
# A crash, a hang or a leak stops the run with a non-zero exit and the path
# of the input that caused it.
#
# Build folder: $DC_FUZZ_BUILD_DIR, else ${DC_BUILD_DIR:-build}/fuzz.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
top=$(cd "$here/../.." && pwd)
out=${DC_FUZZ_BUILD_DIR:-${DC_BUILD_DIR:-$top/build}/fuzz}
# The runs: each has its own corpus, seeds and kept inputs, named after the
# run. A run is a binary of the same name, except the two sound devices',
# which are rows of one binary's table, chosen by DC_FUZZ_DEVICE.
targets=(fuzz_layout fuzz_readme fuzz_profile fuzz_midi fuzz_wave_device fuzz_midi_device)
declare -A binary=([fuzz_wave_device]=fuzz_sound_device [fuzz_midi_device]=fuzz_sound_device)
declare -A device=([fuzz_wave_device]=waveaudio [fuzz_midi_device]=sequencer)
# Runs the binary of run $1 with the rest of the arguments.
fuzz() {
  local t=$1
  shift
  DC_FUZZ_DEVICE=${device[$t]:-} "$out/${binary[$t]:-$t}" "$@"
}

seconds=60
case "${1:-}" in
  "") ;;
  --short) seconds=$(( (60 + ${#targets[@]} - 1) / ${#targets[@]} )) ;;
  *[!0-9]* | 0) echo "usage: $0 [SECONDS|--short]" >&2; exit 2 ;;
  *) seconds=$1 ;;
esac

if ! command -v clang++ >/dev/null; then
  echo "fuzz: clang++ is needed (Debian packages clang and libclang-rt-14-dev)" >&2
  exit 1
fi

cmake -S "$here" -B "$out" -G Ninja -DCMAKE_CXX_COMPILER=clang++ >/dev/null
cmake --build "$out" --parallel "${DC_JOBS:-$(nproc)}" >/dev/null

# Leaks are findings too, except those of the system libraries the sound
# sources load (see the suppressions file).
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=0:symbolize=1}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-halt_on_error=1:print_stacktrace=1}
export LSAN_OPTIONS=${LSAN_OPTIONS:-suppressions=$top/tests/sanitizers/lsan.supp:print_suppressions=0}
# The sources are driven directly and never open an output, but none must
# reach for a real one should a target ever do so.
export DALVO_CLOCK_SOUND_OUTPUT=null

status=0

# 1. Every input that once found a fault runs again, each once.
for t in "${targets[@]}"; do
  dir=$here/regressions/$t
  [ -d "$dir" ] || continue
  mapfile -t inputs < <(find "$dir" -type f ! -name '*.md' | sort)
  [ ${#inputs[@]} -eq 0 ] && continue
  if ! fuzz "$t" -runs=1 "${inputs[@]}" >"$out/$t.regressions.log" 2>&1; then
    echo "fuzz: $t fails on a kept regression input; see $out/$t.regressions.log" >&2
    grep -E '^(Running|==[0-9]+==ERROR|SUMMARY)' "$out/$t.regressions.log" | head -20 >&2 || true
    status=1
  fi
done
if [ "$status" -ne 0 ]; then
  exit "$status"
fi
echo "fuzz: regression inputs replayed"

# 2. Seeds, made afresh from the program's files and the script's own.
rm -rf "$out/seeds"
python3 "$here/make_corpus.py" "$out/seeds"

# 3. Every target for the given time, as many at once as there are cores.
jobs=${DC_JOBS:-$(nproc)}
pids=()
names=()
# An input that runs for a minute is a hang: far beyond what any takes, even
# on a machine whose every core is busy, where a few seconds is not.
run_one() {
  local t=$1
  mkdir -p "$out/corpus/$t" "$out/findings/$t"
  fuzz "$t" -max_total_time="$seconds" -timeout=60 -rss_limit_mb=2048 -max_len=65536 \
    -print_final_stats=1 -artifact_prefix="$out/findings/$t/" \
    "$out/corpus/$t" "$out/seeds/$t" >"$out/$t.log" 2>&1
}
echo "fuzz: ${#targets[@]} targets, ${seconds} s each"
for t in "${targets[@]}"; do
  while [ "$(jobs -rp | wc -l)" -ge "$jobs" ]; do wait -n || true; done
  run_one "$t" &
  pids+=($!)
  names+=("$t")
done
for i in "${!pids[@]}"; do
  t=${names[$i]}
  if wait "${pids[$i]}"; then
    runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$out/$t.log" | tail -1)
    echo "fuzz: $t: no findings (${runs:-?} runs)"
  else
    status=1
    echo "fuzz: $t: FINDING; log $out/$t.log" >&2
    grep -E '^(==[0-9]+==ERROR|SUMMARY|artifact_prefix|Test unit written)' "$out/$t.log" >&2 || true
    echo "fuzz: keep the input under tests/fuzz/regressions/$t/ once it is fixed" >&2
  fi
done
exit "$status"
