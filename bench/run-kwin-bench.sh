#!/usr/bin/env bash
# The KWin bridge beside the X11 backend, in one run: zintrel -AutoStartOnly
# with the pointer still and moving at about 1,000 moves a second, first on a
# private Xvfb (XTest motion through xdotool), then in a headless KWin
# (fake-input motion, with KWin's own CPU per move and the delivery latency).
# Both at one private PulseAudio server, where no stream is open while
# nothing sounds.
#   bench/run-kwin-bench.sh [seconds per phase] [build-dir]
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-5}
build=${2:-build}
for f in "$build/zintrel" "$build/bench/kwin/kwin_bridge_bench"; do
  [ -x "$f" ] || { echo "run-kwin-bench: $f is missing; build it first" >&2; exit 1; }
done

pulse=$(mktemp -d)
trap 'kill "$pulse_pid" 2>/dev/null; rm -rf "$pulse"' EXIT
printf 'load-module module-null-sink sink_name=zsink\nload-module module-native-protocol-unix auth-anonymous=1 socket=%s/native\nset-default-sink zsink\n' \
  "$pulse" >"$pulse/server.pa"
HOME=$pulse XDG_RUNTIME_DIR=$pulse XDG_CONFIG_HOME=$pulse pulseaudio -n -F "$pulse/server.pa" \
  --exit-idle-time=-1 --daemonize=no --disallow-exit --disable-shm=yes >/dev/null 2>&1 &
pulse_pid=$!
export PULSE_SERVER=unix:$pulse/native SDL_AUDIODRIVER=pulseaudio
for _ in $(seq 100); do pactl info >/dev/null 2>&1 && break; sleep 0.05; done

echo "X11 backend (Xvfb, moves through XTest)"
SECONDS_PER_PHASE=$seconds ZINTREL=$build/zintrel scripts/with-xvfb.sh bash -c '
set -uo pipefail
cpu() { awk "{print \$14 + \$15}" "/proc/$1/stat"; }
switches() { cat /proc/$1/task/*/status 2>/dev/null | awk "/ctxt_switches/ {s += \$2} END {print s + 0}"; }
ticks=$(getconf CLK_TCK)
xdotool mousemove 300 500
env -u WAYLAND_DISPLAY -u XDG_SESSION_TYPE "$ZINTREL" -AutoStartOnly -MakeNoSound 1 2>/dev/null &
pid=$!
sleep 3
phase() {
  local label=$1; shift
  local c0 s0 t0 c1 s1 t1
  c0=$(cpu "$pid"); s0=$(switches "$pid"); t0=$(date +%s.%N)
  "$@"
  c1=$(cpu "$pid"); s1=$(switches "$pid"); t1=$(date +%s.%N)
  awk -v l="$label" -v c=$((c1 - c0)) -v s=$((s1 - s0)) -v hz="$ticks" -v t0="$t0" -v t1="$t1" \
    "BEGIN {d = t1 - t0; printf \"  zintrel -AutoStartOnly, %s: %.2f %% CPU, %.1f wake-ups/s\n\", l, c * 100 / hz / d, s / d}"
}
phase "still" sleep "$SECONDS_PER_PHASE"
moves=$((SECONDS_PER_PHASE * 1000))
path=()
for i in $(seq $((moves / 2))); do path+=(mousemove_relative -- 1 0 sleep 0.001 mousemove_relative -- -1 0 sleep 0.001); done
start=$(date +%s.%N)
phase "moving" xdotool "${path[@]}"
end=$(date +%s.%N)
awk -v m="$moves" -v a="$start" -v b="$end" "BEGIN {printf \"  (the moving phase drove %.0f moves a second)\n\", m / (b - a)}"
kill -TERM "$pid"; wait "$pid" 2>/dev/null || true
'
"$build/bench/kwin/kwin_bridge_bench" "$build/zintrel" "$seconds"
