#!/usr/bin/env bash
# Both forms of the shell extension load in GJS outside a shell: the bridge
# of each form (against mutter's own typelibs) gives the same class with the
# same bus methods, and each form's extension.js parses as its loader reads
# it (the legacy form as a script, the 45+ form as an ES module). Only the
# legacy form can be run in a shell here (GNOME Shell 43).
#   extension_forms_test.sh BUILD_DIR
set -uo pipefail
. "${ZINTREL_SOURCE_DIR:?}/tests/install/lib.sh"
build=${1:?build directory}
uuid=zintrel-pointer@example.org
typelibs=$(ls -d /usr/lib/*/mutter-* 2>/dev/null | head -n1)
[ -n "$typelibs" ] || { fail "no mutter typelibs"; finish; }
export GI_TYPELIB_PATH=$typelibs
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
methods="SubscribeAsync UnsubscribeAsync PositionAsync WarpAsync PrimaryAsync StateAsync destroy"
probe='print(typeof PointerBridge, ["'${methods// /\",\"}'"].map(m => typeof PointerBridge.prototype[m]).join(" "));'
want="function $(printf 'function %.0s' $methods | sed 's/ $//')"

legacy=$build/gnome-extension/legacy/$uuid
module=$build/gnome-extension/module/$uuid

echo "--- the legacy bridge"
cat >"$tmp/legacy.js" <<JS
imports.searchPath.unshift('$legacy');
const {PointerBridge} = imports.bridge;
$probe
JS
out=$(timeout 30 gjs "$tmp/legacy.js" 2>&1)
[ "$out" = "$want" ] || fail "legacy bridge: $out"

echo "--- the ES-module bridge"
cat >"$tmp/module.js" <<JS
import {PointerBridge} from 'file://$module/bridge.js';
$probe
JS
out=$(timeout 30 gjs -m "$tmp/module.js" 2>&1)
[ "$out" = "$want" ] || fail "module bridge: $out"

echo "--- each extension.js parses in its own form"
# Their imports exist only inside a shell: the load stops there, after the parse.
out=$(timeout 30 gjs -m "$module/extension.js" 2>&1)
grep -q SyntaxError <<<"$out" && fail "module extension.js: $out"
grep -q 'org/gnome/shell/extensions/extension.js' <<<"$out" || fail "module extension.js: $out"
out=$(timeout 30 gjs "$legacy/extension.js" 2>&1)
grep -q SyntaxError <<<"$out" && fail "legacy extension.js: $out"
grep -q 'misc' <<<"$out" || fail "legacy extension.js: $out"
# and neither form is the other's
grep -q '^export default' "$legacy/extension.js" && fail "legacy extension.js is a module"
grep -q '^function init' "$module/extension.js" && fail "module extension.js has init()"

finish
