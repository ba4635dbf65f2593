#!/usr/bin/env bash
# A long run at a real sound server: bench/run-soak-pulse.sh [build-dir] [minutes] [step]
#
# Private Xvfb and a private PulseAudio server (a null sink). The pointer is
# moved by XTest relative motion, as a mouse moves it, rightwards across the
# screen so that the wrapper wraps it at the edge about once a second; every
# few seconds Stop, Start Only or the no-sound check box is clicked in turn;
# the sound server is restarted at a third and at two thirds of the run.
# Prints resident memory, threads, descriptors and CPU every `step` seconds,
# the figures of the first and the last minute, whether tones reached each
# new server, and everything Zintrel wrote on stderr.
set -euo pipefail
cd "$(dirname "$0")/.."
build_dir=${1:-build}
export MINUTES=${2:-30} STEP=${3:-60} BIN=$build_dir/zintrel
if [ ! -x "$BIN" ]; then
  echo "run-soak-pulse: $BIN is missing; build it first" >&2
  exit 1
fi
work=$(mktemp -d)
export WORK=$work
trap 'rm -rf "$work"' EXIT
cat >"$work/server.pa" <<EOF
load-module module-null-sink sink_name=zsink
load-module module-native-protocol-unix auth-anonymous=1 socket=$work/native
set-default-sink zsink
EOF
export SDL_AUDIODRIVER=pulseaudio PULSE_SERVER=unix:$work/native
scripts/with-xvfb.sh bash -c '
set -uo pipefail
. tests/install/lib.sh  # wait_window
pulse_pid=""
start_pulse() {
  rm -f "$WORK/native"
  HOME=$WORK XDG_RUNTIME_DIR=$WORK XDG_CONFIG_HOME=$WORK pulseaudio -n -F "$WORK/server.pa" \
    --exit-idle-time=-1 --daemonize=no --disallow-exit --log-level=error \
    >>"$WORK/server.log" 2>&1 &
  pulse_pid=$!
  for _ in $(seq 100); do pactl info >/dev/null 2>&1 && return 0; sleep 0.1; done
  echo "run-soak-pulse: the sound server did not start" >&2
  return 1
}
stop_pulse() { kill -TERM "$pulse_pid" 2>/dev/null; wait "$pulse_pid" 2>/dev/null; }
# Seconds until a stream of Zintrel shows at the server (up to 30), or "none".
stream_back() {
  local t0=$SECONDS
  while [ $((SECONDS - t0)) -lt 30 ]; do
    pactl list sink-inputs 2>/dev/null | grep -q "application.name = \"Zintrel\"" &&
      { echo $((SECONDS - t0)); return; }
    sleep 0.2
  done
  echo none
}
start_pulse || exit 1

"$BIN" -AutoStartOnly 2>"$WORK/stderr" & pid=$!
panel=$(wait_window "Zintrel v1.0" 60) || { echo "run-soak-pulse: no panel" >&2; exit 1; }
eval "$(xdotool getwindowgeometry --shell "$panel")"
# A control at dialog units (dx, dy) of the 320 x 234 panel, in pixels.
at() { echo $((X + $1 * WIDTH / 320)) $((Y + $2 * HEIGHT / 234)); }
start_only=$(at 92 215) stop=$(at 160 215) no_sound=$(at 40 99)

# The mover: relative motion rightwards with a little up and down, chained
# in one xdotool call per half second; it rests while a click is made.
(while :; do
  if [ -e "$WORK/clicking" ]; then sleep 0.1; continue; fi
  steps=()
  for i in $(seq 25); do
    steps+=(mousemove_relative -- 40 $(( (i % 5) * 4 - 8 )) sleep 0.02)
  done
  xdotool "${steps[@]}"
done) >/dev/null 2>&1 & mover=$!
# The clicker: Stop, Start Only, no sound on, no sound off, one every 4 s.
(while :; do
  for target in "$stop" "$start_only" "$no_sound" "$no_sound"; do
    sleep 4
    touch "$WORK/clicking"; sleep 0.6
    xdotool mousemove $target click 1
    rm -f "$WORK/clicking"
  done
done) >/dev/null 2>&1 & clicker=$!
trap "kill $mover $clicker 2>/dev/null; kill -TERM $pid 2>/dev/null; stop_pulse" EXIT

ticks=$(getconf CLK_TCK)
field() { awk -v k="$1:" "\$1 == k {print \$2}" "/proc/$pid/status"; }
sample() {  # seconds, RSS, threads, descriptors, CPU ms per s since the last sample
  local cpu t
  cpu=$(awk "{print \$14 + \$15}" "/proc/$pid/stat"); t=$(date +%s.%N)
  awk -v s="$(awk "BEGIN {print $t - $start}")" -v rss="$(field VmRSS)" -v th="$(field Threads)" \
      -v fds="$(ls /proc/$pid/fd | wc -l)" -v c="$((cpu - last_cpu))" -v hz="$ticks" \
      -v dt="$(awk "BEGIN {print $t - $last_t}")" \
      "BEGIN {printf \"%8.0f %10s %8s %6s %12.1f\\n\", s, rss, th, fds, c * 1000 / hz / dt}"
  last_cpu=$cpu; last_t=$t
}
printf "%8s %10s %8s %6s %12s\n" seconds "RSS kB" threads fds "CPU ms/s"
last_cpu=$(awk "{print \$14 + \$15}" "/proc/$pid/stat"); last_t=$(date +%s.%N); start=$last_t
total=$((MINUTES * 60)); restarts=("$((total / 3))" "$((total * 2 / 3))"); next=0
first="" ; last=""
while :; do
  elapsed=$(awk "BEGIN {printf \"%d\", $(date +%s.%N) - $start}")
  [ "$elapsed" -ge "$total" ] && break
  if [ "$next" -lt 2 ] && [ "$elapsed" -ge "${restarts[$next]}" ]; then
    stop_pulse; sleep 1; start_pulse || exit 1
    echo "restart $((next + 1)) at ${elapsed} s: tones back after $(stream_back) s"
    next=$((next + 1)); continue
  fi
  sleep "$STEP"
  kill -0 "$pid" 2>/dev/null || { echo "zintrel ended"; cat "$WORK/stderr"; exit 1; }
  line=$(sample); echo "$line"
  [ -z "$first" ] && first=$line
  last=$line
done
kill "$mover" "$clicker" 2>/dev/null
echo "first minute: $first"
echo "last minute:  $last"
kill -TERM "$pid"; wait "$pid"; echo "exit status after SIGTERM: $?"
echo "stderr ($(wc -l <"$WORK/stderr") lines):"; cat "$WORK/stderr"
echo "sound server log:"; cat "$WORK/server.log"
'
