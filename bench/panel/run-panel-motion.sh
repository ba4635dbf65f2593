#!/usr/bin/env bash
# What the control panel's main thread costs while the pointer moves over it,
# side by side in one run on a private Xvfb: a bare wx dialog with the same
# controls (bench/panel/bare_panel: the toolkit's own share), then each
# zintrel binary given, stopped and running (and running muted), with the
# pointer moving over the window and away from it. The pointer is moved by
# motion_driver, 1 px of relative XTest motion every millisecond, to and fro
# along 200 px of the sliders' row: over the Interval slider, its help button
# and the ground between them.
#
# Per phase: the main thread's CPU (per mille of a core, from
# /proc/PID/task/PID/stat) and wake-ups (voluntary + nonvoluntary context
# switches from its status), the whole process's and the X server's CPU, the
# motions really driven, and per motion the main thread's CPU (µs) and
# wake-ups. Phases run interleaved for several rounds; the summary gives the
# medians and each subject against the bare dialog.
#   bench/panel/run-panel-motion.sh [seconds per phase] [rounds] [build-dir ...]
# The first build's bare_panel and motion_driver are used. Sound goes to SDL's
# disk driver (to /dev/null) unless SDL_AUDIODRIVER says otherwise.
set -euo pipefail
cd "$(dirname "$0")/../.."
seconds=${1:-8}
rounds=${2:-3}
shift 2 || shift $# || true
builds=("${@:-build}")
tools=${builds[0]}/bench/panel
for f in "$tools/bare_panel" "$tools/motion_driver"; do
  [ -x "$f" ] || { echo "run-panel-motion: $f is missing; build it first" >&2; exit 1; }
done
for b in "${builds[@]}"; do
  [ -x "$b/zintrel" ] || { echo "run-panel-motion: $b/zintrel is missing; build it first" >&2; exit 1; }
done
if [ "${SDL_AUDIODRIVER:-disk}" = disk ]; then
  export SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE=/dev/null
fi
export SECONDS_PER_PHASE=$seconds ROUNDS=$rounds TOOLS=$tools BUILDS="${builds[*]}"
exec scripts/with-xvfb.sh bash -c '
set -uo pipefail
xserver=$(pgrep -P "$PPID" -x Xvfb || true)
ticks=$(getconf CLK_TCK)
export RESULTS=$(mktemp)
trap "rm -f \"$RESULTS\"" EXIT
cpu() { awk "{print \$14 + \$15}" "$1/stat" 2>/dev/null || echo 0; }
switches() { awk "/ctxt_switches/ {s += \$2} END {print s + 0}" "$1/status" 2>/dev/null || echo 0; }

# phase LABEL over|away COMMAND...: starts COMMAND, moves the pointer for
# SECONDS_PER_PHASE over its window or away from it, prints and records.
phase() {
  local label=$1 where=$2; shift 2
  "$@" 2>/dev/null & local pid=$!
  local win
  win=$(timeout 20 xdotool search --sync --onlyvisible --pid "$pid" 2>/dev/null | head -n1)
  if [ -z "$win" ]; then
    echo "run-panel-motion: no window from $*" >&2
    kill -TERM "$pid" 2>/dev/null; wait "$pid" 2>/dev/null
    return 0
  fi
  local X Y WIDTH HEIGHT SCREEN WINDOW
  eval "$(xdotool getwindowgeometry --shell "$win")"
  if [ "$where" = over ]; then
    # The panel is 320 x 234 dialog units; the row of sliders is at y 125-140.
    xdotool mousemove $((X + WIDTH * 90 / 320)) $((Y + HEIGHT * 132 / 234))
  else
    xdotool mousemove 20 20
  fi
  sleep 1.5  # shown, laid out and settled
  local main=/proc/$pid/task/$pid proc=/proc/$pid
  local m0 w0 p0 x0 t0 m1 w1 p1 x1 t1 driven
  m0=$(cpu "$main"); w0=$(switches "$main"); p0=$(cpu "$proc"); x0=$(cpu "/proc/$xserver"); t0=$(date +%s.%N)
  driven=$("$TOOLS/motion_driver" "$SECONDS_PER_PHASE" 1000 200 | awk "{print \$2}")
  m1=$(cpu "$main"); w1=$(switches "$main"); p1=$(cpu "$proc"); x1=$(cpu "/proc/$xserver"); t1=$(date +%s.%N)
  kill -TERM "$pid" 2>/dev/null; wait "$pid" 2>/dev/null
  awk -v l="$label" -v w="$where" -v m=$((m1 - m0)) -v s=$((w1 - w0)) -v p=$((p1 - p0)) \
      -v x=$((x1 - x0)) -v n="$driven" -v d="$(awk "BEGIN {print $t1 - $t0}")" -v hz="$ticks" \
      "BEGIN {
         printf \"%-34s %-4s main %5.1f ‰ %6.0f wake/s | process %5.1f ‰  X %5.1f ‰ | %4.0f motions/s | per motion: main %5.1f µs, %4.2f wakes\\n\",
                l, w, m * 1000 / hz / d, s / d, p * 1000 / hz / d, x * 1000 / hz / d, n / d,
                m * 1e6 / hz / (n > 0 ? n : 1), s / (n > 0 ? n : 1)
         printf \"%s\\t%s\\t%f\\t%f\\t%f\\t%f\\t%f\\t%f\\n\", l, w, m * 1000 / hz / d, s / d,
                p * 1000 / hz / d, x * 1000 / hz / d, m * 1e6 / hz / (n > 0 ? n : 1),
                s / (n > 0 ? n : 1) >> ENVIRON[\"RESULTS\"]
       }"
}

