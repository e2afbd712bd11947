# sound_cpu.sh: CPU readings and small statistics for the sound and idle
# benchmarks; sourced after tests/e2e/sound_lib.sh.

# cpu_ns PID: CPU time of the whole process so far, in ns, threads that
# have ended included, from the process's own CPU-time clock (exact, where
# utime and stime count 10 ms ticks). Read by dc-cputime of the build.
cpu_ns() {
  "$build/bench/dc-cputime" "$1"
}

# cpu_ticks_ms PID: utime + stime of /proc/PID/stat (all threads, the ended
# ones included), in ms.
cpu_ticks_ms() {
  local hz
  hz=$(getconf CLK_TCK)
  # The command name in field 2 may hold blanks; the fields after its ")" count from 3.
  sed 's/.*) //' /proc/"$1"/stat | awk -v hz="$hz" '{ printf "%d\n", ($12 + $13) * 1000 / hz }'
}

# wait_ms MS: lets the time of a measurement pass. (A benchmark's span is a
# fixed length of time by its nature, unlike a test's wait for a condition.)
wait_ms() {
  sleep "$(awk -v m="$1" 'BEGIN { printf "%.3f", m / 1000 }')"
}

# peer_cpu_per_s SECONDS CMD...: runs CMD to its end and prints its CPU time
# (user + system of it and its children, 10 ms steps) in ms per SECONDS.
peer_cpu_per_s() {
  local s=$1
  shift
  # The shell's own stat holds its waited-for children's times (fields 16
  # and 17) once CMD has ended; the awk that reads it is not waited for yet.
  sh -c '"$@" >/dev/null 2>&1; sed "s/.*) //" /proc/$$/stat' sh "$@" |
    awk -v hz="$(getconf CLK_TCK)" -v s="$s" '{ printf "%.3f\n", ($14 + $15) * 1000 / hz / s }'
}

# med_min_max: "MEDIAN MIN MAX" of the numbers on standard input.
med_min_max() {
  sort -g | awk '{ v[NR] = $1 } END {
    if (NR == 0) { print "n/a n/a n/a"; exit }
    m = NR % 2 ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2
    print m, v[1], v[NR] }'
}

# make_midi_long FILE SECONDS: a format-0 MIDI file at 120 beats a minute,
# division 96: a three-note piano chord every half second (C major, F major,
# G major in turn), SECONDS long, so the synthesizer keeps several voices
# busy all the time as a real piece would.
make_midi_long() {
  local file=$1 seconds=$2 i root track='' len
  track='\x00\xff\x51\x03\x07\xa1\x20\x00\xc0\x00'
  for ((i = 0; i < seconds * 2; i++)); do
    case $((i % 3)) in 0) root=60 ;; 1) root=65 ;; *) root=67 ;; esac
    local a b c
    a=$(printf '%02x' "$root"); b=$(printf '%02x' $((root + 4))); c=$(printf '%02x' $((root + 7)))
    track+="\\x00\\x90\\x$a\\x64\\x00\\x90\\x$b\\x64\\x00\\x90\\x$c\\x64"
    track+="\\x60\\x80\\x$a\\x40\\x00\\x80\\x$b\\x40\\x00\\x80\\x$c\\x40"
  done
  track+='\x00\xff\x2f\x00'
  len=$(printf "$track" | wc -c)
  {
    printf 'MThd\x00\x00\x00\x06\x00\x00\x00\x01\x00\x60MTrk'
    printf "\\x$(printf %02x $((len >> 24 & 255)))\\x$(printf %02x $((len >> 16 & 255)))"
    printf "\\x$(printf %02x $((len >> 8 & 255)))\\x$(printf %02x $((len & 255)))"
    printf "$track"
  } >"$file"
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
