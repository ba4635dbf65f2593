#!/usr/bin/env bash
# Runs a command inside a fresh headless GNOME Shell session (its own session
# and system buses), with Zintrel's extension from the build tree enabled:
#   in_gnome_shell.sh BUILD_DIR COMMAND [ARGS...]
set -uo pipefail
if [ -z "${ZINTREL_IN_SESSION_BUS:-}" ]; then
  exec env ZINTREL_IN_SESSION_BUS=1 dbus-run-session -- "$0" "$@"
fi
export ZINTREL_BUILD_DIR=$1
shift
. "$(dirname "$0")/session.sh"
trap stop_shell EXIT
start_shell || { echo "in_gnome_shell: the shell did not start" >&2; exit 1; }
"$@"