# The first toolkit client on a fresh server builds caches; leave that out.
"$TOOLS/bare_panel" 2>/dev/null & warm=$!; sleep 3; kill -TERM "$warm"; wait "$warm" 2>/dev/null

echo "Pointer moving 1 px/ms: ${SECONDS_PER_PHASE} s a phase, ${ROUNDS} rounds, $(nproc) cores; per mille of one core"
for r in $(seq "$ROUNDS"); do
  echo "round $r"
  for where in over away; do
    phase "bare wx dialog" "$where" "$TOOLS/bare_panel"
    for b in $BUILDS; do
      phase "$b/zintrel stopped" "$where" "$b/zintrel"
      phase "$b/zintrel running" "$where" "$b/zintrel" -AutoStartOnly
      phase "$b/zintrel running muted" "$where" "$b/zintrel" -AutoStartOnly -MakeNoSound 1
    done
  done
done

echo
echo "Medians over ${ROUNDS} rounds; \"vs bare\": the main thread against that of the bare dialog, both over the window"
awk -F "\t" "
  function median(list,   n, a, i, j, t) {
    n = split(list, a, \" \")
    for (i = 2; i <= n; i++) { t = a[i]; for (j = i - 1; j >= 1 && a[j] > t; j--) a[j + 1] = a[j]; a[j + 1] = t }
    return n % 2 ? a[(n + 1) / 2] : (a[n / 2] + a[n / 2 + 1]) / 2
  }
  { key = \$1 \"\t\" \$2; if (!(key in seen)) { seen[key] = 1; order[++k] = key }
    for (f = 3; f <= 8; f++) v[key, f] = v[key, f] \" \" \$f }
  END {
    for (i = 1; i <= k; i++) for (f = 3; f <= 8; f++) med[order[i], f] = median(v[order[i], f])
    bm = med[\"bare wx dialog\tover\", 3]; bw = med[\"bare wx dialog\tover\", 4]
    bu = med[\"bare wx dialog\tover\", 7]
    for (i = 1; i <= k; i++) {
      key = order[i]; split(key, p, \"\t\")
      printf \"%-34s %-4s main %5.1f ‰ %6.0f wake/s | process %5.1f ‰  X %5.1f ‰ | per motion %5.1f µs %4.2f wakes\",
             p[1], p[2], med[key, 3], med[key, 4], med[key, 5], med[key, 6], med[key, 7], med[key, 8]
      if (p[2] == \"over\" && bm > 0)
        printf \" | vs bare: CPU %4.2f x (%+5.1f ‰), wakes %4.2f x (%+5.0f/s)\",
               med[key, 3] / bm, med[key, 3] - bm, med[key, 4] / (bw > 0 ? bw : 1), med[key, 4] - bw
      printf \"\\n\"
    }
  }" "$RESULTS"
'
