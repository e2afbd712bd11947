#!/usr/bin/env bash
# bench/cost.sh [--span SECONDS] [--runs N] [--wav "S..."] [--build DIR] [--write FILE]
#
# The whole program's cost beside its peers, in one private session (Xvfb +
# openbox + a PulseAudio null sink at 48 kHz), N rounds (3 by default), each
# figure measured beside its peer in every round, so a busy phase of the
# machine hits both; the ratios are given as min / median / max over the
# rounds. Every CPU figure is the whole process (all its threads, ended ones
# included: the process's own CPU-time clock, dc-cputime of the build).
#
#   WAV playback   the clock (design 1, player shown) playing a 44.1 kHz WAV
#                  tone of each length in --wav ("10 20 300" s), its CPU per
#                  second over the middle of the play (2 s after the click
#                  to 2 s before the end, at most 60 s), then paplay playing
#                  the same file over as long
#   two at once    both windows of one clock playing a 20 s WAV each, against
#                  the same clock playing one of them; the plays are started
#                  over the session bus (playerctl), as a media key would;
#                  while both play, the clock's connections to the sound
#                  server, its streams and its output and sound threads are
#                  counted
#   at rest        design 1 with its player shown and a WAV open, paused and
#                  then stopped, SPAN s each (20 by default), while a writer
#                  makes and removes a file in the sound's folder every 20 ms;
#                  beside it dc-ticking-window of the build (a plain Qt window
#                  with a 1 s and a 100 ms timer) over the same span
#   clock shown    design 1 without its player over the last SPAN s before
#                  60 s after its start (3 x SPAN when that is shorter),
#                  beside xclock -digital -update 1 and, over the same span,
#                  dc-ticking-window --clock-only (a Qt window whose label
#                  is set once a second), started with it; and its resident
#                  memory then, beside that window's
#
# The sounds lie in the program's home folder (~/Music) inside the private
# session. Nothing looks at the screen while CPU is measured. Prints a
# table; --write FILE writes it as Markdown. Nothing is asserted. Start-up
# is bench/startup.sh; per-tick instruction counts are in docs/perf.md.
set -euo pipefail

span=20
runs=3
wav="10 20 300"
source "$(dirname "$0")/lib.sh"
bench_options cost "--span S --runs N --wav \"S...\"" "$@"
floor=$build/bench/dc-ticking-window
bench_needs "$DC_APP" "$build/bench/dc-cputime" "$floor" paplay:pulseaudio-utils \
  xclock:x11-apps playerctl:playerctl
longest=0
for s in $wav; do
  [ "$s" -ge 6 ] || { echo "cost: each --wav length must be at least 6 s" >&2; exit 2; }
  m=$((s - 4 > 60 ? 60 : s - 4))
  longest=$((longest + m))
done
bench_session $((180 + runs * (longest * 2 + span * 2 + 160)))

bench_dir
dir=$BENCH_DIR
music=$dir/home/Music
for s in $wav; do make_tone "$music/tone$s.wav" "$s" 440; done
make_tone "$music/first.wav" 20 440
make_tone "$music/second.wav" 20 660
rest_len=$((span * 2 + 30))
settle=$((span * 3 > 60 ? 60 : span * 3))
make_tone "$music/rest.wav" "$rest_len" 440

