#!/usr/bin/env bash
# session.sh CMD [ARG...]
#
# Runs CMD inside a private desktop of its own: an Xvfb screen of 1024x768x24
# on a free display, the openbox window manager, a session bus (when
# dbus-daemon is installed), and a sound server whose only sink is a null
# sink "dc_null" that runs in real time. CMD sees DISPLAY,
# DBUS_SESSION_BUS_ADDRESS, PULSE_SERVER, PULSE_SINK=dc_null, DC_SOUND_SERVER
# (the server), DC_SOUND_RATE (the sink's rate), DC_PULSE_PID (the process
# that serves the PulseAudio protocol) and DC_SOUND_PIDS (all the server's
# processes), and the session ends with CMD: everything started here is
# stopped again and the exit code is CMD's (124 when CMD ran longer than
# DC_E2E_TIMEOUT seconds).
#
# The sound servers (DC_SOUND_SERVER), each on a private socket and runtime
# folder, with dc_null as the default sink and its monitor to record:
#   pulse         (the default) a bare PulseAudio: the null sink and the
#                 socket, nothing else, one rate for the server and the sink
#   pulse-debian  PulseAudio as Debian configures it: a copy of its own
#                 /etc/pulse/default.pa and daemon.conf (suspend-on-idle,
#                 stream-restore, role-cork, its rates and resampler), without
#                 what a private server cannot have (sound cards, Bluetooth,
#                 JACK, GSettings, the login session), plus the null sink;
#                 its sink runs at Debian's 44.1 kHz unless DC_SOUND_RATE is
#                 given
#   pipewire      PipeWire as a desktop runs it, without systemd: pipewire,
#                 wireplumber and pipewire-pulse with Debian's configuration,
#                 plus a null-audio-sink node, the graph at DC_SOUND_RATE
# Every null sink runs on its own clock and never renders ahead (PulseAudio's
# norewinds=1), so what its monitor records is what a listener would hear,
# when they would hear it: the monitor of a sink that renders ahead and
# rewinds loses the start of every stream, the recorder's latency's worth.
#
# Several sessions may run at once: each has its own display number (chosen by
# Xvfb itself through -displayfd, so two sessions never race for one number),
# its own runtime folder and its own sound server socket.
#
# Environment:
#   DC_E2E_TIMEOUT  seconds CMD may run (default 150)
#   DC_E2E_KEEP     when 1, the session's folder (logs, recordings) is kept
#   DC_SOUND_SERVER pulse (default), pulse-debian or pipewire, as above
#   DC_SOUND_RATE   the sink's rate, 48000 (as most desktops run) by default;
#                   44100 asks for the other common one
#   DC_SOUND_RESAMPLER  the bare server's rate converter (PulseAudio's
#                   resample-method): speex-float-5 by default, whose quality
#                   stands for a PipeWire desktop's converter; "auto" is
#                   PulseAudio's own default (speex-float-1, about 75 dB for a
#                   converted tone), which the Debian configuration keeps
set -uo pipefail

