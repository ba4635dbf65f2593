#!/usr/bin/env bash
# Runs the sound path bench of two builds in turns, in one run, and sums up:
#
#   bench/audio/run-sound-compare.sh REFERENCE_BUILD_DIR BUILD_DIR [rounds] [--disk]
#
# Each build's sound_path_bench plays at a private PulseAudio server of its
# own (or through SDL's disk driver with --disk); the two take turns, so both
# see the same machine. Prints each run, then per build the medians over the
# rounds and the ratio new / reference.
set -euo pipefail
ref=${1:?reference build dir}
new=${2:?build dir}
rounds=${3:-3}
mode=${4:-}
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
for i in $(seq "$rounds"); do
  for which in ref new; do
    dir=$ref
    [ "$which" = new ] && dir=$new
    echo "=== round $i: $which ($dir)"
    "$dir/bench/audio/sound_path_bench" 5 $mode 2>/dev/null | tee "$out/$which.$i"
  done
done

# The median of the numbers on stdin.
median() { sort -g | awk '{v[NR] = $1} END {if (NR) print v[int((NR + 1) / 2)]; else print "nan"}'; }
figure() {  # which, awk program printing one number per run
  for f in "$out/$1".*; do awk "$2" "$f"; done | median
}
echo
echo "=== medians over $rounds rounds (reference, new, new / reference)"
row() {
  local r n
  r=$(figure ref "$2")
  n=$(figure new "$2")
  awk -v what="$1" -v r="$r" -v n="$n" \
    'BEGIN {printf "  %-52s %10.3f %10.3f %8.2f\n", what, r, n, (r != 0 ? n / r : 0)}'
}
for hz in 20 100 1000 10000 19999; do
  row "oscillator CPU ms per s of sound at $hz Hz" "\$1 == \"$hz\" && NF == 4 {print \$2}"
done
row "device pace, % of real time" '/the device played/ {print $(NF-4)}'
row "wake-ups/s while sounding, all threads but main" '/^  all but main/ {print $(NF-2)}'
row "wake-ups per second of sound (wake-ups/s / pace)" \
  '/the device played/ {p = $(NF-4)} /^  all but main/ {print $(NF-2) * 100 / p}'
row "window end to first rendered sample, median ms" '/window end to first/ {print $(NF-10)}'
row "window end to first rendered sample, max ms" '/window end to first/ {print $(NF-4)}'
