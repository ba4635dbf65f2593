#!/usr/bin/env bash
# Tones of zintrel.exe under Wine, heard at the private sound server's null
# sink: one XTest relative move of D pixels is a travel of D in one window,
# so the tone is Pitch x D hertz however fast the machine is.
here=$(cd "$(dirname "$0")" && pwd)
source "$here/lib.sh"

pitch=10
moves=(50 120)

# The null sink's monitor yields nothing while nothing plays: a silent
# stream keeps it going, so that the recording holds each tone's start.
pacat --raw --rate=48000 --channels=2 </dev/zero &
keepalive=$!
parec --latency-msec=20 -d zsink.monitor --file-format=wav --rate=48000 --channels=1 \
  "$work/tones.wav" &
recorder=$!
trap 'kill $keepalive $recorder 2>/dev/null' EXIT

xdotool mousemove 200 900
start_zintrel -AutoStartOnly -Pitch "$pitch" -Interval 100 -WrapMouse 0 || fail "no panel"
sleep 2
# The stream stays open for a while after each tone: the sound server lists
# it under the version resource's product name, as the Volume Mixer does.
named=0
for d in "${moves[@]}"; do
  xdotool mousemove_relative -- "$d" 0
  for _ in $(seq 20); do
    pactl list sink-inputs 2>/dev/null | grep -q 'application.name = "Zintrel"' && named=1
    sleep 0.05
  done
  sleep 1.5
done
[ "$named" = 1 ] || fail "no stream named Zintrel at the sound server while tones played"
probe syscommand 0xF060
ended_with 0
kill "$recorder" "$keepalive" 2>/dev/null
wait "$recorder" 2>/dev/null

# Each stretch of sound, and its frequency by zero crossings.
python3 - "$work/tones.wav" "$pitch" "${moves[@]}" <<'PY' || fail "tones at the wrong frequencies"
import struct, sys, wave
w = wave.open(sys.argv[1])
rate = w.getframerate()
raw = w.readframes(w.getnframes())
samples = struct.unpack("<%dh" % (len(raw) // 2), raw)
pitch = int(sys.argv[2])
expected = [pitch * int(d) for d in sys.argv[3:]]
found = []
i, n = 0, len(samples)
while i < n:
    if abs(samples[i]) < 2000:
        i += 1
        continue
    # A stretch of sound ends at 10 ms of quiet.
    j, quiet = i, 0
    while j < n and quiet < rate // 100:
        quiet = quiet + 1 if abs(samples[j]) < 2000 else 0
        j += 1
    seg = samples[i:j - quiet]
    # The periods between rising zero crossings: the commonest length and
    # those near it are the tone's. A short dropout inside a tone (Wine's
    # sound path on a busy machine has them) makes a few periods longer,
    # which are left out; the mean of the rest gives the frequency.
    rising = [k for k in range(1, len(seg)) if seg[k - 1] < 0 <= seg[k]]
    periods = [b - a for a, b in zip(rising, rising[1:])]
    if len(seg) > rate // 50 and periods:
        common = max(set(periods), key=periods.count)
        near = [p for p in periods if abs(p - common) <= 0.1 * common]
        if len(near) >= 5:
            found.append(round(rate * len(near) / sum(near)))
    i = j
print("tones heard (Hz):", found)
ok = all(any(abs(f - e) <= 0.03 * e for f in found) for e in expected)
stray = [f for f in found if not any(abs(f - e) <= 0.03 * e for e in expected)]
if not ok or stray:
    print("expected", expected, "stray", stray)
    sys.exit(1)
PY

finish
