# lib.sh: what every benchmark shares, sourced by each of them: its options,
# the programs it needs, the private session it runs in, exact CPU readings,
# small statistics, and the line that says where and when it was measured.
#
# A benchmark sets its defaults (span, runs, rate), then:
#   source "$(dirname "$0")/lib.sh"
#   bench_options NAME "--span S --runs N" "$@"   # parses; --build and --write always
#   bench_needs PROGRAM...                          # built or installed, or exit 2
#   bench_session SECONDS                           # re-runs the script in a session
# and measures. Inside the session sound_lib.sh (and lib.sh of the end-to-end
# tests) are loaded, for the clock's windows, its player and the recordings.

bench_here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
bench_top=$(dirname "$bench_here")
build=${DC_BUILD_DIR:-$bench_top/build}
write=''
bench_name=''
bench_args=()

# bench_options NAME "USAGE" ARG...: reads --build DIR, --write FILE and the
# options the usage names (--span, --runs, --rate, --wav) into build, write,
# span, runs, rate and wav; anything else prints the usage and exits 2.
bench_options() {
  bench_name=$1
  local usage=$2 opt
  shift 2
  while [ $# -gt 0 ]; do
    opt=${1#--}
    case "$1" in
      --build) build=$2 ;;
      --write) write=$2 ;;
      --span | --runs | --rate | --wav)
        [[ " $usage " == *" $1 "* ]] || bench_usage "$usage"
        printf -v "$opt" '%s' "$2"
        bench_args+=("$1" "$2")
        ;;
      *) bench_usage "$usage" ;;
    esac
    [ $# -ge 2 ] || bench_usage "$usage"
    shift 2
  done
  build=$(cd "$build" && pwd) || exit 2
  [ -z "$write" ] || write=$(cd "$(dirname "$write")" && pwd)/$(basename "$write")
  export DC_APP=$build/app/dalvo-clock
}

bench_usage() {
  echo "usage: bench/$bench_name.sh ${1//--span/[--span S]} [--build DIR] [--write FILE]" |
    sed 's/ --runs N/ [--runs N]/; s/ --rate HZ/ [--rate HZ]/; s/ --wav "S..."/ [--wav "S..."]/' >&2
  exit 2
}

# bench_needs FILE...: each a program of the build (a path) or of the system
# (a name, with its Debian package after a colon: xclock:x11-apps).
bench_needs() {
  local f
  for f in "$@"; do
    case "$f" in
      /*) [ -x "$f" ] || { echo "$bench_name: $f is not built (cmake --build $build)" >&2; exit 2; } ;;
      *) command -v "${f%%:*}" >/dev/null ||
        { echo "$bench_name: ${f%%:*} is missing (Debian: ${f#*:})" >&2; exit 2; } ;;
    esac
  done
}

# bench_session SECONDS: outside a session, runs this benchmark again inside
# one of its own (Xvfb + openbox + session bus + a PulseAudio null sink,
# tests/e2e/session.sh) for at most SECONDS, and ends with it. Inside, loads
# the end-to-end helpers.
bench_session() {
  if [ -z "${DC_SESSION_DIR:-}" ]; then
    export DC_E2E_TIMEOUT=$1
    exec "$bench_top/tests/e2e/session.sh" "$0" "${bench_args[@]}" --build "$build" ${write:+--write "$write"}
  fi
  e2e_name=bench_$bench_name
  source "$bench_top/tests/e2e/sound_lib.sh"
  trap bench_teardown EXIT
}

# bench_dir: makes a fresh folder for the clock's files in the private
# session's home and sets BENCH_DIR to it: work/ the clock's current folder,
# config/, and home/ its home folder, whose Music/ and Downloads/ hold the
# sounds, where a user keeps them (the session's folder lies in /tmp, which
# other programs change all the time, and so do the folders above). Removed
# when the benchmark passes, kept (with the program's output) when it fails.
# Not to be called in $(...).
BENCH_DIR=''
bench_dir() {
  BENCH_DIR=$(mktemp -d "$HOME/dc-bench.XXXXXX") || e2e_fail "cannot make a folder in $HOME"
  mkdir -p "$BENCH_DIR/work" "$BENCH_DIR/config" "$BENCH_DIR/home/Music" "$BENCH_DIR/home/Downloads"
}

# bench_writer_start FOLDER: makes a file in FOLDER and removes it again,
# one change every 20 ms, as a browser or a sync tool does in a download
# folder, until bench_writer_stop. Its own CPU is not the clock's.
WRITER_PID=''
bench_writer_start() {
  python3 -c 'import os, sys, time
path = os.path.join(sys.argv[1], ".bench-writer.part")
while True:
    open(path, "w").close()
    time.sleep(0.02)
    os.remove(path)
    time.sleep(0.02)' "$1" &
  WRITER_PID=$!
}

bench_writer_stop() {
  [ -n "$WRITER_PID" ] || return 0
  kill "$WRITER_PID" 2>/dev/null || true
  wait "$WRITER_PID" 2>/dev/null || true
  WRITER_PID=''
}

bench_teardown() {
  local rc=$?
  bench_writer_stop
  if [ -n "$BENCH_DIR" ]; then
    if [ "$rc" = 0 ]; then rm -rf "$BENCH_DIR"; else echo "[$e2e_name] its files are kept in $BENCH_DIR" >&2; fi
  fi
  (exit "$rc")
  e2e_teardown
}

# bench_machine: one line of where and when the figures were taken.
bench_machine() {
  echo "Measured $(date -u +%F) on $(sed -n 's/^model name[^:]*: //p' /proc/cpuinfo | head -n 1)" \
    "($(nproc) cores), $(uname -sr), load average $(cut -d' ' -f1-3 /proc/loadavg) at the end."
}

# bench_report TABLE [LINE...]: prints the table, and with --write writes it
# with the lines and bench_machine's after it.
bench_report() {
  local table=$1
  shift
  echo "$table"
  [ -n "$write" ] || return 0
  {
    echo "$table"
    echo
    printf '%s\n' "$@"
    bench_machine
  } >"$write"
}

# --- CPU and wake-ups ---------------------------------------------------------

# cpu_ns PID: CPU time of the whole process so far, in ns, threads that
# have ended included, from the process's own CPU-time clock (exact, where
# utime and stime count 10 ms ticks). Read by dc-cputime of the build.
cpu_ns() {
  "$build/bench/dc-cputime" "$1"
}

# cpu_ticks_ms PID: utime + stime of /proc/PID/stat (all threads, the ended
# ones included), in ms.
cpu_ticks_ms() {
  # The command name in field 2 may hold blanks; the fields after its ")" count from 3.
  sed 's/.*) //' /proc/"$1"/stat | awk -v hz="$(getconf CLK_TCK)" '{ printf "%d\n", ($12 + $13) * 1000 / hz }'
}

# thread_switches PID [NAME]: the wake-ups so far (voluntary context switches:
# each one a sleep that ended) of the process's main thread, or of its threads
# called NAME. Preemptions, which a loaded machine adds, are not counted.
thread_switches() {
  local pid=$1 name=${2:-} t total=0 n
  for t in /proc/"$pid"/task/*; do
    if [ -z "$name" ]; then
      [ "${t##*/}" = "$pid" ] || continue
    else
      [ "$(cat "$t/comm" 2>/dev/null)" = "$name" ] || continue
    fi
    n=$(awk '/^voluntary_ctxt_switches/ { s += $2 } END { print s + 0 }' "$t/status" 2>/dev/null)
    total=$((total + ${n:-0}))
  done
  echo "$total"
}

