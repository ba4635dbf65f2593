// The form GNOME Shell 43 and 44 load.
const ExtensionUtils = imports.misc.extensionUtils;
const {PointerBridge} = ExtensionUtils.getCurrentExtension().imports.bridge;

class ZintrelPointer {
    enable() {
        this._bridge = new PointerBridge();
    }

    disable() {
        this._bridge?.destroy();
        this._bridge = null;
    }
}

function init() {
    return new ZintrelPointer();
}
