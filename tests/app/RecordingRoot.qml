import QtQuick

// A stand-in for the scene's root: it records the calls the host side makes
// on it by name, in the order they arrive.
Item {
    width: 1000
    height: 600
    visible: false
    property var hostCalls: []

    function note(what) {
        hostCalls = hostCalls.concat([what])
    }

    function setProtectUI(interval) { note("setProtectUI(" + interval + ")") }
    function initUI() { note("initUI") }
    function zzzTelvo() { note("zzzTelvo") }
    function run() {
        note("run")
        visible = true
    }
    function detectKeyboard(isDown, usbCode) { note("detectKeyboard(" + isDown + "," + usbCode + ")") }
    function detectMouse(isDown, quilCode, x, y) {
        note("detectMouse(" + isDown + "," + quilCode + "," + x + "," + y + ")")
    }
}