# rusage_ns CMD...: runs CMD to its end, its output dropped, and prints the
# CPU time (user + system) it used in ns, from its rusage, which the kernel
# accounts exactly.
rusage_ns() {
  python3 -c 'import resource, subprocess, sys
subprocess.run(sys.argv[1:], stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
r = resource.getrusage(resource.RUSAGE_CHILDREN)
print(int((r.ru_utime + r.ru_stime) * 1e9))' "$@"
}

# --- time and figures ---------------------------------------------------------

# wait_ms MS: lets the time of a measurement pass. (A benchmark's span is a
# fixed length of time by its nature, unlike a test's wait for a condition.)
wait_ms() {
  sleep "$(awk -v m="$1" 'BEGIN { printf "%.3f", m / 1000 }')"
}

# med_min_max: "MEDIAN MIN MAX" of the numbers on standard input.
med_min_max() {
  sort -g | awk '{ v[NR] = $1 } END {
    if (NR == 0) { print "n/a n/a n/a"; exit }
    m = NR % 2 ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2
    print m, v[1], v[NR] }'
}

# ratio A B: A / B to two places; n/a when B is not above 0.
ratio() {
  awk -v a="$1" -v b="$2" 'BEGIN { if (b > 0) printf "%.2f", a / b; else print "n/a" }'
}

# --- what is heard --------------------------------------------------------------

# bench_record_start FILE: records the null sink's monitor to FILE (16-bit
# stereo WAV at the server's rate) with dc-monitor-rec of the build, and
# returns once its stream is connected. bench_record_stop ends it and sets
# REC_T0 to the moment its first frame was heard (ms since the epoch), which
# rec_ms_to_epoch of sound_lib.sh then uses.
bench_record_start() {
  REC_FILE=$1
  "$build/bench/dc-monitor-rec" dc_null.monitor "${DC_SOUND_RATE:-48000}" "$REC_FILE" "$REC_FILE.t0" &
  REC_PID=$!
  poll_until 10 recording_is_connected || e2e_fail "dc-monitor-rec did not connect to dc_null.monitor within 10 s"
}

bench_record_stop() {
  kill -INT "$REC_PID" 2>/dev/null || true
  wait "$REC_PID" || e2e_fail "dc-monitor-rec failed"
  REC_PID=''
  # (mawk's printf %d stops at 2^31, so the shell rounds.)
  REC_T0=$(printf '%.0f' "$(cat "$REC_FILE.t0")")
}
