#!/usr/bin/env bash
# What a moving pointer costs, side by side in one run on a private Xvfb and
# a private PulseAudio server: xbanish (an event-fed pointer watcher from
# Debian, waking once per motion event) as the reference, then each zintrel
# binary given: stopped, running, running with no sound, running with the
# pointer over the panel, and running with the pointer still. The pointer is
# driven by bench/panel/motion_driver at 1,000 relative XTest motions a
# second (1 px each, as a fast mouse), away from the panel unless said.
# Per phase: CPU of the process and of the X server in per mille of one
# core, their sum as a ratio to xbanish's, wake-ups per second of all the
# process's threads (voluntary plus nonvoluntary context switches), and the
# same per thread (threads that ended during the phase, such as a sound
# device's, count in the process's CPU but not in the wake-ups). Give the build before a change first to compare.
#   bench/run-moving.sh [seconds per phase] [build-dir ...]
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-10}
shift || true
builds=("${@:-build}")
for b in "${builds[@]}"; do
  [ -x "$b/zintrel" ] || { echo "run-moving: $b/zintrel is missing; build it first" >&2; exit 1; }
done
driver=""
for b in "${builds[@]}"; do
  [ -x "$b/bench/panel/motion_driver" ] && driver=$(realpath "$b/bench/panel/motion_driver")
done
[ -n "$driver" ] || { echo "run-moving: no build has bench/panel/motion_driver" >&2; exit 1; }
command -v xbanish >/dev/null || { echo "run-moving: xbanish is missing (scripts/setup.sh)" >&2; exit 1; }

# A private sound server with a null sink: the tones really go somewhere.
runtime=$(mktemp -d)
cat >"$runtime/pa.conf" <<'EOF'
load-module module-null-sink sink_name=zsink
load-module module-native-protocol-unix
set-default-sink zsink
EOF
XDG_RUNTIME_DIR=$runtime pulseaudio -n -F "$runtime/pa.conf" --exit-idle-time=-1 \
  --daemonize=no --disallow-exit >/dev/null 2>&1 &
pulse=$!
trap 'kill $pulse 2>/dev/null; wait $pulse 2>/dev/null; rm -rf "$runtime"' EXIT
for _ in $(seq 100); do [ -S "$runtime/pulse/native" ] && break; sleep 0.05; done
export XDG_RUNTIME_DIR=$runtime SDL_AUDIODRIVER=pulseaudio
export SECONDS_PER_PHASE=$seconds DRIVER=$driver BUILDS="${builds[*]}"

scripts/with-xvfb.sh bash -c '
set -uo pipefail
xserver=$(pgrep -P "$PPID" -x Xvfb || true)
ticks=$(getconf CLK_TCK)
cpu() { awk "{print \$14 + \$15}" "/proc/$1/stat"; }
# One line per thread: tid name cpu-ticks context-switches.
threads() {
  local t
  for t in /proc/$1/task/*; do
    awk -v tid="${t##*/}" -v name="$(tr " " _ <"$t/comm" 2>/dev/null)" \
      "FNR == NR {c = \$14 + \$15; next} /ctxt_switches/ {s += \$2} END {print tid, name, c, s + 0}" \
      "$t/stat" "$t/status" 2>/dev/null
  done
}
export REF=$(mktemp)
echo 0 >"$REF"
# measure LABEL PID [X Y RANGE]: the pointer driven for the phase, or still.
measure() {
  local label=$1 pid=$2 p0 p1 x0 x1 t0 t1 before after
  before=$(mktemp); after=$(mktemp)
  threads "$pid" >"$before"; p0=$(cpu "$pid"); x0=$(cpu "$xserver"); t0=$(date +%s.%N)
  if [ $# -gt 2 ]; then
    xdotool mousemove "$3" "$4"
    driven=$("$DRIVER" "$SECONDS_PER_PHASE" 1000 "$5" | tail -1)
  else
    sleep "$SECONDS_PER_PHASE"; driven="still"
  fi
  threads "$pid" >"$after"; p1=$(cpu "$pid"); x1=$(cpu "$xserver"); t1=$(date +%s.%N)
  awk -v l="$label" -v x=$((x1 - x0)) -v pc=$((p1 - p0)) -v hz="$ticks" -v d="$(awk "BEGIN {print $t1 - $t0}")" \
      -v ref="$(cat "$REF")" -v driven="$driven" -v refout="$REF" "
    FNR == NR {name[\$1] = \$2; c0[\$1] = \$3; s0[\$1] = \$4; next}
    {name[\$1] = \$2; dc[\$1] = \$3 - c0[\$1]; ds[\$1] = \$4 - s0[\$1]; cpu += dc[\$1]; sw += ds[\$1]}
    END {
      p = pc * 1000 / hz / d; xs = x * 1000 / hz / d
      if (ref == 0) {ref = p + xs; print ref > refout}
      printf \"%-40s process %5.1f ‰  X %5.1f ‰  sum %5.1f ‰ = %4.2f x xbanish  wake-ups %6.0f/s  (%s)\\n\", l, p, xs, p + xs, (p + xs) / ref, sw / d, driven
      for (t in dc) if (ds[t] / d >= 5 || dc[t] * 1000 / hz / d >= 1)
        printf \"      %-18s %5.1f ‰ %6.0f/s\\n\", name[t], dc[t] * 1000 / hz / d, ds[t] / d
    }" "$before" "$after"
  rm -f "$before" "$after"
}
xdotool mousemove 300 900
xbanish & xb=$!; sleep 2
measure "xbanish, moving" "$xb" 300 900 500
kill "$xb"; wait "$xb" 2>/dev/null
for b in $BUILDS; do
  # The first toolkit client on a fresh server builds caches; leave that out.
  "$b/zintrel" 2>/dev/null & warm=$!; sleep 3; kill -TERM "$warm"; wait "$warm" 2>/dev/null
  for args in "" "-AutoStartOnly" "-AutoStartOnly -MakeNoSound 1"; do
    xdotool mousemove 300 900
    "$b/zintrel" $args 2>/dev/null & pid=$!
    X=0 Y=0 WIDTH=0 HEIGHT=0
    for _ in $(seq 100); do
      w=$(xdotool search --onlyvisible --name "^Zintrel v1" 2>/dev/null | head -1)
      [ -n "$w" ] && break; sleep 0.2
    done
    [ -n "$w" ] && eval "$(xdotool getwindowgeometry --shell "$w" | grep -E "^(X|Y|WIDTH|HEIGHT)=")"
    sleep 2
    # Away from the panel: the half of the screen it is not in.
    ay=$(( Y > 400 ? 100 : 900 ))
    measure "$b ${args:-(stopped)}, moving away" "$pid" 300 "$ay" 500
    if [ "$args" = "-AutoStartOnly" ]; then
      measure "$b $args, moving over the panel" "$pid" $((X + 20)) $((Y + HEIGHT / 2)) $((WIDTH - 40))
      xdotool mousemove 300 "$ay"; sleep 1
      measure "$b $args, still" "$pid"
    fi
    kill -TERM "$pid"; wait "$pid" 2>/dev/null
  done
done
rm -f "$REF"
'
