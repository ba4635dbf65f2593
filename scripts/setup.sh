#!/usr/bin/env bash
# Sets up a Debian 12 machine for Zintrel, builds it, then runs it or its tests.
#
#   scripts/setup.sh run [zintrel options...]   set up, build, start Zintrel
#   scripts/setup.sh test                       set up, build, run the whole test suite
#   scripts/setup.sh build                      set up and build only
#   scripts/setup.sh packages                   only install the missing packages
#   scripts/setup.sh sanitize                   set up, fuzz the command-line parse, then
#                                               build and run the whole test suite under
#                                               ASan+UBSan and under TSan; every stage
#                                               runs, and the failed ones are listed
#   scripts/setup.sh sanitize-build             set up and build what sanitize runs, only
#   scripts/setup.sh windows                    set up, cross-build zintrel.exe, its
#                                               installer and its portable zip
#   scripts/setup.sh test-windows               the same, then run the Windows tests
#                                               under Wine
#   scripts/setup.sh windows-deps               only cross-build (or find cached) the
#                                               libraries zintrel.exe links
#
# Installs only the Debian packages that are missing (as root, or through sudo).
set -euo pipefail

here=$(cd "$(dirname "$0")/.." && pwd)
cd "$here"
mode=${1:-build}
[ $# -gt 0 ] && shift

packages=(
  build-essential cmake ninja-build pkg-config git
  libwxgtk3.2-dev libx11-dev libxtst-dev libgtk-3-dev libxcb1-dev libxcb-randr0-dev libxcb-xinput-dev libsdl2-dev
  libgtest-dev libgmock-dev libbenchmark-dev
  xvfb xauth xdotool x11-xserver-utils x11-utils imagemagick sox
  clang libclang-rt-14-dev
  desktop-file-utils appstream dpkg-dev file fakeroot librsvg2-bin lintian
  fonts-dejavu-core
  pulseaudio pulseaudio-utils
  xbanish
  gnome-shell gjs dbus-daemon xwayland libglib2.0-bin
  # The KWin bridge: GDBus, fake input (Wayland client, the protocol's XML),
  # and a headless KWin with XWayland on a private session bus for its tests.
  libglib2.0-dev libwayland-dev plasma-wayland-protocols kwin-wayland qdbus-qt5 libkf5config-bin
)

case "$mode" in
  windows | test-windows | windows-deps)
    # mingw-w64 with posix threads (std::thread), Wine to run the tests,
    # NSIS for the installer; the libraries are built from Debian's sources.
    packages+=(g++-mingw-w64-x86-64-posix gcc-mingw-w64-x86-64-posix wine wine64 nsis zip unzip
      imagemagick)
    ;;
esac

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$p")
  fi
