# Helpers for the scripts that drive zintrel.exe under Wine. The Wine prefix,
# its wineserver, the X display and the sound server are set up by
# scripts/run-tests-windows.sh; ZINTREL_EXE and ZINTREL_PROBE come from ctest.
set -uo pipefail

wine=${ZINTREL_WINE:-/usr/lib/wine/wine64}
work=$(mktemp -d /tmp/zintrel-wintest.XXXXXX)
zpid=""
failures=0

fail() {
  echo "FAIL: $*" >&2
  failures=$((failures + 1))
}

# The zintrel.exe processes of this run's Wine prefix (not another run's).
zintrel_pids() {
  local pid
  for pid in $(pgrep -x zintrel.exe); do
    { tr '\0' '\n' <"/proc/$pid/environ"; } 2>/dev/null | grep -qx "WINEPREFIX=$WINEPREFIX" && echo "$pid"
  done
}

finish() {
  [ -n "$zpid" ] && kill "$zpid" 2>/dev/null
  [ -n "$zpid" ] && wait "$zpid" 2>/dev/null
  local pid
  for pid in $(zintrel_pids); do kill "$pid" 2>/dev/null; done
  rm -rf "$work"
  if [ "$failures" -ne 0 ]; then
    echo "$failures failure(s)" >&2
    exit 1
  fi
  echo "all passed"
  exit 0
}

probe() { "$wine" "$ZINTREL_PROBE" "$@" 2>/dev/null | tr -d '\r'; }

# wait_for SECONDS COMMAND...: retries COMMAND until it succeeds.
wait_for() {
  local seconds=$1
  shift
  local end=$((SECONDS + seconds))
  while ! "$@"; do
    [ $SECONDS -ge $end ] && return 1
    sleep 0.2
  done
}

panel_visible() { probe list | grep -q '^window visible=1 .*title=Zintrel v1.0$'; }
panel_hidden() { probe list | grep -q '^window visible=0 .*title=Zintrel v1.0$'; }
zintrel_gone() { [ -z "$(zintrel_pids)" ]; }

# start_zintrel ARGS...: starts zintrel.exe and waits for its panel: shown,
# or made and hidden when ARGS hide it (waiting for a hidden panel to show
# would only run out the time).
start_zintrel() {
  "$wine" "$ZINTREL_EXE" "$@" >"$work/zintrel.out" 2>&1 </dev/null &
  zpid=$!
  local up=panel_visible
  case " $* " in *" -AutoStartAndHide "*) up=panel_hidden ;; esac
  wait_for 60 "$up"
}

# The text of control ID in the panel, from `probe list`.
control_text() { probe list | awk -v id="$1" '$1 == id { sub(/^ *[0-9]+ [^ ]+ visible=[01] enabled=[01] /, ""); print; exit }'; }
control_enabled() { probe list | awk -v id="$1" '$1 == id { print ($4 == "enabled=1"); exit }'; }

# The panel's X window, for xdotool.
panel_xwindow() { xdotool search --name '^Zintrel v1\.0$' | head -n1; }

# ended_with STATUS: zintrel.exe has ended (within 10 s) with STATUS.
ended_with() {
  local expected=$1 status
  if ! wait_for 10 zintrel_gone; then
    fail "zintrel.exe still runs"
    return
  fi
  wait "$zpid"
  status=$?
  zpid=""
  [ "$status" -eq "$expected" ] || fail "exit status $status, expected $expected"
}
