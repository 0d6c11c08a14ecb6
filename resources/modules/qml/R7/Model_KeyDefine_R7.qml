import QtQuick

// The keyboard picture of the key definition page, built from the hardware
// definition: one Key_KeyDefine per key, and a plain record for every
// matrix position without a key, so that every position can be read,
// written, reset and sent alike.
Item {
    id: modelR7

    // Entry i: the key at matrix position i, or its placeholder record.
    property var getKey: []
    // The matrix position of the selected key.
    property int curKeyMatrix: 0
    // The key last pressed; a spare, undrawn key until the first press.
    property Item dragingKey: spareKey
    property var hWDef: []
    property var component: null
    // The key that takes neither hover nor clicks.
    readonly property int disabledMatrix: 89

    signal dragKey
    // A click on a key (it is selected already).
    signal keySelected(var key)

    Key_KeyDefine {
        id: spareKey
        visible: false
        enabled: false
    }

    function initUI(_HWDef) {
        hWDef = _HWDef || []
        component = Qt.createComponent("Key_KeyDefine.qml")
        if (component.status === Component.Loading)
            component.statusChanged.connect(finishCreation)
        else
            finishCreation()
    }

    function finishCreation() {
        if (component.status === Component.Loading || component.status === Component.Null)
            return
        // A rebuilt picture replaces the old keys.
        for (var o = 0; o < getKey.length; ++o) {
            if (getKey[o] && getKey[o] !== spareKey && typeof getKey[o].destroy === "function")
                getKey[o].destroy()
        }
        dragingKey = spareKey
        if (component.status === Component.Error) {
            console.log("Error loading component:", component.errorString())
            getKey = []
            return
        }
        var keys = []
        var count = hWDef.length >= 2 ? Number(hWDef[0]) : 0
        var positions = hWDef.length >= 2 ? Number(hWDef[1]) : 0
        var right = 0
        var bottom = 0
        for (var k = 0; k < count && 7 + 6 * k < hWDef.length; ++k) {
            var matrix = Number(hWDef[6 + 6 * k])
            // A key outside the matrix (or on a position taken already) has
            // no place in the list.
            var key = null
            if (matrix >= 0 && matrix < positions && keys[matrix] === undefined) {
                key = component.createObject(modelR7, {
                    x: Number(hWDef[2 + 6 * k]),
                    y: Number(hWDef[3 + 6 * k]),
                    keyType: Number(hWDef[4 + 6 * k]),
                    name: String(hWDef[5 + 6 * k]),
                    matrix: matrix,
                    keyCode: Number(hWDef[7 + 6 * k]),
                    keyCode_Default: Number(hWDef[7 + 6 * k]),
                    enabled: matrix !== disabledMatrix
                })
            }
            if (key === null) {
                console.log("Error creating key:", k)
                continue
            }
            keys[matrix] = key
            right = Math.max(right, key.x + key.width)
            bottom = Math.max(bottom, key.y + key.height)
        }
        for (var i = 0; i < positions; ++i) {
            if (keys[i] === undefined)
                keys[i] = { x: 0, y: 0, keyType: 0, name: "", matrix: -1, keyCode: 0, keyCode_Default: 0 }
        }
        width = right
        height = bottom
        getKey = keys
    }

    function keypressed(tmpKey) {
        dragingKey = tmpKey
        // The dragged copy is drawn over the menus.
        z = z + 1
    }

    function keyreleased() {
        z = 0
        dragKey()
    }

    // The press ended without a release: the drag ends without a drop.
    function keycanceled() {
        z = 0
    }

    function selectKey(key) {
        curKeyMatrix = key.matrix
        keySelected(key)
    }
}
