import QtQuick
import "EffectLogic.js" as Logic

// The colour page's keyboard picture, built from the hardware definition:
// one Key_ColorPro per key (keys, in definition order: the position is the
// key's swId), the keys by matrix position (getKey, with a plain record
// where no key is), and the keys ordered by the x and by the y of their
// centres (keysPosX, keysPosY: (centre << 8) | swId, ascending).
Item {
    id: modelR7
    property var keys: []
    property var getKey: []
    property var keysPosX: []
    property var keysPosY: []
    property var hWDef: []
    property var component: null
    // Given to every key: the preview controller and the selection
    // rectangle whose touch shows a key's frame.
    property var eftCtrl: null
    property Item selectArea: null

    // The picture is complete (keys and both centre lists published).
    signal created

    // Every legend once more in white at opacity 0.10 over the keys, so that
    // a dark key's legend stays faintly readable. It never changes while the
    // preview runs, so it is drawn once into a layer of its own instead of
    // 104 more texts in every picture.
    Item {
        id: faintLegends
        z: 1
        opacity: 0.10
        layer.enabled: width > 0 && height > 0
        Repeater {
            model: modelR7.keys
            delegate: Text {
                x: modelData.x + Math.round((modelData.width - width) / 2)
                y: modelData.y + Math.round((modelData.height - height) / 2)
                text: modelData.name
                font.family: globalSetting_fontFamily
                font.pixelSize: 11
                font.bold: true
                color: "white"
            }
        }
    }

    function initUI(_HWDef) {
        hWDef = _HWDef || []
        component = Qt.createComponent("Key_ColorPro.qml")
        if (component.status === Component.Loading)
            component.statusChanged.connect(finishCreation)
        else
            finishCreation()
    }

    function placeholder() {
        return { x: 0, y: 0, keyType: 0, name: "", matrix: -1, swId: -1, _R: 0, _G: 0, _B: 0, _Alpha: 0,
                 posYId: -1, x0: 0, y0: 0 }
    }

    function finishCreation() {
        if (component.status === Component.Loading)
            return
        if (component.status === Component.Error) {
            console.log("Error loading component:", component.errorString())
            return
        }
        for (var i = 0; i < keys.length; ++i)
            keys[i].destroy()
        var def = hWDef
        var total = def.length >= 2 ? Number(def[0]) : 0
        var matrixCount = def.length >= 2 ? Math.max(0, Number(def[1])) : 0
        var newKeys = []
        var byMatrix = []
        var posX = []
        var posY = []
        for (var k = 0; k < total && 7 + 6 * k < def.length; ++k) {
            var key = component.createObject(modelR7, {
                x: Number(def[2 + 6 * k]), y: Number(def[3 + 6 * k]), keyType: Number(def[4 + 6 * k]),
                name: String(def[5 + 6 * k]), matrix: Number(def[6 + 6 * k]), swId: newKeys.length,
                model: modelR7, ctrl: eftCtrl
            })
            if (key === null) {
                console.log("Error creating key:", k)
                continue
            }
            newKeys.push(key)
            if (key.matrix >= 0 && key.matrix < matrixCount)
                byMatrix[key.matrix] = key
            posX.push(((key.x + Math.floor(key.width / 2)) << 8) | key.swId)
            posY.push(((key.y + Math.floor(key.height / 2)) << 8) | key.swId)
        }
        for (var m = 0; m < matrixCount; ++m)
            if (!byMatrix[m])
                byMatrix[m] = placeholder()
        keysPosX = bubbleSorting(posX)
        keysPosY = bubbleSorting(posY)
        var right = 0
        var bottom = 0
        for (k = 0; k < newKeys.length; ++k) {
            right = Math.max(right, newKeys[k].x + newKeys[k].width)
            bottom = Math.max(bottom, newKeys[k].y + newKeys[k].height)
        }
        faintLegends.width = right
        faintLegends.height = bottom
        keys = newKeys
        getKey = byMatrix
        created()
    }

    function bubbleSorting(srcArr) {
        return Logic.bubbleSorting(srcArr)
    }
}
