// Zintrel's pointer bridge inside KWin: after every pointer move, and
// whenever the screens change, it tells Zintrel (on the session bus, as
// org.zintrel.Pointer) where the pointer is, in KWin's global coordinates,
// together with the primary screen's rectangle. Whole numbers reach the bus
// as 32-bit integers. Zintrel loads this script
// while it runs and unloads it at exit.
var service = "org.zintrel.Pointer";
var path = "/org/zintrel/Pointer";
var iface = "org.zintrel.Pointer";

function primaryScreen() {
    return workspace.clientArea(KWin.ScreenArea, 0, workspace.currentDesktop);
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
workspace.screenResized.connect(sendScreen);
workspace.numberScreensChanged.connect(sendScreen);
workspace.virtualScreenGeometryChanged.connect(sendScreen);
sendScreen();
