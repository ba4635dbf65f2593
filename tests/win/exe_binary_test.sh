#!/usr/bin/env bash
# zintrel.exe as a file and on its command line: one executable needing no
# DLL outside Windows, its version resource and manifest, --version and
# --help.
here=$(cd "$(dirname "$0")" && pwd)
source "$here/lib.sh"

# Only DLLs that every Windows has.
system_dlls='^(ADVAPI32|COMCTL32|COMDLG32|GDI32|IMM32|KERNEL32|OLE32|OLEAUT32|RPCRT4|SETUPAPI|SHELL32|SHLWAPI|USER32|UXTHEME|VERSION|WINMM|WINSPOOL\.DRV|MSVCRT|UUID|OLEACC|GDIPLUS|WS2_32|CFGMGR32|DWMAPI|MSIMG32)(\.DLL)?$'
x86_64-w64-mingw32-objdump -p "$ZINTREL_EXE" | awk '/DLL Name:/ { print toupper($3) }' >"$work/dlls"
[ -s "$work/dlls" ] || fail "no imports read"
while read -r dll; do
  echo "$dll" | grep -Eq "$system_dlls" || fail "needs $dll"
done <"$work/dlls"
x86_64-w64-mingw32-objdump -f "$ZINTREL_EXE" | grep -q 'pei-x86-64' || fail "not an x86-64 executable"

# The version resource (UTF-16 strings) and the manifest.
python3 - "$ZINTREL_EXE" "$ZINTREL_VERSION" <<'PY' || fail "version resource or manifest"
import re, sys
data = open(sys.argv[1], "rb").read()
# A version resource's value follows its key's NUL, padded to 4 bytes.
def has(key, value):
    u = lambda t: re.escape(t.encode("utf-16-le"))
    return re.search(u(key) + b"(?:\0\0)+" + u(value) + b"\0\0", data) is not None
need = [("ProductName", "Zintrel"), ("ProductVersion", sys.argv[2]),
        ("FileDescription", "Zintrel - turns mouse movement into sound")]
missing = ["%s=%s" % n for n in need if not has(*n)]
for n in [b"PerMonitorV2", b"Microsoft.Windows.Common-Controls"]:
    if n not in data: missing.append(n.decode())
if missing:
    print("missing:", missing); sys.exit(1)
PY

out=$("$wine" "$ZINTREL_EXE" --version 2>&1 | tr -d '\r')
[ "$out" = "zintrel $ZINTREL_VERSION" ] || fail "--version printed '$out'"
"$wine" "$ZINTREL_EXE" --help 2>&1 | tr -d '\r' >"$work/help"
grep -q 'taskkill /IM zintrel.exe' "$work/help" || fail "--help does not tell how to end a hidden Zintrel"
grep -q -- '-AutoStartAndHide' "$work/help" || fail "--help lacks the options"

finish