# cpu_over SECONDS PID...: the CPU of each PID over the next SECONDS, in ms
# per second of it, on one line.
cpu_over() {
  local s=$1 p a=() b=() i
  shift
  for p in "$@"; do a+=("$(cpu_ns "$p")"); done
  wait_ms $((s * 1000))
  for p in "$@"; do b+=("$(cpu_ns "$p")"); done
  for i in "${!a[@]}"; do
    awk -v d=$((b[i] - a[i])) -v s="$s" 'BEGIN { printf "%.3f ", d / 1e6 / s }'
  done
  echo
}
# sound_links PID: "CLIENTS STREAMS OUTPUT_THREADS SOUND_THREADS" of the
# process: its connections to the sound server, their playback streams, its
# libpulse loop threads (threaded-ml) and its sound threads (named as the
# program).
sound_links() {
  local pid=$1 clients streams t out=0 snd=0
  clients=$(pactl list clients | awk -v p="$pid" '/^Client #/ { c = $2 } $1 == "application.process.id" && $3 == "\"" p "\"" { n++ } END { print n + 0 }')
  streams=$(pactl list sink-inputs | awk -v p="$pid" '$1 == "application.process.id" && $3 == "\"" p "\"" { n++ } END { print n + 0 }')
  for t in /proc/"$pid"/task/*; do
    case "$(cat "$t/comm")" in
      threaded-ml) out=$((out + 1)) ;;
      dalvo-clock) [ "${t##*/}" = "$pid" ] || snd=$((snd + 1)) ;;
    esac
  done
  echo "$clients $streams $out $snd"
}
rss_kb() { awk '/^VmRSS/ { print $2 }' /proc/"$1"/status; }
# main_ns PID: the CPU time of the process's main thread so far, in ns (the
# scheduler's own count).
main_ns() { cut -d' ' -f1 /proc/"$1"/task/"$1"/schedstat; }
away() { timeout 5 xdotool mousemove 1000 700; }
# note NAME VALUE...: appends the values to the figure's list for this run.
note() {
  local f=$1
  shift
  echo "$*" >>"$dir/fig.$f"
}

for ((round = 1; round <= runs; round++)); do
  e2e_log "round $round of $runs"

  # --- WAV playback, then the same clock at rest --------------------------------
  start_clock "$dir" 1
  clock=$CLOCK
  show_player "$clock" 219 266
  for s in $wav; do
    m=$((s - 4 > 60 ? 60 : s - 4))
    open_sound "$clock" "$D1_OPEN" "$music/tone$s.wav"
    poll_until 5 client_pixel_is "$clock" "$D1_PLAY_GLYPH" "$COLOUR_PLAY_GREEN" || e2e_fail "play not enabled"
    click_client "$clock" $D1_PLAY >/dev/null
    away
    wait_ms 2000
    m0=$(main_ns "$APP_PID")
    read -r app < <(cpu_over "$m" "$APP_PID")
    m1=$(main_ns "$APP_PID")
    click_client "$clock" $D1_STOP >/dev/null
    away
    paplay "$music/tone$s.wav" &
    peer=$!
    wait_ms 2000
    read -r pa < <(cpu_over "$m" "$peer")
    kill "$peer" 2>/dev/null || true
    wait "$peer" 2>/dev/null || true
    note "wav$s" "$app $pa"
    note "main$s" "$(awk -v d=$((m1 - m0)) -v s="$m" 'BEGIN { printf "%.3f", d / 1e6 / s }') $pa"
  done

  open_sound "$clock" "$D1_OPEN" "$music/rest.wav"
  poll_until 5 client_pixel_is "$clock" "$D1_PLAY_GLYPH" "$COLOUR_PLAY_GREEN" || e2e_fail "play not enabled"
  "$floor" >/dev/null 2>&1 &
  floor_pid=$!
  wait_for_window "Ticking Window" 10 >/dev/null
  bench_writer_start "$music"
  click_client "$clock" $D1_PLAY >/dev/null
  wait_ms 1000
  click_client "$clock" $D1_PAUSE >/dev/null
  away
  wait_ms 3000
  read -r app fl < <(cpu_over "$span" "$APP_PID" "$floor_pid")
  note paused "$app $fl"
  click_client "$clock" $D1_STOP >/dev/null
  away
  wait_ms 3000
  read -r app fl < <(cpu_over "$span" "$APP_PID" "$floor_pid")
  note stopped "$app $fl"
  bench_writer_stop
  kill "$floor_pid"
  open_menu "$clock"
  menu_keys x
  wait_app_exit 10

  # --- two WAVs at once, against one ----------------------------------------------
  start_clock "$dir" 1
  design1=$CLOCK
  show_player "$design1" 219 266
  open_sound "$design1" "$D1_OPEN" "$music/first.wav"
  open_menu "$design1"
  menu_keys m
  wait_for_unmapped "$design1" 5
  chooser=$(wait_for_window "Dalvo Clock (version 1.0)" 5)
  run_design "$chooser" 2
  design2=$CLOCK
  show_player "$design2" 398 109
  open_sound "$design2" "$D2_OPEN" "$music/second.wav"
  away
  timeout 5 playerctl -p dalvoclock.design2 play
  wait_ms 2000
  read -r one < <(cpu_over 16 "$APP_PID")
  timeout 5 playerctl -p dalvoclock.design2 stop
  timeout 5 playerctl -p dalvoclock.design1 play
  timeout 5 playerctl -p dalvoclock.design2 play
  wait_ms 2000
  read -r two < <(cpu_over 16 "$APP_PID")
  shared=$(sound_links "$APP_PID")
  timeout 5 playerctl -p dalvoclock.design1 stop
  timeout 5 playerctl -p dalvoclock.design2 stop
  note two "$two $one"
  open_menu "$design2"
  menu_keys x
  wait_app_exit 10

  # --- a clock shown: CPU and resident memory ---------------------------------------
  start_clock "$dir" 1
  away
  "$floor" --clock-only >/dev/null 2>&1 &
  floor_pid=$!
  xclock -digital -update 1 >/dev/null 2>&1 &
  xclock_pid=$!
  wait_for_window "Ticking Window" 10 >/dev/null
  wait_for_window xclock 10 >/dev/null
  wait_ms $(((settle - span) * 1000))
  read -r app xc qt _ < <(cpu_over "$span" "$APP_PID" "$xclock_pid" "$floor_pid")
  note clock "$app $xc"
  note clock_qt "$app $qt"
  note memory "$(rss_kb "$APP_PID") $(rss_kb "$floor_pid")"
  kill "$xclock_pid" "$floor_pid"
  open_menu "$CLOCK"
  menu_keys x
  wait_app_exit 10