done
if [ ${#missing[@]} -gt 0 ]; then
  echo "setup: installing ${missing[*]}"
  sudo_cmd=()
  [ "$(id -u)" -ne 0 ] && sudo_cmd=(sudo)
  export DEBIAN_FRONTEND=noninteractive
  "${sudo_cmd[@]}" apt-get update -qq
  "${sudo_cmd[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi

case "$mode" in
  windows | test-windows | windows-deps) exec scripts/windows-build.sh "$mode" "$@" ;;
esac

[ "$mode" = packages ] && exit 0

if [ "$mode" = sanitize ] || [ "$mode" = sanitize-build ]; then
  # Every stage runs even when one before it failed; the failures are listed
  # at the end. Each stage is a chain of && so that a failing step ends its
  # stage (errexit does not apply inside a function called from `if`).
  failed=()
  stage() {
    local name=$1 start=$SECONDS
    shift
    echo "setup: === $name"
    if "$@"; then
      echo "setup: === $name: passed ($((SECONDS - start)) s)"
    else
      echo "setup: === $name: FAILED ($((SECONDS - start)) s)"
      failed+=("$name")
      return 1
    fi
  }
  jobs=()
  [ -n "${ZINTREL_SANITIZE_JOBS:-}" ] && jobs=(-j "$ZINTREL_SANITIZE_JOBS")

  # The command-line parse under libFuzzer (a minute unless
  # ZINTREL_FUZZ_SECONDS says otherwise; 0 skips it), checked against a
  # model of its rules; the inputs it found worth keeping stay in
  # build-fuzz/corpus.
  fuzz_build() {
    CC=clang CXX=clang++ cmake -S . -B build-fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
      -DZINTREL_FUZZ=ON -DZINTREL_HARDEN=OFF -DBUILD_TESTING=OFF -DZINTREL_BENCH=OFF \
      ${ZINTREL_CMAKE_ARGS:-} >/dev/null &&
      cmake --build build-fuzz "${jobs[@]}" --target command_line_fuzz
  }
  fuzz() {
    fuzz_build &&
      mkdir -p build-fuzz/corpus &&
      build-fuzz/tests/fuzz/command_line_fuzz -max_total_time="$fuzz_seconds" \
        -dict=tests/fuzz/command_line.dict -artifact_prefix=build-fuzz/ -print_final_stats=1 \
        build-fuzz/corpus
  }
  # Builds of their own, so the plain build is left as it is: unoptimised
  # (the quickest to compile, and the sanitizers' reports point at the exact
  # line), without the benchmarks, which no test runs.
  sanitizer_build() {
    cmake -S . -B "build-$1" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DZINTREL_WERROR=ON \
      -DZINTREL_SANITIZE="$1" -DZINTREL_BENCH=OFF ${ZINTREL_CMAKE_ARGS:-} >/dev/null &&
      cmake --build "build-$1" "${jobs[@]}"
  }
  # The suite, then every sanitizer report in the output of all its tests,
  # the passing ones included (a test that checks only part of a child's
  # stderr could pass over one).
  report_pattern='(ERROR|WARNING): (Address|Leak|Thread|UndefinedBehavior)Sanitizer|: runtime error: '
  sanitizer_suite() {
    local status=0 log="build-$1/Testing/Temporary/LastTest.log"
    scripts/run-tests.sh "build-$1" || status=1
    if grep -Eq "$report_pattern" "$log" 2>/dev/null; then
      echo "setup: sanitizer reports in the test output ($log):"
      grep -En -B2 -A30 "$report_pattern" "$log" | head -n 400
      status=1
    fi
    return $status
  }

  fuzz_seconds=${ZINTREL_FUZZ_SECONDS:-60}
  if [ "$fuzz_seconds" != 0 ]; then
    if [ "$mode" = sanitize-build ]; then
      stage "libFuzzer build (build-fuzz)" fuzz_build || true
    else
      stage "fuzzing the command-line parse for $fuzz_seconds s (build-fuzz)" fuzz || true
    fi
  fi
  for sanitizer in address thread; do
    case $sanitizer in
      address) label="ASan+UBSan" ;;
      thread) label="TSan" ;;
    esac
    if stage "$label build (build-$sanitizer)" sanitizer_build "$sanitizer"; then
      [ "$mode" = sanitize ] && { stage "$label: the whole suite" sanitizer_suite "$sanitizer" || true; }
    else
      failed+=("$label: the whole suite (not run: no build)")
    fi
  done
  if [ ${#failed[@]} -gt 0 ]; then
    echo "setup: $mode: ${#failed[@]} stage(s) failed:" >&2
    printf 'setup:   %s\n' "${failed[@]}" >&2
    exit 1
  fi
  echo "setup: $mode: every stage passed"
  exit 0
fi

build_dir=${ZINTREL_BUILD_DIR:-build}
cmake_args=(-S . -B "$build_dir" -G Ninja)
[ "$mode" = test ] && cmake_args+=(-DZINTREL_WERROR=ON)
cmake "${cmake_args[@]}" ${ZINTREL_CMAKE_ARGS:-} >/dev/null
cmake --build "$build_dir"

case "$mode" in
  build) ;;
  run) exec "$build_dir/zintrel" "$@" ;;
  test) exec scripts/run-tests.sh "$build_dir" ;;
  *) echo "usage: scripts/setup.sh [run|test|build|packages|sanitize|sanitize-build|windows|test-windows|windows-deps] [options]" >&2; exit 2 ;;
esac
