import QtQuick

// The scene's lookups between key codes, key names, matrix positions and
// mouse codes. One instance (_KeyCodeString) serves the whole scene. Every
// lookup gives undefined for a key without an entry.
Item {
    id: keyCodeString
    visible: false

    // Key code <-> key name (from the key-code definition).
    property var keycode2str: ({})
    property var str2keycode: ({})
    // Default key code <-> matrix position (from the hardware definition).
    property var keycode2matrix: ({})
    property var matrix2keycode: ({})
    // Fixed names of the mouse buttons.
    readonly property var mousecode2str: ({ 240: "MS-L", 241: "MS-R", 242: "MS-M", 243: "MS-B4", 244: "MS-B5" })
    readonly property var str2mousecode: ({ "MS-L": 240, "MS-R": 241, "MS-M": 242, "MS-B4": 243, "MS-B5": 244 })

    // Own keys only: a name such as "constructor" or "__proto__" is no entry.
    function lookup(map, key) {
        return Object.prototype.hasOwnProperty.call(map, key) ? map[key] : undefined
    }

    function initUI(_HWDef, _UsbStr, _UsbCode) {
        var k2m = {}
        var m2k = {}
        if (_HWDef && _HWDef.length >= 2) {
            var keys = Number(_HWDef[0])
            for (var k = 0; k < keys && 7 + 6 * k < _HWDef.length; ++k) {
                var matrix = Number(_HWDef[6 + 6 * k])
                var code = Number(_HWDef[7 + 6 * k])
                m2k[matrix] = code
                k2m[code] = matrix
            }
        }
        keycode2matrix = k2m
        matrix2keycode = m2k

        var c2s = {}
        var s2c = {}
        var names = _UsbStr || []
        var codes = _UsbCode || []
        var n = Math.min(names.length, codes.length)
        for (var i = 0; i < n; ++i) {
            var name = String(names[i])
            var value = Number(codes[i])
            s2c[name] = value
            c2s[value] = name
        }
        keycode2str = c2s
        str2keycode = s2c
    }

    function keycodeTostr(keycode) { return lookup(keycode2str, Number(keycode)) }
    function strTokeycode(str) { return lookup(str2keycode, String(str)) }
    function keycodeTomatrix(keycode) { return lookup(keycode2matrix, Number(keycode)) }
    function matrixTokeycode(matrix) { return lookup(matrix2keycode, Number(matrix)) }
    function mousecodeTostr(mousecode) { return lookup(mousecode2str, Number(mousecode)) }
    function strTomousecode(str) { return lookup(str2mousecode, String(str)) }
}
