#!/usr/bin/env bash
# The real zintrel.exe under Wine, driven as a user would: the panel and its
# texts, Start and Stop, the read-out following XTest relative motion (over
# the panel, where Raw Input is heard, and away from it, where Wine's Raw
# Input is deaf and Zintrel reads by polling), a wrap at an edge, a help box,
# the system menu's About entry, a screenshot, and the ways a Zintrel ends.
here=$(cd "$(dirname "$0")" && pwd)
source "$here/lib.sh"

# --- The panel, its controls and texts ---
start_zintrel || { fail "no panel"; finish; }
probe list >"$work/panel"
while IFS='|' read -r id text; do
  grep -Fq " $text" <(awk -v id="$id" '$1 == id' "$work/panel") ||
    fail "control $id does not read '$text'"
done <<'TEXTS'
1004|Start Only
1005|Stop
1006|Start && Hide
1003|About
1007|Your mouse is currently halted at 
1008|0 pixels per second.
1016|Wrap mouse cursor at edges of the screen.
1020|Make not a sound!!!
TEXTS
[ "$(control_enabled 1005)" = 0 ] || fail "Stop is enabled before Start"
[ "$(control_enabled 1004)" = 1 ] || fail "Start Only is disabled"

# --- The read-out follows the pointer: over the panel, then over the desktop ---
xwin=$(panel_xwindow)
eval "$(xdotool getwindowgeometry --shell "$xwin")"
readout_moves() {
  # 40 px every 20 ms for a second: 2,000 px/s wherever the pointer is.
  local i
  for i in $(seq 50); do
    xdotool mousemove_relative -- "$1" 0
    sleep 0.02
    if [ $((i % 10)) -eq 0 ] && [ "$(control_text 1008)" != "0 pixels per second." ]; then return 0; fi
  done
  [ "$(control_text 1008)" != "0 pixels per second." ]
}
settled() { [ "$(control_text 1008)" = "0 pixels per second." ]; }
for place in panel desktop; do
  if [ "$place" = panel ]; then
    xdotool mousemove $((X + WIDTH / 2 - 100)) $((Y + HEIGHT - 30))
    step=4
  else
    xdotool mousemove 100 $((Y + HEIGHT + 100 < 1000 ? Y + HEIGHT + 100 : 900))
    step=40
  fi
  wait_for 10 settled || fail "read-out does not settle before the moves ($place)"
  # Away from its window Raw Input stays silent: a couple of seconds of
  # moves let Zintrel find that out and read by polling.
  moved=0
  for _ in 1 2 3 4; do
    if readout_moves "$step" || readout_moves "-$step"; then
      moved=1
      break
    fi
  done
  [ "$moved" = 1 ] || fail "read-out stays at 0 while the pointer moves over the $place"
done

# --- Start, a wrap at the right edge, Stop ---
probe click 1004
stop_enabled() { [ "$(control_enabled 1005)" = 1 ]; }
wait_for 10 stop_enabled
[ "$(control_enabled 1005)" = 1 ] || fail "Stop not enabled after Start Only"
[ "$(control_enabled 1004)" = 0 ] || fail "Start Only still enabled after Start Only"
xdotool mousemove 1919 540
wrapped() { [ "$(xdotool getmouselocation | sed -n 's/^x:\([0-9]*\) .*/\1/p')" -lt 100 ]; }
wait_for 5 wrapped || fail "the pointer at the right edge was not wrapped (at $(xdotool getmouselocation))"
probe click 1005
sleep 1
[ "$(control_enabled 1004)" = 1 ] || fail "Start Only not enabled after Stop"
xdotool mousemove 1919 540
sleep 1
wrapped && fail "wrapped while stopped"

# --- A help box: the Start & Hide text as Windows words it ---
probe click 1011
help_shown() { probe list | grep -q 'use the Windows Task Manager or restart the system'; }
wait_for 10 help_shown || fail "the Start & Hide help box does not show its text"
probe list | grep -q 'title=Start & Hide' || fail "the help box's caption is not 'Start & Hide'"
probe click 2 || probe click 1
help_gone() { ! help_shown; }
wait_for 10 help_gone || fail "the help box does not close"

# --- The system menu: its last entry opens the About box ---
# (Wine lets no other process read a menu's items: the last entry is reached
# from the keyboard, Up from the first entry. Its access key cannot be tried
# here: Wine's own "About Wine" entry above it answers to A first.)
menu_open() { probe menu >"$work/menu"; }
about_shown() { probe list | grep -q "Y'all have sound now, ya hear."; }
about_gone() { ! about_shown; }
for keys in "Up Return"; do
  xdotool windowactivate --sync "$xwin" 2>/dev/null || xdotool windowfocus --sync "$xwin"
  xdotool key --window "$xwin" alt+space
  if ! wait_for 10 menu_open; then
    fail "the system menu did not open"
    continue
  fi
  if ! grep -qx open "$work/menu"; then
    tail -n 2 "$work/menu" | head -n 1 | grep -qx separator || fail "no separator above About"
    tail -n 1 "$work/menu" | grep -qx '0x0010 &About Zintrel...' || fail "About is not last"
  fi
  # shellcheck disable=SC2086 # one key a word
  xdotool key $keys
  wait_for 10 about_shown || { fail "system menu ($keys) opens no About box"; continue; }
  # Opened from the system menu: no Go there button.
  probe list | grep -Eq '^  [0-9]+ Button visible=1 .* Go there$' && fail "Go there shown"
  probe click 1
  wait_for 10 about_gone || fail "the About box does not close"
done
# --- A screenshot: the panel drawn with its banner art ---
import -window root "$work/shot.png" 2>/dev/null
colours=$(convert "$work/shot.png" -crop "${WIDTH}x${HEIGHT}+${X}+${Y}" -format '%k' info: 2>/dev/null)
[ "${colours:-0}" -gt 40 ] || fail "the panel's screenshot has only ${colours:-0} colours"

# --- Start & Hide, then taskkill ends the hidden Zintrel ---
probe click 1006
wait_for 10 panel_hidden || fail "Start & Hide did not hide the panel"
"$wine" taskkill /IM zintrel.exe >/dev/null 2>&1
ended_with 0

# --- The other ways out: Escape, the close box (SC_CLOSE), log-off while
# hidden and while a help box is open ---
for way in escape close logoff-hidden logoff-box; do
  case $way in
    logoff-hidden) start_zintrel -AutoStartAndHide || { fail "no panel for $way"; continue; } ;;
    *) start_zintrel || { fail "no panel for $way"; continue; } ;;
  esac
  case $way in
    logoff-hidden) probe endsession ;;
    logoff-box)
      probe click 1011
      wait_for 10 help_shown || fail "no help box before log-off"
      probe endsession
      ;;
    escape)
      xwin=$(panel_xwindow)
      xdotool windowactivate --sync "$xwin" 2>/dev/null || xdotool windowfocus --sync "$xwin"
      xdotool key --window "$xwin" Escape
      ;;
    close) probe syscommand 0xF060 ;;
  esac
  ended_with 0
done

finish
