// Zintrel's pointer bridge inside KWin: after every pointer move, and
// whenever the screens change, it tells Zintrel (on the session bus, as
// org.zintrel.Pointer) where the pointer is, in KWin's global coordinates,
// together with the primary screen's rectangle. Whole numbers reach the bus
// as 32-bit integers. Zintrel loads this script while it runs and unloads it
// at exit.
var service = "org.zintrel.Pointer";
var path = "/org/zintrel/Pointer";
var iface = "org.zintrel.Pointer";

// KWin 6 lists its outputs, the primary first in screenOrder; KWin 5 gives
// screen 0's area.
function primaryScreen() {
    var outputs = workspace.screenOrder || workspace.screens;
    if (outputs !== undefined && outputs.length > 0 && outputs[0].geometry !== undefined) {
        return outputs[0].geometry;
    }
    return workspace.clientArea(KWin.ScreenArea, 0, workspace.currentDesktop);
}

// Signals differ between KWin versions: connect those that exist.
function onChange(signal, handler) {
    if (signal !== undefined) signal.connect(handler);
}

function sendScreen() {
    var r = primaryScreen();
    var p = workspace.cursorPos;
    callDBus(service, path, iface, "Screen", Math.round(r.x), Math.round(r.y),
             Math.round(r.width), Math.round(r.height), Math.round(p.x), Math.round(p.y));
}

workspace.cursorPosChanged.connect(function () {
    var p = workspace.cursorPos;
    callDBus(service, path, iface, "Moved", Math.round(p.x), Math.round(p.y));
});
onChange(workspace.screenResized, sendScreen);
onChange(workspace.numberScreensChanged, sendScreen);
onChange(workspace.virtualScreenGeometryChanged, sendScreen);
onChange(workspace.screensChanged, sendScreen);
onChange(workspace.screenOrderChanged, sendScreen);
sendScreen();
