#!/usr/bin/env bash
# What following the pointer costs through the GNOME Shell bridge, beside the
# X11 backend on Xvfb, in one run:
#   bench/run-bridges.sh [seconds per phase] [build-dir]
# GNOME (headless gnome-shell, the pointer driven through mutter's remote
# desktop API at 1,000 moves a second): the shell's CPU per move with the
# extension idle and with a running Zintrel subscribed (the difference is the
# bridge's cost), Zintrel's CPU and wake-ups still and moving, and the delay
# from a move being sent to its position reaching a subscriber. X11 (Xvfb,
# xdotool relative motion at about 1,000 moves a second): Zintrel's CPU plus
# the X server's, and its wake-ups, still and moving.
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
seconds=${1:-5}
build=$(cd "${2:-$here/build}" && pwd)
cd "$here"
[ -x "$build/zintrel" ] && [ -x "$build/bench/gnome/gnome_bridge_bench" ] ||
  { echo "run-bridges: build zintrel and gnome_bridge_bench in $build first" >&2; exit 1; }
export SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE=/dev/null SECONDS_PER_PHASE=$seconds BUILD=$build

# Shared by both halves: CPU ticks and context switches of a process.
common='
ticks=$(getconf CLK_TCK)
cpu() { awk "{print \$14 + \$15}" "/proc/$1/stat"; }
switches() { cat /proc/$1/task/*/status 2>/dev/null | awk "/ctxt_switches/ {s += \$2} END {print s + 0}"; }
# measure LABEL PID OTHER_PID [MOVER...]: over one phase (while MOVER runs,
# if given), the CPU of PID and of OTHER_PID in % of a core, PID wake-ups/s
measure() {
  local label=$1 pid=$2 other=$3; shift 3
  local z0 o0 s0 t0 z1 o1 s1 t1 mover="" moves=""
  z0=$(cpu "$pid"); o0=$(cpu "$other"); s0=$(switches "$pid"); t0=$(date +%s.%N)
  if [ $# -gt 0 ]; then moves=$("$@"); else sleep "$SECONDS_PER_PHASE"; fi
  z1=$(cpu "$pid"); o1=$(cpu "$other"); s1=$(switches "$pid"); t1=$(date +%s.%N)
  awk -v l="$label" -v z=$((z1 - z0)) -v o=$((o1 - o0)) -v s=$((s1 - s0)) -v hz="$ticks" \
      -v d="$(awk "BEGIN {print $t1 - $t0}")" -v m="${moves%% *}" -v on="$OTHER" \
      "BEGIN {printf \"%-40s zintrel %5.2f %%  %-5s %6.2f %%  zintrel wake-ups %7.1f/s\", l, z*100/hz/d, on, o*100/hz/d, s/d;
              if (m > 0) printf \"  (%d moves: %.1f us of %s per move)\", m, o*1e6/hz/m, on; printf \"\\n\"}"
}
'

echo "== GNOME Shell 43 bridge (headless, virtual monitor 1280x720)"
ZINTREL_SHELL_X11=1 OTHER=shell COMMON="$common" tests/gnome/in_gnome_shell.sh "$build" bash -c '
set -uo pipefail
OTHER=shell; eval "$COMMON"
shell=$ZINTREL_SHELL_PID
drive() { "$BUILD/bench/gnome/gnome_bridge_bench" drive "$SECONDS_PER_PHASE" 1000; }
measure "extension idle, pointer moving" $$ "$shell" drive
"$BUILD/zintrel" -AutoStartOnly 2>/dev/null & z=$!; sleep 4
measure "zintrel -AutoStartOnly, pointer still" "$z" "$shell"
measure "zintrel -AutoStartOnly, pointer moving" "$z" "$shell" drive
kill -TERM "$z"; wait "$z" 2>/dev/null
echo "delivery to a subscriber, 2000 moves at 1000/s:"
"$BUILD/bench/gnome/gnome_bridge_bench" latency 2000 1000 | sed "s/^/    /"
' 2> >(grep -v -E "dbus-daemon|SpiRegistry|^$" >&2)

echo "== X11 backend (Xvfb)"
OTHER=Xorg COMMON="$common" scripts/with-xvfb.sh bash -c '
set -uo pipefail
OTHER=Xorg; eval "$COMMON"
xserver=$(pgrep -P "$PPID" -x Xvfb || true)
drive() {
  local path=() n=$((SECONDS_PER_PHASE * 500))
  for _ in $(seq "$n"); do path+=(mousemove_relative -- 1 0 sleep 0.001 mousemove_relative -- -1 0 sleep 0.001); done
  xdotool "${path[@]}"; echo "$((n * 2)) moves"
}
xdotool mousemove 600 400
"$BUILD/zintrel" -AutoStartOnly 2>/dev/null & z=$!; sleep 4
measure "zintrel -AutoStartOnly, pointer still" "$z" "$xserver"
measure "zintrel -AutoStartOnly, pointer moving" "$z" "$xserver" drive
kill -TERM "$z"; wait "$z" 2>/dev/null
'
