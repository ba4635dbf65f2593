// The form GNOME Shell 45 and later load.
import {Extension} from 'resource:///org/gnome/shell/extensions/extension.js';
import {PointerBridge} from './bridge.js';

export default class ZintrelPointer extends Extension {
    enable() {
        this._bridge = new PointerBridge();
    }

    disable() {
        this._bridge?.destroy();
        this._bridge = null;
    }
}