done

# row FIGURE: "clock_median (min – max) | peer_median | ratio min / median / max".
row() {
  local f=$dir/fig.$1 c p r
  read -r c cmin cmax < <(awk '{ print $1 }' "$f" | med_min_max)
  read -r p _ _ < <(awk '{ print $2 }' "$f" | med_min_max)
  read -r r rmin rmax < <(awk '{ if ($2 > 0) printf "%.3f\n", $1 / $2 }' "$f" | med_min_max)
  printf '%s (%s – %s) | %s | %.2f / %.2f / %.2f' "$c" "$cmin" "$cmax" "$p" "$rmin" "$r" "$rmax"
}

wav_rows=''
for s in $wav; do
  m=$((s - 4 > 60 ? 60 : s - 4))
  wav_rows+="| whole program's CPU per second of WAV playback, a $s s file (44.1 kHz, server at 48 kHz), over $m s of its play, ms/s | $(row "wav$s") | \`paplay\`, whole process, same file and stretch | ≤ 1.0 |"$'\n'
  wav_rows+="| of which the clock's main thread (timers, gauge, X), ms/s | $(row "main$s") | the same | |"$'\n'
done
table=$(
  cat <<TABLE
| figure | clock: median (min – max) | peer: median | ratio: min / median / max | peer | goal |
|---|---|---|---|---|---|
${wav_rows%$'\n'}
| two WAVs at once (both windows), whole program's CPU, ms/s | $(row two) | the same clock playing one of them | ≤ 1.1 |
| at rest, player shown, paused, a file made and removed in its folder every 20 ms, ms/s | $(row paused) | a Qt window with a 1 s and a 100 ms timer, same span | ≤ 1.0 |
| the same, stopped, ms/s | $(row stopped) | the same | ≤ 1.0 |
| CPU with a clock shown, ms/s | $(row clock) | \`xclock -digital -update 1\`, same span | ≤ 1.0 |
| the same beside a Qt window with a label set once a second, ms/s | $(row clock_qt) | that window, same span | |
| resident memory $settle s after start with a clock shown, KiB | $(row memory) | a Qt window with a label set once a second, started with it | ≤ 1.05 |
TABLE
)
read -r sh_clients sh_streams sh_out sh_snd <<<"$shared"
links="Two at once (last round): the clock's connections to the sound server $sh_clients, its playback streams $sh_streams, output threads (libpulse's loop) $sh_out, sound threads $sh_snd."
bench_report "$table" "$runs rounds; rest spans $span s; CPU is each whole process's, per second of the span." "$links"
echo "$links"
e2e_pass