if [ $# -eq 0 ]; then
  echo "usage: session.sh CMD [ARG...]" >&2
  exit 2
fi

for tool in Xvfb openbox xprop pulseaudio pactl setpriv timeout; do
  if ! command -v "$tool" >/dev/null 2>&1; then
    echo "session: $tool is missing (Debian: xvfb openbox x11-utils pulseaudio pulseaudio-utils)" >&2
    exit 2
  fi
done

session_dir=$(mktemp -d "${TMPDIR:-/tmp}/dc-session.XXXXXX") || exit 2
xvfb_pid='' openbox_pid='' bus_pid='' pulse_pid='' pipewire_pid='' wireplumber_pid=''
sound_pids='' cmd_pid='' display_no=''

say() { echo "session: $*" >&2; }

# Stops one process group: TERM first, KILL after a grace period, then reaps.
stop_group() {
  local pid=$1 i
  [ -n "$pid" ] || return 0
  kill -TERM -- "-$pid" 2>/dev/null || kill -TERM "$pid" 2>/dev/null || true
  for ((i = 0; i < 50; i++)); do
    kill -0 "$pid" 2>/dev/null || break
    sleep 0.1
  done
  kill -KILL -- "-$pid" 2>/dev/null || kill -KILL "$pid" 2>/dev/null || true
  wait "$pid" 2>/dev/null || true
}

teardown() {
  # CMD goes first, so the program under test never sees its display or its
  # sound server vanish while it still runs; the X server goes last, since
  # the window manager and the programs are its clients.
  stop_group "$cmd_pid"
  stop_group "$openbox_pid"
  stop_group "$bus_pid"
  stop_group "$pulse_pid"
  stop_group "$wireplumber_pid"
  stop_group "$pipewire_pid"
  stop_group "$xvfb_pid"
  # A server that had to be killed leaves its lock and socket behind.
  if [ -n "$display_no" ] && [ -f "/tmp/.X$display_no-lock" ] &&
    [ "$(tr -d ' ' <"/tmp/.X$display_no-lock" 2>/dev/null)" = "$xvfb_pid" ]; then
    rm -f "/tmp/.X$display_no-lock" "/tmp/.X11-unix/X$display_no"
  fi
  if [ "${DC_E2E_KEEP:-0}" = 1 ]; then
    say "kept $session_dir"
  else
    rm -rf "$session_dir"
  fi
}

on_signal() {
  say "interrupted"
  teardown
  trap - EXIT
  exit 130
}
trap teardown EXIT
trap on_signal INT TERM HUP

# Shows a log's tail when a part of the session fails to come up.
fail_start() {
  say "$1"
  [ -f "$2" ] && tail -n 20 "$2" >&2
  exit 2
}

# wait_for_daemon NAME PID LOG CHECK...: runs CHECK every 50 ms until it
# succeeds, for 60 s at the most; gives up, showing the daemon's LOG, when the
# daemon PID ends first or the time is up.
wait_for_daemon() {
  local name=$1 pid=$2 log=$3 i
  shift 3
  for ((i = 0; i < 1200; i++)); do
    "$@" && return 0
    kill -0 "$pid" 2>/dev/null || fail_start "$name exited before it was ready" "$log"
    sleep 0.05
  done
  fail_start "$name was not ready within 60 s" "$log"
}

# Each daemon runs in its own process group, so teardown reaches its children
# too, and with a parent-death signal, so even a session killed by SIGKILL
# (a test runner's hard timeout) leaves no server behind.
daemon() {
  setsid setpriv --pdeathsig KILL -- "$@" </dev/null &
}

# --- X server -----------------------------------------------------------------
# Xvfb writes the display number it took to the given descriptor once it
# accepts connections; until then the file stays empty.
: >"$session_dir/display"
daemon Xvfb -displayfd 3 -screen 0 1024x768x24 -dpi 96 -nolisten tcp -noreset \
  3>"$session_dir/display" 2>"$session_dir/xvfb.log"
xvfb_pid=$!
display_written() {
  display_no=$(tr -dc '0-9' <"$session_dir/display")
  [ -n "$display_no" ]
}
wait_for_daemon Xvfb "$xvfb_pid" "$session_dir/xvfb.log" display_written
export DISPLAY=":$display_no"
unset XAUTHORITY WAYLAND_DISPLAY

# --- private home and runtime folders ----------------------------------------
# Nothing of the real user's settings (openbox's rc.xml, PulseAudio's
# client.conf, Qt's settings) may change what the session does.
export HOME="$session_dir/home"
export XDG_CONFIG_HOME="$HOME/.config"
export XDG_RUNTIME_DIR="$session_dir/run"
export PULSE_RUNTIME_PATH="$XDG_RUNTIME_DIR/pulse"
mkdir -p "$XDG_CONFIG_HOME" "$PULSE_RUNTIME_PATH"
chmod 700 "$XDG_RUNTIME_DIR"
export XDG_SESSION_TYPE=x11
export QT_QPA_PLATFORM=xcb
# The real user's session bus and session manager stay out of the session.
unset DBUS_SESSION_BUS_ADDRESS SESSION_MANAGER
export NO_AT_BRIDGE=1 QT_LINUX_ACCESSIBILITY_ALWAYS_ON=0

# --- window manager -----------------------------------------------------------
daemon openbox --sm-disable >"$session_dir/openbox.log" 2>&1
openbox_pid=$!
# openbox announces itself by setting _NET_SUPPORTING_WM_CHECK on the root
# window once it manages the screen; windows mapped before that would not be
# framed or placed by it.
wm_manages_screen() { timeout 2 xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id'; }
wait_for_daemon openbox "$openbox_pid" "$session_dir/openbox.log" wm_manages_screen

# --- session bus ------------------------------------------------------------------
# A desktop always has a session bus, and every Qt program asks it at start-up
# whether accessibility is on; without one, libdbus tries to launch a bus for
# each program, which costs each start a few milliseconds that no desktop
# pays. The PulseAudio daemon below is started without it.
if command -v dbus-daemon >/dev/null 2>&1; then
  bus_socket="$XDG_RUNTIME_DIR/bus"
  daemon dbus-daemon --session --nofork --nopidfile --address="unix:path=$bus_socket" \
    >"$session_dir/bus.log" 2>&1
  bus_pid=$!
  wait_for_daemon dbus-daemon "$bus_pid" "$session_dir/bus.log" test -S "$bus_socket"
  bus_address="unix:path=$bus_socket"
fi

# --- sound server ---------------------------------------------------------------
# Every server serves the PulseAudio protocol on a private socket with
# anonymous access (so the clients need no cookie) and has one sink, the null
# sink dc_null, which is the default; its monitor dc_null.monitor is what the
# tests record. Each null sink runs on its own clock in real time: what reaches
# the monitor is what a listener would hear, when they would hear it.
rate_given=${DC_SOUND_RATE:+1}
export DC_SOUND_RATE=${DC_SOUND_RATE:-48000}
pulse_socket="$PULSE_RUNTIME_PATH/native"
export PULSE_SERVER="unix:$pulse_socket"
export PULSE_SINK=dc_null

# wait_for_sink NAME PID LOG: waits for dc_null to be served on the socket,
# giving up when the daemon PID ends (its LOG is shown).
sink_served() { timeout 2 pactl list short sinks 2>/dev/null | grep -q 'dc_null'; }
wait_for_sink() { wait_for_daemon "$1" "$2" "$3" sink_served; }

# The two PulseAudio servers run without module loading from the session bus
# or the system (no D-Bus, no autospawn, no user configuration).
pulse_daemon() {
  daemon env PULSE_CONFIG="$session_dir/daemon.conf" PULSE_STATE_PATH="$session_dir/pulse-state" pulseaudio -n --daemonize=no --exit-idle-time=-1 \
    --use-pid-file=no --realtime=no --high-priority=no --disallow-module-loading=no \
    --log-target=stderr "$@" >"$session_dir/pulse.log" 2>&1
  pulse_pid=$!
  sound_pids=$pulse_pid
  wait_for_sink PulseAudio "$pulse_pid" "$session_dir/pulse.log"
}

case "${DC_SOUND_SERVER:-pulse}" in
  pulse)
    # A bare PulseAudio: the null sink and the socket, nothing else. The
    # server and its sink run at one rate, and the server never switches to
    # another for a stream. norewinds=1 keeps the sink from rendering ahead
    # and rewinding.
    printf 'default-sample-rate = %s\nalternate-sample-rate = %s\nresample-method = %s\n' \
      "$DC_SOUND_RATE" "$DC_SOUND_RATE" "${DC_SOUND_RESAMPLER:-speex-float-5}" >"$session_dir/daemon.conf"
    pulse_daemon \
      --load="module-null-sink sink_name=dc_null rate=$DC_SOUND_RATE norewinds=1" \
      --load="module-native-protocol-unix socket=$pulse_socket auth-anonymous=1"
    ;;
  pulse-debian)
    # PulseAudio as Debian configures it: a copy of its own default.pa and
    # daemon.conf (suspend-on-idle, stream-restore, role-cork, its rates and
    # resampler). Changed only where a private server must differ: no sound
    # cards, Bluetooth, JACK or GSettings, no login session, nothing from
    # default.pa.d; the socket is the session's, open to anonymous clients;
    # and a null sink stands for the card. The sink has no rate of its own
    # unless DC_SOUND_RATE is given, so it takes the server's default
    # (Debian's 44.1 kHz) and may switch to the alternate one for a stream,
    # as a card's sink does.
    [ -r /etc/pulse/default.pa ] && [ -r /etc/pulse/daemon.conf ] ||
      fail_start "PulseAudio's configuration is missing (Debian: pulseaudio)" /dev/null
    cp /etc/pulse/daemon.conf "$session_dir/daemon.conf"
    sink_rate=''
    if [ -n "$rate_given" ]; then sink_rate=" rate=$DC_SOUND_RATE"; fi
    awk -v socket="$pulse_socket" -v sink="module-null-sink sink_name=dc_null norewinds=1$sink_rate" '
      # The sound cards (udev or the fallback probe), Bluetooth, JACK, GSettings,
      # the login session and the drop-in folder: their lines go, and so does a
      # whole .ifexists block that asks for one of them.
      function dropped(line) {
        return line ~ /module-(udev-detect|detect|bluetooth-|jackdbus-detect|gsettings|console-kit|systemd-login)/
      }
      skip { if ($1 == ".endif") skip = 0; next }
      $1 == ".ifexists" && dropped($0) { skip = 1; next }
      dropped($0) || $1 == ".include" { next }
      /^load-module module-native-protocol-unix/ {
        print "load-module module-native-protocol-unix socket=" socket " auth-anonymous=1"
        print "load-module " sink
        next
      }
      { print }' /etc/pulse/default.pa >"$session_dir/default.pa"
    printf '\nset-default-sink dc_null\n' >>"$session_dir/default.pa"
    pulse_daemon --file="$session_dir/default.pa"
    ;;
  pipewire)
    # PipeWire as a desktop runs it, without systemd: the daemon, WirePlumber
    # (the session manager, which links streams to the sink) and the PulseAudio
    # service, with Debian's configuration and a null-audio-sink node. The
    # configuration is a copy in the session's folder, so that nothing comes
    # from the user's; the graph runs at DC_SOUND_RATE.
    for tool in pipewire wireplumber pipewire-pulse; do
      command -v "$tool" >/dev/null 2>&1 ||
        fail_start "$tool is missing (Debian: pipewire pipewire-pulse wireplumber)" /dev/null
    done
    pw_conf="$session_dir/pipewire"
    mkdir -p "$pw_conf/pipewire.conf.d" "$pw_conf/pipewire-pulse.conf.d" "$session_dir/wireplumber"
    cp /usr/share/pipewire/*.conf "$pw_conf/"
    cat >"$pw_conf/pipewire.conf.d/dc-session.conf" <<CONF
context.properties = {
    default.clock.rate = $DC_SOUND_RATE
    default.clock.allowed-rates = [ $DC_SOUND_RATE ]
}
context.objects = [
    { factory = adapter
        args = {
            factory.name = support.null-audio-sink
            node.name = dc_null
            node.description = "Null output"
            media.class = Audio/Sink
            audio.position = [ FL FR ]
            audio.rate = $DC_SOUND_RATE
            monitor.channel-volumes = true
            object.linger = true
        }
    }
]
CONF
    cat >"$pw_conf/pipewire-pulse.conf.d/dc-session.conf" <<CONF
pulse.properties = {
    server.address = [ "unix:$pulse_socket" ]
}
CONF
    export PIPEWIRE_RUNTIME_DIR="$XDG_RUNTIME_DIR"
    pw_env=(env PIPEWIRE_CONFIG_DIR="$pw_conf" XDG_STATE_HOME="$session_dir/wireplumber"
      XDG_DATA_HOME="$session_dir/wireplumber" DISABLE_RTKIT=1)
    daemon "${pw_env[@]}" pipewire >"$session_dir/pipewire.log" 2>&1
    pipewire_pid=$!
    wait_for_daemon pipewire "$pipewire_pid" "$session_dir/pipewire.log" test -S "$XDG_RUNTIME_DIR/pipewire-0"
    daemon "${pw_env[@]}" wireplumber >"$session_dir/wireplumber.log" 2>&1
    wireplumber_pid=$!
    daemon "${pw_env[@]}" pipewire-pulse >"$session_dir/pulse.log" 2>&1
    pulse_pid=$!
    sound_pids="$pulse_pid $pipewire_pid $wireplumber_pid"
    wait_for_sink pipewire-pulse "$pulse_pid" "$session_dir/pulse.log"
    # WirePlumber picks the default sink a moment after the node appears.
    for ((i = 0; i < 1200; i++)); do
      timeout 2 pactl info 2>/dev/null | grep -q '^Default Sink: dc_null$' && break
      timeout 2 pactl set-default-sink dc_null >/dev/null 2>&1 || true
      sleep 0.05
    done
    ;;
  *)
    echo "session: DC_SOUND_SERVER is pulse, pulse-debian or pipewire, not '${DC_SOUND_SERVER}'" >&2
    exit 2
    ;;
esac
timeout 2 pactl set-default-sink dc_null >/dev/null 2>&1 || true
# The rate of the sink the tests record, which the server's own default may differ from.
sink_rate=$(timeout 2 pactl list short sinks 2>/dev/null | awk '$2 == "dc_null" { print $0 }' |
  grep -o '[0-9]*Hz' | tr -dc '0-9')
[ -z "$sink_rate" ] || export DC_SOUND_RATE=$sink_rate
export DC_SOUND_SERVER=${DC_SOUND_SERVER:-pulse}
# The benchmarks measure the server's own CPU: the process that serves the
# PulseAudio protocol (on PipeWire, pipewire-pulse, whose streams convert the
# clients' sound); DC_SOUND_PIDS names every process of the server.
export DC_PULSE_PID=$pulse_pid DC_SOUND_PIDS=$sound_pids

export DC_SESSION_DIR="$session_dir"
[ -z "${bus_address:-}" ] || export DBUS_SESSION_BUS_ADDRESS="$bus_address"

# --- the command ------------------------------------------------------------------
# CMD runs under timeout, which makes itself a process group of its own; teardown
# stops that whole group, so programs CMD left running go with it. Standard
# input is passed on explicitly, since a background job would get /dev/null.
# Should this script be killed outright, timeout gets SIGTERM through the
# parent-death signal and passes it on to CMD's group.
limit=${DC_E2E_TIMEOUT:-150}
run_cmd=(setpriv --pdeathsig TERM -- timeout --kill-after=5 "$limit" "$@")
if { : <&0; } 2>/dev/null; then
  "${run_cmd[@]}" <&0 &
else
  # Started with standard input closed (as CI may): give CMD an empty one.
  "${run_cmd[@]}" </dev/null &
fi
cmd_pid=$!
wait "$cmd_pid"
rc=$?
cmd_pid_done=$cmd_pid
cmd_pid=''
if [ "$rc" = 124 ]; then
  say "'$*' did not finish within $limit s"
fi
# The group may still hold programs that CMD started and left running.
kill -KILL -- "-$cmd_pid_done" 2>/dev/null || true
exit "$rc"
