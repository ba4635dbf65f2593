#!/usr/bin/env bash
# Zintrel's Raw Input source under Wine, the pointer moved by XTest relative
# motion as a mouse moves it: over the program's own window Raw Input tells
# of each move; away from it Wine's Raw Input stays silent, and the source
# gives it up for deaf (Zintrel then reads the cursor by polling).
here=$(cd "$(dirname "$0")" && pwd)
source "$here/lib.sh"

# watch PLACE: moves the pointer for 3 s (60 moves, 50 ms apart) over the
# watcher's window (PLACE=window) or beside it (PLACE=away); the watcher's
# "positions=N lost=0|1" goes to $work/PLACE.
watch() {
  local i
  : >"$work/$1"
  # 240 px to the right in all: over the window it stays over the window.
  if [ "$1" = window ]; then xdotool mousemove 250 350; else xdotool mousemove 1200 800; fi
  coproc WATCH { "$wine" "$ZINTREL_RAW_INPUT_WATCH" 200 200 400 300 5 2>/dev/null; }
  local ready=""
  read -r -t 30 ready <&"${WATCH[0]}"
  [ "${ready%$'\r'}" = ready ] || { fail "$1: the watcher did not start"; return; }
  for i in $(seq 60); do
    xdotool mousemove_relative -- 4 0
    sleep 0.05
  done
  local result=""
  read -r -t 30 result <&"${WATCH[0]}"
  wait "$WATCH_PID" 2>/dev/null
  echo "${result%$'\r'}" >"$work/$1"
}

watch window
over=$(cat "$work/window")
echo "over its window: $over"
positions=$(echo "$over" | sed -n 's/^positions=\([0-9]*\) .*/\1/p')
# One a second would be the source's own look; most of the 60 moves are told.
[ "${positions:-0}" -ge 30 ] || fail "over its window Raw Input told of ${positions:-0} of 60 moves"
echo "$over" | grep -q 'lost=0$' || fail "over its window Raw Input was given up ($over)"

watch away
away=$(cat "$work/away")
echo "away from it: $away"
echo "$away" | grep -q 'lost=1$' || fail "away from its window silent Raw Input was kept ($away)"

finish
