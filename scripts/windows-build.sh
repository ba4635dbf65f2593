#!/usr/bin/env bash
# Cross-builds zintrel.exe, its installer and its portable zip in build-win
# (ZINTREL_WIN_BUILD_DIR), then with "test-windows" runs the Windows tests
# under Wine; "windows-deps" stops once the libraries are built. Called by
# scripts/setup.sh once the packages are in.
set -euo pipefail

here=$(cd "$(dirname "$0")/.." && pwd)
cd "$here"
mode=${1:-windows}

# The libraries come from Debian's source packages: the suites the machine
# already installs from, as deb-src.
if ! apt-cache showsrc wxwidgets3.2 2>/dev/null | grep -q '^Version:'; then
  sudo_cmd=()
  [ "$(id -u)" -ne 0 ] && sudo_cmd=(sudo)
  src=/etc/apt/sources.list.d/zintrel-deb-src.sources
  for list in /etc/apt/sources.list.d/debian.sources; do
    [ -f "$list" ] || continue
    sed -n '/^Types:/,/^$/p' "$list" | sed 's/^Types: deb$/Types: deb-src/' |
      "${sudo_cmd[@]}" tee "$src" >/dev/null
  done
  if [ ! -s "$src" ] && [ -f /etc/apt/sources.list ]; then
    grep '^deb ' /etc/apt/sources.list | sed 's/^deb /deb-src /' |
      "${sudo_cmd[@]}" tee /etc/apt/sources.list.d/zintrel-deb-src.list >/dev/null
  fi
  "${sudo_cmd[@]}" apt-get update -qq
fi

deps=$(scripts/windows-deps.sh)
[ "$mode" = windows-deps ] && exit 0
build_dir=${ZINTREL_WIN_BUILD_DIR:-build-win}
# shellcheck disable=SC2086 # the -D arguments are words
cmake -S . -B "$build_dir" -G Ninja -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64-x86_64.cmake \
  -DCMAKE_BUILD_TYPE=Release -DZINTREL_WERROR=ON $deps ${ZINTREL_CMAKE_ARGS:-} >/dev/null
cmake --build "$build_dir"
cmake --build "$build_dir" --target windows_package

case "$mode" in
  windows) ;;
  test-windows) exec scripts/run-tests-windows.sh "$build_dir" ;;
esac
