#!/usr/bin/env bash
# The NSIS installer, run silently into a fresh Wine prefix: the program,
# the Start-menu shortcut, the Apps & features entry and, on request, the
# Startup shortcut that starts Zintrel hidden; then the uninstaller removes
# all of it. And the portable zip's contents.
here=$(cd "$(dirname "$0")" && pwd)
source "$here/lib.sh"

# A prefix of its own, so that nothing of an earlier install is found.
export WINEPREFIX=$work/prefix
wineserver=${ZINTREL_WINESERVER:-/usr/lib/wine/wineserver64}
"$wine" wineboot -i >/dev/null 2>&1 </dev/null
"$wineserver" -w
"$wineserver" -p >/dev/null 2>&1 </dev/null || true

user=$(ls "$WINEPREFIX/drive_c/users" | grep -vx Public | head -n1)
profile=$WINEPREFIX/drive_c/users/$user
appdata=$profile/AppData/Roaming
install_dir=$profile/AppData/Local/Programs/Zintrel
menu_link=$appdata/Microsoft/Windows/Start\ Menu/Programs/Zintrel.lnk
programs=$appdata/Microsoft/Windows/Start\ Menu/Programs
# The Startup folder's shortcut; Wine spells the folder "StartUp".
startup_link() { find "$programs" -mindepth 2 -maxdepth 2 -ipath '*/startup/zintrel.lnk' | head -n1; }
key='HKCU\Software\Microsoft\Windows\CurrentVersion\Uninstall\Zintrel'

uninstall_value() { "$wine" reg query "$key" /v "$1" 2>/dev/null | tr -d '\r' | awk -v n="$1" '$1 == n { $1 = ""; $2 = ""; sub(/^  */, ""); print }'; }

for variant in plain autostart; do
  args=(/S)
  [ "$variant" = autostart ] && args+=(/AUTOSTART)
  "$wine" "$ZINTREL_SETUP" "${args[@]}" >/dev/null 2>&1 </dev/null
  status=$?
  [ "$status" -eq 0 ] || fail "$variant: installer exit status $status"
  [ -f "$install_dir/zintrel.exe" ] || fail "$variant: no zintrel.exe in $install_dir"
  cmp -s "$install_dir/zintrel.exe" "$ZINTREL_EXE" || fail "$variant: installed zintrel.exe differs"
  [ -f "$install_dir/LICENSE.txt" ] || fail "$variant: no licence"
  [ -f "$menu_link" ] || fail "$variant: no Start-menu shortcut"
  if [ "$variant" = autostart ]; then
    [ -n "$(startup_link)" ] || fail "autostart: no Startup shortcut"
    # A shortcut holds its arguments as UTF-16 text.
    python3 -c "import sys; sys.exit(0 if '-AutoStartAndHide'.encode('utf-16-le') in open(sys.argv[1],'rb').read() else 1)" \
      "$(startup_link)" || fail "autostart: the Startup shortcut does not pass -AutoStartAndHide"
  else
    [ -n "$(startup_link)" ] && fail "plain: a Startup shortcut nobody asked for"
  fi
  [ "$(uninstall_value DisplayName)" = Zintrel ] || fail "$variant: Apps & features name '$(uninstall_value DisplayName)'"
  [ "$(uninstall_value DisplayVersion)" = "$ZINTREL_VERSION" ] || fail "$variant: version '$(uninstall_value DisplayVersion)'"
  [ -n "$(uninstall_value Publisher)" ] || fail "$variant: no publisher"
  uninstaller=$(uninstall_value UninstallString | tr -d '"')
  [ -n "$uninstaller" ] || fail "$variant: no uninstaller registered"

  # NSIS's uninstaller copies itself away and returns at once: wait for the
  # files to go.
  "$wine" "$install_dir/Uninstall.exe" /S >/dev/null 2>&1 </dev/null
  removed() { [ ! -e "$install_dir" ] && [ ! -e "$menu_link" ] && [ -z "$(startup_link)" ]; }
  wait_for 30 removed || fail "$variant: the uninstaller left $(find "$install_dir" "$menu_link" 2>/dev/null | tr '\n' ' ')$(startup_link)"
  [ -z "$(uninstall_value DisplayName)" ] || fail "$variant: the Apps & features entry stays"
done
"$wineserver" -k >/dev/null 2>&1

# The portable zip: the program, the licence and a read-me.
unzip -Z1 "$ZINTREL_ZIP" | sed 's|^[^/]*/||' | grep -v '^$' | sort >"$work/zip"
printf '%s\n' LICENSE.txt ReadMe.txt zintrel.exe | diff - "$work/zip" >&2 || fail "zip contents"

finish
