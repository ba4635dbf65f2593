#!/usr/bin/env bash
# The session notice of the real binary. In a Wayland session whose desktop
# has no bridge, exactly one line at start says that Zintrel runs through
# XWayland and sees the cursor only over X11 windows; under GNOME Shell with
# no shell to reach, the line says why the bridge cannot serve, and a box over
# the panel says it once more. In an X11 session nothing is said. The panel
# opens either way.
set -uo pipefail
here=$(dirname "$0")
. "$here/lib.sh"
bin=${ZINTREL_BINARY:?}
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
export SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE=$tmp/audio.raw
partly="Zintrel runs through XWayland and can read the cursor only while it is over X11 windows, and cannot move it"
xwayland="zintrel: this is a Wayland session: $partly"
noshell="zintrel: GNOME Shell cannot be reached: no session bus; until then $partly"

# environment | the line expected (none: nothing) | a box over the panel (yes/no)
cases=(
  "WAYLAND_DISPLAY=wayland-zintrel-test|$xwayland|no"
  "XDG_SESSION_TYPE=wayland|$xwayland|no"
  "WAYLAND_DISPLAY=wayland-zintrel-test XDG_SESSION_TYPE=wayland|$xwayland|no"
  "WAYLAND_DISPLAY=wayland-zintrel-test XDG_CURRENT_DESKTOP=sway|$xwayland|no"
  "XDG_SESSION_TYPE=wayland XDG_CURRENT_DESKTOP=ubuntu:GNOME|$noshell|yes"
  "XDG_SESSION_TYPE=x11|none|no"
  "XDG_SESSION_TYPE=x11 XDG_CURRENT_DESKTOP=GNOME|none|no"
  "WAYLAND_DISPLAY=|none|no"
  "XDG_SESSION_TYPE=tty|none|no"
)
for c in "${cases[@]}"; do
  IFS='|' read -r vars want box <<<"$c"
  # No session bus to be found: the GNOME cases cannot reach a shell.
  # shellcheck disable=SC2086
  env -u WAYLAND_DISPLAY -u XDG_SESSION_TYPE -u XDG_CURRENT_DESKTOP \
    -u DBUS_SESSION_BUS_ADDRESS -u XDG_RUNTIME_DIR $vars "$bin" 2>"$tmp/err" &
  pid=$!
  if wait_window "Zintrel v1.0" 15 >/dev/null; then
    if [ "$box" = yes ]; then
      id=$(wait_window "Zintrel" 10) || fail "$vars: no box"
      [ -n "${id:-}" ] && press_in "$id" Return
      for _ in $(seq 50); do
        xdotool search --onlyvisible --name '^Zintrel$' >/dev/null 2>&1 || break
        sleep 0.1
      done
      xdotool search --onlyvisible --name '^Zintrel$' >/dev/null 2>&1 &&
        fail "$vars: the box stays after Return"
    else
      sleep 0.3
      xdotool search --onlyvisible --name '^Zintrel$' >/dev/null 2>&1 && fail "$vars: a box"
    fi
    kill -0 "$pid" 2>/dev/null || fail "$vars: ended with the box"
    kill -TERM "$pid"
    wait_exit "$pid" 10
    [ "$status" = 143 ] || fail "$vars: status $status"
  else
    fail "$vars: no panel"
    kill -KILL "$pid" 2>/dev/null; wait "$pid" 2>/dev/null
  fi
  said=$(own_lines "$tmp/err")
  if [ "$want" = none ]; then
    [ -z "$said" ] || fail "$vars: stderr '$said'"
  else
    [ "$said" = "$want" ] || fail "$vars: stderr '$said'"
  fi
done

finish
