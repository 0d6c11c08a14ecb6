import QtQuick
import "EffectLogic.js" as Logic

// The lighting preview's controller: one timer per effect type, the tick
// counter, the loop colour and the scripts built once from the layout. Each
// tick changes a few numbers here and emits one signal; the keys
// (Key_ColorPro) step themselves on tmrTrigged and colour themselves by
// binding. Values every key needs per tick (alphas, the fade, the lit path
// position, the rings) are worked out here once, not per key.
Item {
    id: ctrl
    width: 693
    height: 192
    visible: false

    // The keyboard picture (Model_Color_R7) and the colour table: colorLV
    // offers currentIndex (the colour index) and colorModel (roles clrR,
    // clrG, clrB).
    property var r7: null
    property var colorLV: null
    property int brightnessLV: 0
    property int speedLV: 0
    property int directLV: 0
    property int effectIndex: 0
    // The scene's KeyCodeString (usage code -> matrix position).
    property var keyCodeString: null
    // The clock the fast effects pace themselves by: an object whose
    // elapsed() gives milliseconds on a monotonic clock (the host publishes
    // one), so that setting the wall clock does not stall or rush them.
    // Without one, each timer event runs one tick.
    property var clock: null

    readonly property int colorIndex: colorLV ? colorLV.currentIndex : 0
    readonly property bool isSurround: colorIndex < 0 || colorIndex > 6
    property int loopIndex: 0
    property int count: 0

    // The user pictures, 512 numbers each (mode, R, G, B per matrix position).
    property var pic_01: []
    property var pic_02: []
    property var pic_03: []
    property var pic_04: []
    property var pic_05: []

    property Timer curTimer: _tmr00
    // The type whose key step and controller tick the running timer does.
    property int stepType: 0

    property var script_02: []
    property ListModel script_05: ListModel {}
    property var script_06: []
    property var script_0A: []
    property int x0: 0
    property int xEnd: 0
    readonly property var script_0B1: [0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 27, 43, 59, 74, 73, 57, 41]
    readonly property var script_0B2: [115, 109, 100, 79, 95, 94, 91, 90, 89, 88, 72, 56, 40, 25, 26, 42, 58]
    property var totalColor: []
    property int loopCircleIndex: 0
    property ListModel mdCircle09: ListModel {
        ListElement { isEnable: false; _x0: 0; _y0: 0; _r: 0 }
        ListElement { isEnable: false; _x0: 0; _y0: 0; _r: 0 }
        ListElement { isEnable: false; _x0: 0; _y0: 0; _r: 0 }
    }
    property ListModel mdCircle0B: ListModel {
        ListElement { isEnable: false; _x0: 0; _y0: 0; _r: 0 }
    }
    property ListModel mdLaser_05: ListModel {}

    // Shared by every key (worked out once per change).
    property int tableRev: 0
    readonly property int bindA: Logic.fullAlpha(brightnessLV)
    readonly property int pressA: Logic.pressAlpha(brightnessLV)
    readonly property var selColor: entry(((colorIndex % 7) + 7) % 7, tableRev)
    readonly property var loopColor: entry(loopIndex, tableRev)
    readonly property var effColor: isSurround ? loopColor : selColor
    readonly property real breathA: Logic.breathAlpha(count, brightnessLV)
    readonly property var neonColor: Logic.neonColor(count)
    // Per tick, before the key step: the fade, the lit position of the
    // path, and the rings that are running.
    property int stepFade: 0
    property int stepMatrix: -1
    property int stepMatrix2: -1
    property var stepRings: []
    // True while several ticks run for one picture (see EffectTimer).
    property bool holdColours: false
    // Key presses act only while the chosen effect itself runs: not while the
    // page is hidden (the static timer runs) nor while the window is away
    // (no timer runs), when nothing would play them.
    readonly property bool reacting: curTimer.running && stepType === Logic.routineType(effectIndex)

    signal pictureChged(var picture)
    signal tmrTrigged

    Connections {
        target: ctrl.colorLV ? ctrl.colorLV.colorModel : null
        function onDataChanged() { ctrl.tableRev++ }
        function onCountChanged() { ctrl.tableRev++ }
    }

    // Table entry i as [r, g, b] (black past the table).
    function entry(i, rev) {
        var model = colorLV ? colorLV.colorModel : null
        if (!model || i < 0 || i >= model.count)
            return [0, 0, 0]
        var e = model.get(i)
        return [e.clrR, e.clrG, e.clrB]
    }

    function getPic(n) {
        switch (n) {
        case 1: return pic_01
        case 2: return pic_02
        case 3: return pic_03
        case 4: return pic_04
        case 5: return pic_05
        }
        return []
    }

    function setPic(n, picture) {
        switch (n) {
        case 1: pic_01 = picture; break
        case 2: pic_02 = picture; break
        case 3: pic_03 = picture; break
        case 4: pic_04 = picture; break
        case 5: pic_05 = picture; break
        }
    }

    function keyAt(matrix) {
        if (!r7 || matrix < 0 || matrix >= r7.getKey.length)
            return null
        var key = r7.getKey[matrix]
        return key && key.swId >= 0 ? key : null
    }

    function padLeft(str, lenght) { return Logic.padLeft(str, lenght) }

    function nextLoop() { loopIndex = (loopIndex + 1) % 7 }

    function light(key, alpha, colour) {
        key._R = colour[0]
        key._G = colour[1]
        key._B = colour[2]
        key._Alpha = alpha
    }

    function setRGB_NoLoop(matrix) {
        var key = keyAt(matrix)
        if (key) {
            key._R = selColor[0]; key._G = selColor[1]; key._B = selColor[2]
        }
    }

    function setRGB_Loop(matrix) {
        var key = keyAt(matrix)
        if (key) {
            key._R = loopColor[0]; key._G = loopColor[1]; key._B = loopColor[2]
        }
    }

    function setAlpha(matrix) {
        var key = keyAt(matrix)
        if (key)
            key._Alpha = pressA
    }

    function darkenAll() {
        if (!r7)
            return
        for (var i = 0; i < r7.getKey.length; ++i)
            r7.getKey[i]._Alpha = 0
    }

    // Rows, the marquee path and the wave pictures from the layout.
    function initUI() {
        var keys = r7 ? r7.keys : []
        var info = []
        for (var k = 0; k < keys.length; ++k)
            info.push({ x: keys[k].x, height: keys[k].height, matrix: keys[k].matrix })
        var rows = Logic.buildRows(r7 ? r7.keysPosY : [], info)
        script_05.clear()
        for (var n = 0; n < rows.rows.length; ++n)
            script_05.append({ getXIdKeys: Logic.packMatrices(rows.rows[n]) })
        for (k = 0; k < keys.length; ++k)
            keys[k].posYId = rows.posYId[k] !== undefined ? rows.posYId[k] : -1
        script_02 = rows.script02
        var m = r7 ? r7.getKey.length : 0
        var w6 = Logic.wavePicture(r7 ? r7.keysPosX : [], info, 3, m)
        var wA = Logic.wavePicture(r7 ? r7.keysPosX : [], info, 4, m)
        x0 = w6.x0
        xEnd = w6.xEnd
        script_06 = w6.picture
        script_0A = wA.picture
    }

    // Stops the running timer, makes that of `index` current and starts it
    // with the type's start routine.
    function play(index) {
        curTimer.stop()
        var type = Logic.routineType(index)
        stepType = type
        curTimer = timerOf(type)
        switch (type) {
        case 0x00:
        case 0x01:
            loopIndex = 0
            count = 0
            break
        case 0x02:
        case 0x05:
            loopIndex = 0
            count = 0
            darkenAll()
            break
        case 0x03:
            loopIndex = 0
            darkenAll()
            break
        case 0x04:
            count = 0
            var table = []
            for (var i = 0; i < 7; ++i) {
                var e = entry(i, tableRev)
                table.push(e[0], e[1], e[2])
            }
            totalColor = table
            var pic = []
            var mCount = r7 ? r7.getKey.length : 0
            for (i = 0; i < 3 * mCount; ++i)
                pic.push(0)
            var keys = r7 ? r7.keys : []
            for (var k = 0; k < keys.length; ++k) {
                var mm = keys[k].matrix
                if (mm >= 0 && mm < mCount) {
                    var c = k % 7
                    pic[3 * mm] = table[3 * c]
                    pic[3 * mm + 1] = table[3 * c + 1]
                    pic[3 * mm + 2] = table[3 * c + 2]
                }
            }
            pictureChged(pic)
            break
        case 0x06:
            pictureChged(script_06)
            break
        case 0x07:
            count = 0
            break
        case 0x08:
            loopIndex = 0
            darkenAll()
            break
        case 0x09:
            loopIndex = 0
            count = 0
            for (i = 0; i < mdCircle09.count; ++i)
                mdCircle09.set(i, { isEnable: false, _x0: 0, _y0: 0, _r: 0 })
            darkenAll()
            break
        case 0x0A:
            pictureChged(script_0A)
            break
        case 0x0B:
            loopIndex = 0
            count = 0
            darkenAll()
            var sx = 0, sy = 0, found = 0
            var around = [57, 41, 42, 58]
            for (i = 0; i < around.length; ++i) {
                var key = keyAt(around[i])
                if (key) {
                    sx += key.x0
                    sy += key.y0
                    ++found
                }
            }
            // A layout without those keys: the middle of the picture.
            var cx = found ? Math.round(sx / found) : Math.round((x0 + xEnd) / 2)
            var cy = found ? Math.round(sy / found) : 0
            mdCircle0B.set(0, { isEnable: true, _x0: cx, _y0: cy, _r: 0 })
            break
        }
        curTimer.start()
    }

    function timerOf(type) {
        switch (type) {
        case 0x01: return _tmr01
        case 0x02: return _tmr02
        case 0x03: return _tmr03
        case 0x04: return _tmr04
        case 0x05: return _tmr05
        case 0x06: return _tmr06
        case 0x07: return _tmr07
        case 0x08: return _tmr08
        case 0x09: return _tmr09
        case 0x0A: return _tmr0A
        case 0x0B: return _tmr0B
        }
        return _tmr00
    }

    function ringsOf(model) {
        var out = []
        for (var i = 0; i < model.count; ++i) {
            var c = model.get(i)
            if (c.isEnable)
                out.push([c._x0, c._y0, c._r])
        }
        return out
    }

    // One tick of the running type: the key step (keys read the state as it
    // was before this tick), then the controller tick.
    function tick(type) {
        switch (type) {
        case 0x00:
            if (isSurround)
                nextLoop()
            return
        case 0x01:
            count = (count + 1) % 102
            if (count === 0 && isSurround)
                nextLoop()
            return
        case 0x02:
            stepFade = Math.round(bindA / 20)
            stepMatrix = script_02.length ? script_02[count] : -1
            tmrTrigged()
            var L = script_02.length
            if (L === 0)
                return
            count = (count + 1) % L
            // A path of row ends only (no keys) must not spin.
            for (var guard = 0; script_02[count] === -1 && guard < L; ++guard) {
                if (isSurround)
                    nextLoop()
                count = (count + 1) % L
            }
            return
        case 0x03:
            stepFade = Math.round(bindA / 30)
            tmrTrigged()
            return
        case 0x04:
            tmrTrigged()
            count = (count + 1) % 35
            return
        case 0x05:
            tmrTrigged()
            laserTick()
            return
        case 0x06:
        case 0x0A:
            tmrTrigged()
            return
        case 0x07:
            count = (count + 1) % 255
            return
        case 0x08:
            stepFade = Math.round(bindA / 60)
            tmrTrigged()
            var keys = r7 ? r7.keys : []
            if (keys.length === 0)
                return
            var key = keys[Logic.pickIndex(Math.random(), keys.length)]
            if (isSurround) {
                light(key, bindA, loopColor)
                nextLoop()
            } else {
                light(key, bindA, selColor)
            }
            return
        case 0x09:
            stepFade = Math.round(bindA / 10)
            stepRings = ringsOf(mdCircle09)
            tmrTrigged()
            for (var i = 0; i < mdCircle09.count; ++i) {
                var c = mdCircle09.get(i)
                if (!c.isEnable)
                    continue
                if (c._r + 15 > 700)
                    mdCircle09.set(i, { isEnable: false, _x0: 0, _y0: 0, _r: 0 })
                else
                    mdCircle09.setProperty(i, "_r", c._r + 15)
            }
            return
        case 0x0B:
            stepFade = Math.round(bindA / 7)
            stepMatrix = count < 17 ? script_0B1[count] : -1
            stepMatrix2 = count < 17 ? script_0B2[count] : -1
            stepRings = count >= 17 ? ringsOf(mdCircle0B) : []
            tmrTrigged()
            var ring = mdCircle0B.get(0)
            if (ring.isEnable) {
                if (count >= 44)
                    mdCircle0B.setProperty(0, "_r", 0)
                else if (count >= 17)
                    mdCircle0B.setProperty(0, "_r", ring._r + 15)
            }
            count = (count + 1) % 45
            nextLoop()
            return
        }
    }

    // n ticks for one picture: the keys' colours are held meanwhile and
    // worked out once afterwards.
    function holdTicks(type, n) {
        var keys = r7 ? r7.keys : []
        for (var k = 0; k < keys.length; ++k)
            keys[k].heldColour = keys[k].color
        holdColours = true
        for (var i = 0; i < n; ++i)
            tick(type)
        holdColours = false
    }

    function laserTick() {
        for (var i = 0; i < mdLaser_05.count; ++i) {
            var laser = mdLaser_05.get(i)
            var left = Logic.unpackMatrices(laser.arrayLeft)
            var right = Logic.unpackMatrices(laser.arrayRight)
            var counter = laser.counter
            if (laser.isEnable) {
                lightPressed(laser.centerKey)
                mdLaser_05.setProperty(i, "isEnable", false)
            } else {
                if (counter < left.length)
                    lightPressed(left[counter])
                if (counter < right.length)
                    lightPressed(right[counter])
                if (isSurround)
                    nextLoop()
            }
            if (counter >= left.length && counter >= right.length) {
                var all = [laser.centerKey].concat(left, right)
                for (var k = 0; k < all.length; ++k) {
                    var key = keyAt(all[k])
                    if (key)
                        key._Alpha = 0
                }
                // The first laser to finish ends them all.
                mdLaser_05.clear()
                return
            }
            mdLaser_05.setProperty(i, "counter", counter + 1)
        }
    }

    // A pressed key takes the effect colour (loop: the next loop colour) and
    // the press alpha.
    function lightPressed(matrix) {
        var key = keyAt(matrix)
        if (!key)
            return
        light(key, pressA, isSurround ? loopColor : selColor)
    }

    function detectKeyboard(isDown, usbCode) {
        if (!isDown || !reacting)
            return
        var m = keyCodeString ? keyCodeString.keycodeTomatrix(usbCode) : undefined
        if (m === undefined)
            return
        var key = keyAt(m)
        if (!key)
            return
        // The ticks that fell due since the last timer event come first: the
        // press happened after them.
        curTimer.runDue()
        switch (effectIndex) {
        case 0x03:
            if (isSurround) {
                setRGB_Loop(m)
                nextLoop()
            } else {
                setRGB_NoLoop(m)
            }
            setAlpha(m)
            break
        case 0x05:
            if (key.posYId < 0 || key.posYId >= script_05.count)
                break
            var arms = Logic.laserArms(Logic.unpackMatrices(script_05.get(key.posYId).getXIdKeys), m)
            if (!arms)
                break
            mdLaser_05.append({ isEnable: true, centerKey: m, arrayLeft: arms.left, arrayRight: arms.right,
                                counter: 0 })
            break
        case 0x09:
            mdCircle09.set(loopCircleIndex, { isEnable: true, _x0: key.x0, _y0: key.y0, _r: 0 })
            loopCircleIndex = (loopCircleIndex + 1) % 3
            break
        }
    }

    // The shortest time between two pictures. The keyboard picture changes
    // on a timer event only; ticks that fall due faster than this run
    // together (same pace, same sequence), so the scene is not drawn more
    // often than 25 times a second (drawing the
    // keyboard picture is what costs; see bench/r7colourbench).
    readonly property int framePeriod: 40

    function now() { return clock ? clock.elapsed() : 0 }

    // A type's timer: tickInterval is the pace of its ticks (the interval
    // table); it fires every max(tickInterval, framePeriod) ms and runs the
    // ticks that fell due since it started (at least one, at most 8 after a
    // stall).
    component EffectTimer: Timer {
        property int type: 0
        readonly property int tickInterval: Logic.interval(type, ctrl.speedLV)
        property double startedAt: 0
        property int ticksDone: 0
        repeat: true
        interval: Math.max(tickInterval, ctrl.framePeriod)
        onRunningChanged: if (running) restartPace()
        onTickIntervalChanged: restartPace()
        function restartPace() {
            startedAt = ctrl.now()
            ticksDone = 0
        }
        // Runs the ticks due by now; a timer event runs at least one.
        function runDue(atLeastOne) {
            var due = Math.floor((ctrl.now() - startedAt) / tickInterval)
            var n = Math.min(due - ticksDone, 8)
            if (atLeastOne)
                n = Math.max(1, n)
            if (n <= 0)
                return
            ticksDone = Math.max(ticksDone + n, due)
            // Types whose keys do not step gain nothing from holding.
            if (n === 1 || type === 0x00 || type === 0x01 || type === 0x07) {
                for (var i = 0; i < n; ++i)
                    ctrl.tick(type)
                return
            }
            ctrl.holdTicks(type, n)
        }
        onTriggered: runDue(true)
    }

    EffectTimer { id: _tmr00; type: 0x00 }
    EffectTimer { id: _tmr01; type: 0x01 }
    EffectTimer { id: _tmr02; type: 0x02 }
    EffectTimer { id: _tmr03; type: 0x03 }
    EffectTimer { id: _tmr04; type: 0x04 }
    EffectTimer { id: _tmr05; type: 0x05 }
    EffectTimer { id: _tmr06; type: 0x06 }
    EffectTimer { id: _tmr07; type: 0x07 }
    EffectTimer { id: _tmr08; type: 0x08 }
    EffectTimer { id: _tmr09; type: 0x09 }
    EffectTimer { id: _tmr0A; type: 0x0A }
    EffectTimer { id: _tmr0B; type: 0x0B }
}
