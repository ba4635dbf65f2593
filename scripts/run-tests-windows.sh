#!/usr/bin/env bash
# Runs the Windows test suite of a cross build (default build-win) under
# Wine: one private Xvfb, one private PulseAudio server with a null sink, a
# Wine prefix of the build's own, and its wineserver started first with its
# output detached (a wineserver that a test's wine starts keeps the test's
# pipes open, and ctest then waits for ever). The tests move the one
# pointer, so they run one at a time.
set -euo pipefail
build_dir=$(cd "${1:-build-win}" && pwd)
cd "$(dirname "$0")/.."

export WINEPREFIX=$build_dir/wine-prefix
export WINEDEBUG=-all
export WINEARCH=win64
# No Mono or Gecko to offer: the prefix is made without them.
export WINEDLLOVERRIDES="mscoree,mshtml="
wine=$(command -v /usr/lib/wine/wine64 || command -v wine64 || command -v wine)
wineserver=$(command -v /usr/lib/wine/wineserver64 || command -v wineserver)
export ZINTREL_WINE=$wine ZINTREL_WINESERVER=$wineserver

run_dir=$(mktemp -d /tmp/zintrel-win-tests.XXXXXX)
pids=()
cleanup() {
  "$wineserver" -k >/dev/null 2>&1 || true
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
  rm -rf "$run_dir"
}
trap cleanup EXIT

Xvfb -displayfd 1 -noreset -nolisten tcp +extension RANDR -screen 0 1920x1080x24 \
  >"$run_dir/display" 2>/dev/null &
pids+=($!)
for _ in $(seq 200); do [ -s "$run_dir/display" ] && break; sleep 0.05; done
export DISPLAY=":$(head -n1 "$run_dir/display")"

# The sound server: its state in the run's folder, a null sink as default.
cat >"$run_dir/server.pa" <<PA
load-module module-null-sink sink_name=zsink rate=48000
load-module module-native-protocol-unix auth-anonymous=1 socket=$run_dir/native
set-default-sink zsink
PA
(HOME=$run_dir XDG_RUNTIME_DIR=$run_dir XDG_CONFIG_HOME=$run_dir exec pulseaudio -n \
  -F "$run_dir/server.pa" --exit-idle-time=-1 --daemonize=no --disallow-exit \
  --disable-shm=yes --log-level=error >"$run_dir/pulse.log" 2>&1) &
pids+=($!)
export PULSE_SERVER=unix:$run_dir/native
for _ in $(seq 200); do pactl info >/dev/null 2>&1 && break; sleep 0.05; done

if [ ! -f "$WINEPREFIX/.zintrel-ready" ]; then
  echo "run-tests-windows: making the Wine prefix (once per build folder)"
  rm -rf "$WINEPREFIX"
  "$wine" wineboot -i >/dev/null 2>&1 </dev/null
  "$wineserver" -w
  touch "$WINEPREFIX/.zintrel-ready"
fi
"$wineserver" -p >/dev/null 2>&1 </dev/null || true
# The first program run in a wineserver's life starts Wine's own services
# (services.exe, plugplay.exe, rpcss.exe ...), which live as long as the
# wineserver and keep that program's outputs: started here, with nothing
# attached, so that they hold no test's pipes.
"$wine" cmd /c exit >/dev/null 2>&1 </dev/null || true

ctest --test-dir "$build_dir" --output-on-failure -j 1 ${ZINTREL_CTEST_ARGS:-}
