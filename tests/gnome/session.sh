# A headless GNOME Shell (Wayland, one 1280x720 virtual monitor) for tests,
# with Zintrel's extension found in the build tree. Source it from a script
# that runs under dbus-run-session; call start_shell, then use $shell_pid,
# $WAYLAND_DISPLAY and $DISPLAY (the shell's XWayland). stop_shell at exit.
#
#   ZINTREL_BUILD_DIR  the build tree (its share/ holds the extension)
#   ZINTREL_SHELL_X11  1: with XWayland for X11 clients, its display in $DISPLAY

gnome_uuid=zintrel-pointer@example.org

# A private system bus: gnome-shell dies without one.
start_system_bus() {
  local conf=$session_dir/system.conf
  cat >"$conf" <<CONF
<!DOCTYPE busconfig PUBLIC "-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN"
 "http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd">
<busconfig>
  <type>system</type>
  <listen>unix:path=$session_dir/system_bus</listen>
  <auth>EXTERNAL</auth>
  <policy context="default">
    <allow user="*"/><allow own="*"/><allow send_destination="*"/><allow eavesdrop="true"/>
    <allow send_type="method_call"/><allow send_type="signal"/>
    <allow send_requested_reply="true"/><allow receive_requested_reply="true"/>
    <allow receive_type="method_call"/><allow receive_type="signal"/>
  </policy>
</busconfig>
CONF
  dbus-daemon --config-file="$conf" --nofork --nopidfile &
  system_bus_pid=$!
  export DBUS_SYSTEM_BUS_ADDRESS=unix:path=$session_dir/system_bus
  local i
  for i in $(seq 100); do [ -S "$session_dir/system_bus" ] && return 0; sleep 0.05; done
  return 1
}

# Waits until $1 owns a name on the session bus.
wait_bus_name() {
  local i
  for i in $(seq "${2:-200}"); do
    gdbus call --session --dest org.freedesktop.DBus --object-path /org/freedesktop/DBus \
      --method org.freedesktop.DBus.NameHasOwner "$1" 2>/dev/null | grep -q true && return 0
    sleep 0.05
  done
  return 1
}

start_shell() {
  session_dir=$(mktemp -d)
  export XDG_RUNTIME_DIR=$session_dir/run
  mkdir -m 700 "$XDG_RUNTIME_DIR"
  export HOME=$session_dir/home XDG_CONFIG_HOME=$session_dir/home/.config
  mkdir -p "$HOME"
  export XDG_DATA_DIRS=$ZINTREL_BUILD_DIR/share:${XDG_DATA_DIRS:-/usr/local/share:/usr/share}
  export GSETTINGS_BACKEND=memory
  start_system_bus || return 1
  local socket=wayland-zintrel-$$ x11=(--no-x11)
  [ "${ZINTREL_SHELL_X11:-0}" = 1 ] && x11=()
  env -u DISPLAY -u WAYLAND_DISPLAY XDG_SESSION_TYPE=wayland \
    gnome-shell --headless --wayland --wayland-display="$socket" "${x11[@]}" \
    --virtual-monitor 1280x720 >"$session_dir/shell.log" 2>&1 &
  shell_pid=$!
  export ZINTREL_SHELL_PID=$shell_pid
  wait_bus_name org.gnome.Shell 400 || { cat "$session_dir/shell.log" >&2; return 1; }
  wait_bus_name org.gnome.Mutter.RemoteDesktop 200 || return 1
  export WAYLAND_DISPLAY=$socket XDG_SESSION_TYPE=wayland XDG_CURRENT_DESKTOP=GNOME
  unset DISPLAY
  if [ "${ZINTREL_SHELL_X11:-0}" = 1 ]; then
    # The shell holds the lock file of the X display it serves.
    local lock i auth
    for i in $(seq 200); do
      for lock in /tmp/.X*-lock; do
        [ "$(tr -d ' \n' <"$lock" 2>/dev/null)" = "$shell_pid" ] || continue
        lock=${lock#/tmp/.X}
        export DISPLAY=:${lock%-lock}
        # and lets in the clients that show its authority file
        for auth in "$XDG_RUNTIME_DIR"/.mutter-Xwaylandauth.*; do
          [ -f "$auth" ] && export XAUTHORITY=$auth
        done
        return 0
      done
      sleep 0.05
    done
    echo "session: the shell serves no X display" >&2
    return 1
  fi
}

stop_shell() {
  [ -n "${shell_pid:-}" ] && kill -TERM "$shell_pid" 2>/dev/null && wait "$shell_pid" 2>/dev/null
  [ -n "${system_bus_pid:-}" ] && kill -TERM "$system_bus_pid" 2>/dev/null &&
    wait "$system_bus_pid" 2>/dev/null
  [ -n "${session_dir:-}" ] && rm -rf "$session_dir"
}
