import QtQuick

// A key of the colour page with the preview: its legend colour follows the
// controller by binding (one binding per key that reads only what the
// running type needs), and it steps its own colour when the controller
// signals a tick.
Key_Color {
    id: key
    // The key's centre in the picture's coordinates.
    readonly property int x0: Math.floor(x + width / 2)
    readonly property int y0: Math.floor(y + height / 2)
    // The key's row (0 the top row), set when the rows are built.
    property int posYId: -1
    // The colour shown while the controller holds the colours (a batch of
    // ticks between two pictures is running).
    property color heldColour: "transparent"

    color: {
        var c = key.ctrl
        if (!c)
            return Qt.rgba(0, 0, 0, 0)
        // While the controller runs several ticks for one picture, the key's
        // colour is worked out once at the end, not at every step (this
        // reads nothing the steps write, so they do not wake it).
        if (c.holdColours)
            return key.heldColour
        var t = c.effectIndex
        switch (t) {
        case 0x00:
            var e = c.effColor
            return Qt.rgba(e[0] / 255, e[1] / 255, e[2] / 255, c.bindA / 255)
        case 0x01:
            var b = c.effColor
            return Qt.rgba(b[0] / 255, b[1] / 255, b[2] / 255, c.breathA / 255)
        case 0x04:
        case 0x06:
        case 0x0A:
            return Qt.rgba(key._R / 255, key._G / 255, key._B / 255, c.bindA / 255)
        case 0x02:
        case 0x03:
        case 0x05:
        case 0x08:
        case 0x09:
        case 0x0B:
            return Qt.rgba(key._R / 255, key._G / 255, key._B / 255, key._Alpha / 255)
        case 0x07:
            var n = c.neonColor
            return Qt.rgba(n[0] / 255, n[1] / 255, n[2] / 255, c.bindA / 255)
        case 0x33:
        case 0x34:
        case 0x35:
        case 0x36:
        case 0x37:
            var pic = c.getPic(t - 0x32)
            var m = 4 * key.matrix
            if (key.matrix < 0 || m + 3 >= pic.length)
                return Qt.rgba(0, 0, 0, c.bindA / 255)
            return Qt.rgba(pic[m + 1] / 255, pic[m + 2] / 255, pic[m + 3] / 255, c.bindA / 255)
        }
        return Qt.rgba(0, 0, 0, 0)
    }

    function setRGB_fromPicture(picture) {
        var m = 3 * matrix
        if (matrix < 0 || m + 2 >= picture.length)
            return
        _R = picture[m]
        _G = picture[m + 1]
        _B = picture[m + 2]
    }

    // Gives the key the effect colour (the loop colour in loop mode).
    function lightUp(alpha) {
        var e = ctrl.effColor
        _R = e[0]
        _G = e[1]
        _B = e[2]
        _Alpha = alpha
    }

    // The ring rule: a key whose centre lies on a ring (radius r, 15 px
    // wide) lights; in loop mode each lit key takes the next loop colour.
    // (Squared distances: no square root per key and tick.)
    function onRings(rings) {
        var c = ctrl
        for (var i = 0; i < rings.length; ++i) {
            var ring = rings[i]
            var dx = x0 - ring[0]
            var dy = y0 - ring[1]
            var d2 = dx * dx + dy * dy
            var r = ring[2]
            var inner = Math.max(r - 15, 0)
            if (d2 <= r * r && d2 >= inner * inner) {
                lightUp(c.bindA)
                if (c.isSurround)
                    c.loopIndex = (c.loopIndex + 1) % 7
            }
        }
    }

    // The key step of the running type (the controller's state is still
    // that of before this tick's controller tick).
    function moveRGB_fromTmrTrigged() {
        var c = ctrl
        switch (c.stepType) {
        case 0x02:
            if (_Alpha !== 0)
                _Alpha = Math.max(_Alpha - c.stepFade, 0)
            if (matrix === c.stepMatrix)
                lightUp(c.bindA)
            return
        case 0x03:
        case 0x08:
            if (_Alpha !== 0)
                _Alpha = Math.max(_Alpha - c.stepFade, 0)
            return
        case 0x04:
            // Blend of table entries cur and cur + 1 in five steps.
            var tc = c.totalColor
            var cur = ((swId % 7) + Math.floor(c.count / 5)) % 7
            var next = (cur + 1) % 7
            var d = c.count % 5
            _R = Math.floor((tc[3 * cur] * (5 - d) + tc[3 * next] * d) / 5)
            _G = Math.floor((tc[3 * cur + 1] * (5 - d) + tc[3 * next + 1] * d) / 5)
            _B = Math.floor((tc[3 * cur + 2] * (5 - d) + tc[3 * next + 2] * d) / 5)
            return
        case 0x06:
        case 0x0A:
            // Hue step of 16: two channels move (2 or 4: to the left).
            var r = _R, g = _G, b = _B
            var dir = c.directLV
            if (dir === 2 || dir === 4) {
                if (r === 255 || (r !== 0 && g !== 0)) {
                    _R = Math.max(r - 16, 0); _G = Math.min(g + 16, 255)
                } else if (g === 255 || (g !== 0 && b !== 0)) {
                    _G = Math.max(g - 16, 0); _B = Math.min(b + 16, 255)
                } else {
                    _B = Math.max(b - 16, 0); _R = Math.min(r + 16, 255)
                }
            } else if (r === 255 || (r !== 0 && b !== 0)) {
                _R = Math.max(r - 16, 0); _B = Math.min(b + 16, 255)
            } else if (g === 255 || (g !== 0 && r !== 0)) {
                _G = Math.max(g - 16, 0); _R = Math.min(r + 16, 255)
            } else {
                _B = Math.max(b - 16, 0); _G = Math.min(g + 16, 255)
            }
            return
        case 0x09:
            if (_Alpha !== 0)
                _Alpha = Math.max(_Alpha - c.stepFade, 0)
            onRings(c.stepRings)
            return
        case 0x0B:
            if (_Alpha !== 0)
                _Alpha = Math.max(_Alpha - c.stepFade, 0)
            if (c.count < 17) {
                if (matrix === c.stepMatrix || matrix === c.stepMatrix2)
                    lightUp(c.bindA)
            } else {
                onRings(c.stepRings)
            }
            return
        }
    }

    Component.onCompleted: {
        if (ctrl) {
            ctrl.pictureChged.connect(setRGB_fromPicture)
            ctrl.tmrTrigged.connect(moveRGB_fromTmrTrigged)
        }
    }
}
