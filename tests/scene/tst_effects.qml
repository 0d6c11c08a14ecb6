import QtQuick
import QtTest
import "../../resources/modules/qml/R7"
import "../../resources/modules/qml/R7/EffectLogic.js" as Logic

// The lighting preview's controller and keys on a small layout, ticked by
// hand (the effect timer is stopped after each start):
//
//   row 0  A(m0, centre x 14)  B(m1, 30)  C(m2, 46)
//   row 1  F(m12, 18)          D(m10, 62) E(m11, 78)
//   row 2  G(m20, 30)          alone in the lowest row
//
// Centres x run 14 .. 78, so the rainbow of type 0x0A puts A, B, C, D, E on
// its segment borders (t = 0, 1, 2, 3, 4). Usage codes: A 4, B 5, C 6, D 7,
// E 8, F 9, G 10; 99 has no key.
Item {
    id: holder
    width: 800
    height: 300

    // What the scene's root offers every key.
    property int skin_No: 1
    property string globalSetting_fontFamily: "Arial"

    // Definition order C, A, B, F, D, E, G: swIds 0 .. 6.
    readonly property var hwDef: [7, 32,
        32, 0, 1, "C", 2, 6,
        0, 0, 1, "A", 0, 4,
        16, 0, 1, "B", 1, 5,
        0, 30, 2, "F", 12, 9,
        48, 30, 1, "D", 10, 7,
        64, 30, 1, "E", 11, 8,
        16, 60, 1, "G", 20, 10]

    // For the spotlight (0x0B): its four centre keys in a block around
    // (128, 128), each centre 19.8 px from it, and three keys the ring reaches
    // 150, 300 and 405 px out that also start or lie on the spirals
    // (0 and 115 their first keys, 27 the eleventh of the first).
    readonly property var spotDef: [7, 128,
        100, 100, 1, "K41", 41, 0,
        128, 100, 1, "K42", 42, 0,
        100, 128, 1, "K57", 57, 0,
        128, 128, 1, "K58", 58, 0,
        114, 264, 1, "K0", 0, 0,
        414, 114, 1, "K115", 115, 0,
        114, 519, 1, "K27", 27, 0]

    Component {
        id: fixture
        Item {
            property var def: holder.hwDef
            property alias model: model
            property alias ctrl: ctrl
            property alias table: table
            property alias clock: clock

            // The monotonic clock the preview paces itself by, set by hand.
            QtObject {
                id: clock
                property double t: 0
                function elapsed() { return t }
            }

            QtObject {
                id: table
                property int currentIndex: 1
                property ListModel colorModel: ListModel {
                    ListElement { clrR: 255; clrG: 0; clrB: 0 }
                    ListElement { clrR: 0; clrG: 255; clrB: 0 }
                    ListElement { clrR: 0; clrG: 0; clrB: 255 }
                    ListElement { clrR: 255; clrG: 255; clrB: 0 }
                    ListElement { clrR: 0; clrG: 255; clrB: 255 }
                    ListElement { clrR: 255; clrG: 0; clrB: 255 }
                    ListElement { clrR: 255; clrG: 255; clrB: 255 }
                }
            }
            QtObject {
                id: codes
                function keycodeTomatrix(code) {
                    return ({ 4: 0, 5: 1, 6: 2, 7: 10, 8: 11, 9: 12, 10: 20 })[code]
                }
            }
            Model_Color_R7 {
                id: model
                eftCtrl: ctrl
            }
            Effect_Controler_R7 {
                id: ctrl
                r7: model
                colorLV: table
                keyCodeString: codes
                clock: clock
                brightnessLV: 7
                speedLV: 1
                directLV: 1
            }
            Component.onCompleted: {
                model.initUI(def)
                ctrl.initUI()
            }
        }
    }

    TestCase {
        name: "Effects"
        when: windowShown

        property var f: null

        function init() {
            f = createTemporaryObject(fixture, holder)
            verify(f)
            compare(f.model.keys.length, 7)
        }

        function key(name) {
            var keys = f.model.keys
            for (var i = 0; i < keys.length; ++i)
                if (keys[i].name === name)
                    return keys[i]
            return null
        }

        // [r, g, b, a] of a key's legend, 0 .. 255.
        function rgba(name) {
            var c = key(name).color
            return [Math.round(c.r * 255), Math.round(c.g * 255), Math.round(c.b * 255), Math.round(c.a * 255)]
        }

        // Starts a type as the page does. Its timer runs, but a test function
        // never returns to the event loop and the clock stands still, so only
        // the test ticks.
        function start(type) {
            f.ctrl.effectIndex = type
            f.ctrl.play(type)
        }

        function ticks(type, n) {
            for (var i = 0; i < n; ++i)
                f.ctrl.tick(Logic.routineType(type))
        }

        function press(code) {
            f.ctrl.detectKeyboard(true, code)
        }

        function test_layoutScripts() {
            var m = f.model
            compare(m.getKey.length, 32)
            compare(m.getKey[5].swId, -1)
            compare(m.getKey[5].matrix, -1)
            compare(m.getKey[12].name, "F")
            compare(key("C").swId, 0)
            // Centre y << 8 | swId, by centre then swId.
            compare(m.keysPosY, [14 << 8 | 0, 14 << 8 | 1, 14 << 8 | 2, 44 << 8 | 3, 44 << 8 | 4, 44 << 8 | 5,
                                 74 << 8 | 6])
            compare(m.keysPosX[0], 14 << 8 | 1)
            compare(m.keysPosX[6], 78 << 8 | 5)
            // Serpentine: row 0 left to right, row 1 right to left, row 2.
            compare(f.ctrl.script_02, [0, 1, 2, -1, 11, 10, 12, -1, 20, -1])
            compare(f.ctrl.script_05.count, 3)
            compare(f.ctrl.script_05.get(0).getXIdKeys, "002001000")
            compare(f.ctrl.script_05.get(1).getXIdKeys, "011010012")
            compare(f.ctrl.script_05.get(2).getXIdKeys, "020")
            compare([key("A").posYId, key("F").posYId, key("G").posYId], [0, 1, 2])
            compare([f.ctrl.x0, f.ctrl.xEnd], [14, 78])
        }

        function test_bubbleSorting() {
            compare(Logic.bubbleSorting([5, 3, 9, 3, 1, 7]), [1, 3, 3, 5, 7, 9])
            compare(Logic.bubbleSorting([]), [])
        }

        function test_wavePictures_data() {
            return [
                // script_0A: A..E on the borders t = 0, 1, 2, 3, 4.
                { tag: "0A A t=0", which: "0A", m: 0, rgb: [255, 0, 0] },
                { tag: "0A B t=1", which: "0A", m: 1, rgb: [0, 255, 0] },
                { tag: "0A C t=2", which: "0A", m: 2, rgb: [0, 0, 255] },
                { tag: "0A D t=3", which: "0A", m: 10, rgb: [0, 255, 0] },
                { tag: "0A E t=4", which: "0A", m: 11, rgb: [255, 0, 0] },
                { tag: "06 B t=0.75", which: "06", m: 1, rgb: [63, 191, 0] },
                { tag: "06 C t=1.5", which: "06", m: 2, rgb: [0, 127, 127] },
                { tag: "06 D t=2.25", which: "06", m: 10, rgb: [63, 0, 191] },
                { tag: "06 E t=3", which: "06", m: 11, rgb: [255, 0, 0] },
                { tag: "06 F t=0.1875", which: "06", m: 12, rgb: [207, 47, 0] }
            ]
        }

        function test_wavePictures(data) {
            var pic = data.which === "06" ? f.ctrl.script_06 : f.ctrl.script_0A
            compare(pic.length, 3 * 32)
            compare([pic[3 * data.m], pic[3 * data.m + 1], pic[3 * data.m + 2]], data.rgb)
        }

        // Colour table: 0 red, 1 green (chosen), 2 blue, 3 yellow; full
        // brightness (alpha 255, press alpha 255); direction right.
        function test_typeTable_data() {
            return [
                { tag: "00 static", type: 0x00, n: 3, keys: { A: [0, 255, 0, 255], G: [0, 255, 0, 255] } },
                { tag: "01 breathing rising", type: 0x01, n: 25, keys: { A: [0, 255, 0, 125] } },
                { tag: "01 breathing falling", type: 0x01, n: 60, keys: { A: [0, 255, 0, 210] } },
                { tag: "02 wave head", type: 0x02, n: 1, keys: { A: [0, 255, 0, 255], B: [255, 255, 255, 0] } },
                { tag: "02 wave fades behind", type: 0x02, n: 4,
                  keys: { E: [0, 255, 0, 255], C: [0, 255, 0, 242], B: [0, 255, 0, 229], A: [0, 255, 0, 216] } },
                { tag: "03 pressed then faded", type: 0x03, n: 1, press: [4], keys: { A: [0, 255, 0, 246], B: [255, 255, 255, 0] } },
                { tag: "04 marquee start", type: 0x04, n: 1, keys: { C: [255, 0, 0, 255], A: [0, 255, 0, 255] } },
                { tag: "04 marquee blend", type: 0x04, n: 2, keys: { C: [204, 51, 0, 255], A: [0, 204, 51, 255] } },
                { tag: "05 laser second step", type: 0x05, n: 2, press: [5],
                  keys: { A: [0, 255, 0, 255], B: [0, 255, 0, 255], C: [0, 255, 0, 255], E: [255, 255, 255, 0] } },
                { tag: "05 laser ends", type: 0x05, n: 3, press: [5], keys: { A: [0, 255, 0, 0], B: [0, 255, 0, 0] } },
                { tag: "06 rainbow start", type: 0x06, n: 0, keys: { A: [255, 0, 0, 255], C: [0, 127, 127, 255] } },
                { tag: "06 hue step right", type: 0x06, n: 1, keys: { A: [239, 0, 16, 255] } },
                { tag: "06 hue step left", type: 0x06, n: 1, dir: 2, keys: { A: [239, 16, 0, 255] } },
                { tag: "0A hue step right", type: 0x0A, n: 1, keys: { B: [16, 239, 0, 255], C: [0, 16, 239, 255] } },
                { tag: "07 neon start", type: 0x07, n: 0, keys: { A: [255, 0, 0, 255] } },
                { tag: "07 neon third", type: 0x07, n: 85, keys: { G: [0, 0, 255, 255] } },
                { tag: "09 ring at its centre", type: 0x09, n: 1, press: [8], keys: { E: [0, 255, 0, 255], D: [255, 255, 255, 0] } },
                { tag: "09 ring reaches D", type: 0x09, n: 3, press: [8], keys: { D: [0, 255, 0, 255], E: [0, 255, 0, 229] } },
                { tag: "0B spirals", type: 0x0B, n: 2, keys: { A: [0, 255, 0, 219], B: [0, 255, 0, 255] } },
                { tag: "33 picture", type: 0x34, n: 1, keys: { B: [10, 20, 30, 255], A: [0, 0, 0, 255] } },
                { tag: "other type", type: 0x20, n: 1, keys: { A: [0, 0, 0, 0] } }
            ]
        }

        function test_typeTable(data) {
            if (data.dir)
                f.ctrl.directLV = data.dir
            var pic = []
            for (var i = 0; i < 512; ++i)
                pic.push(0)
            pic[4 * 1] = 0x20; pic[4 * 1 + 1] = 10; pic[4 * 1 + 2] = 20; pic[4 * 1 + 3] = 30
            f.ctrl.pic_02 = pic
            start(data.type)
            for (var p in data.press || [])
                press(data.press[p])
            ticks(data.type, data.n)
            for (var name in data.keys)
                compare(rgba(name), data.keys[name], name)
        }

        function test_loopWaveOneColourPerRow() {
            f.table.currentIndex = 7
            verify(f.ctrl.isSurround)
            start(0x02)
            ticks(0x02, 7)
            compare(rgba("A").slice(0, 3), [255, 0, 0])
            compare(rgba("C").slice(0, 3), [255, 0, 0])
            compare(rgba("E").slice(0, 3), [0, 255, 0])
            compare(rgba("F").slice(0, 3), [0, 255, 0])
            compare(rgba("G").slice(0, 3), [0, 0, 255])
            // The row end after G: the next colour, back at the path's start.
            compare(f.ctrl.loopIndex, 3)
            compare(f.ctrl.count, 0)
        }

        function test_loopRingOneColourPerLitKey() {
            f.table.currentIndex = 7
            start(0x09)
            press(8)
            ticks(0x09, 1)
            compare(rgba("E").slice(0, 3), [255, 0, 0])
            ticks(0x09, 2)
            // E was lit twice (radius 0 and 15), then D: entries 0, 1, 2.
            compare(rgba("E").slice(0, 3), [0, 255, 0])
            compare(rgba("D").slice(0, 3), [0, 0, 255])
            compare(f.ctrl.loopIndex, 3)
        }

        function test_loopStaticAndPress() {
            f.table.currentIndex = 7
            start(0x00)
            ticks(0x00, 3)
            compare(rgba("A"), [255, 255, 0, 255])
            start(0x03)
            press(4)
            press(5)
            compare(rgba("A").slice(0, 3), [255, 0, 0])
            compare(rgba("B").slice(0, 3), [0, 255, 0])
            compare(f.ctrl.loopIndex, 2)
        }

        function test_fourthRingRestartsTheOldest() {
            start(0x09)
            press(4)
            press(5)
            ticks(0x09, 2)
            press(6)
            press(8)
            var rings = f.ctrl.mdCircle09
            compare([rings.get(0)._x0, rings.get(0)._y0, rings.get(0)._r], [78, 44, 0])
            compare([rings.get(1)._x0, rings.get(1)._r], [30, 30])
            compare([rings.get(2)._x0, rings.get(2)._r], [46, 0])
            verify(rings.get(0).isEnable && rings.get(1).isEnable && rings.get(2).isEnable)
            compare(f.ctrl.loopCircleIndex, 1)
            // A ring past 700 ends.
            ticks(0x09, 48)
            verify(!rings.get(1).isEnable)
            compare(rings.get(1)._r, 0)
        }

        function test_firstLaserToFinishEndsThemAll() {
            start(0x05)
            press(5)
            ticks(0x05, 1)
            press(8)
            compare(f.ctrl.mdLaser_05.count, 2)
            ticks(0x05, 1)
            compare(rgba("E")[3], 255)
            ticks(0x05, 1)
            // B's laser reached both ends of row 0: every laser is gone, and
            // E, lit only by the other laser, stays lit.
            compare(f.ctrl.mdLaser_05.count, 0)
            compare(rgba("B")[3], 0)
            compare(rgba("E")[3], 255)
            compare(rgba("D")[3], 0)
        }

        function test_oneKeyRowStartsALaser() {
            start(0x05)
            press(10)
            compare(f.ctrl.mdLaser_05.count, 1)
            compare(f.ctrl.mdLaser_05.get(0).arrayLeft, "020")
            ticks(0x05, 1)
            compare(rgba("G")[3], 255)
            ticks(0x05, 1)
            compare(rgba("G")[3], 0)
            compare(f.ctrl.mdLaser_05.count, 0)
        }

        function test_keyWithoutMatrixPositionIsIgnored() {
            for (var t of [0x03, 0x05, 0x09]) {
                start(t)
                press(99)
                f.ctrl.detectKeyboard(false, 4)
                compare(f.ctrl.mdLaser_05.count, 0)
                compare(f.ctrl.loopCircleIndex, 0)
                for (var k of f.model.keys)
                    compare(k._Alpha, 0, k.name)
            }
        }

        function test_brightnessZeroIsTransparent() {
            f.ctrl.brightnessLV = 0
            f.ctrl.pic_01 = [0x10, 255, 255, 255]
            for (var t of [0x00, 0x01, 0x02, 0x03, 0x04, 0x05, 0x06, 0x07, 0x08, 0x09, 0x0A, 0x0B, 0x33]) {
                start(t)
                press(4)
                press(5)
                ticks(t, 3)
                for (var k of f.model.keys)
                    compare(Math.round(k.color.a * 255), 0, "type " + t + " key " + k.name)
            }
        }

        function test_randomKeysLight() {
            start(0x08)
            ticks(0x08, 1)
            var lit = f.model.keys.filter(function(k) { return k._Alpha === 255 })
            compare(lit.length, 1)
            compare(rgba(lit[0].name), [0, 255, 0, 255])
            ticks(0x08, 1)
            // The first one fades by round(255 / 60).
            verify(lit[0]._Alpha === 251 || lit[0]._Alpha === 255)
        }

        function test_speedLevelZero() {
            // Stored data can give level 0: it runs at the fastest level's
            // pace instead of on every pass of the event loop.
            f.ctrl.speedLV = 0
            f.ctrl.effectIndex = 0x07
            f.ctrl.play(0x07)
            compare(f.ctrl.curTimer.tickInterval, 15)
            verify(f.ctrl.curTimer.running)
            tryVerify(function() { return f.ctrl.count > 3 }, 2000)
            f.ctrl.play(-1)
            compare(f.ctrl.stepType, 0)
            compare(f.ctrl.curTimer.tickInterval, 600)
            compare(f.ctrl.curTimer.interval, 600)
        }

        function test_fastTicksRunTogether() {
            // 0x06 at level 1: a tick every 7 ms, but a picture every 40 ms
            // with the ticks that fell due since the start on the monotonic
            // clock (at most 8).
            f.clock.t = 1000
            f.ctrl.effectIndex = 0x06
            f.ctrl.play(0x06)
            var timer = f.ctrl.curTimer
            compare(timer.tickInterval, 7)
            compare(timer.interval, 40)
            var steps = 0
            f.ctrl.tmrTrigged.connect(function() { ++steps })
            f.clock.t = 1037
            timer.triggered()
            compare(steps, 5)
            compare(timer.ticksDone, 5)
            // The colours held during the batch are the stepped ones after it:
            // A (255, 0, 0) five hue steps to the right.
            verify(!f.ctrl.holdColours)
            compare(rgba("A"), [175, 0, 80, 255])
            // After a stall: 8 ticks, the rest is dropped.
            f.clock.t = 1703
            timer.triggered()
            compare(steps, 13)
            compare(timer.ticksDone, 100)
            // A timer event with nothing due yet still steps once.
            timer.triggered()
            compare(steps, 14)
            compare(timer.ticksDone, 101)
            // A slow type ticks once per event, as its table says.
            f.ctrl.play(0x00)
            compare(f.ctrl.curTimer.interval, 600)
        }

        // Keys typed while the preview is stopped (the page hidden: the static
        // timer runs; the window minimized: no timer) start nothing, and are
        // not kept to be played back later.
        function test_reactiveInputOnlyWhileThePreviewRuns_data() {
            return [
                { tag: "05 lasers", type: 0x05 },
                { tag: "09 rings", type: 0x09 },
                { tag: "03 pressed keys", type: 0x03 }
            ]
        }

        function test_reactiveInputOnlyWhileThePreviewRuns(data) {
            var ctrl = f.ctrl
            function nothingStarted(when) {
                compare(ctrl.mdLaser_05.count, 0, when)
                for (var i = 0; i < ctrl.mdCircle09.count; ++i)
                    verify(!ctrl.mdCircle09.get(i).isEnable, when)
                compare(ctrl.loopCircleIndex, 0, when)
                for (var k of f.model.keys)
                    compare(k._Alpha, 0, when + " " + k.name)
            }
            start(data.type)
            ctrl.play(-1)
            for (var code of [4, 5, 6, 7, 8, 9, 10, 4, 5])
                press(code)
            nothingStarted("page hidden")
            ctrl.play(data.type)
            ctrl.curTimer.stop()
            for (code of [4, 5, 6, 7, 8, 9, 10])
                press(code)
            nothingStarted("window minimized")
            ctrl.play(data.type)
            press(5)
            ticks(data.type, 1)
            verify(rgba("B")[3] > 0)
        }

        // A press between two timer events comes after the ticks already due
        // by then, not before them. Here B's laser ends two ticks after E is
        // pressed and so ends E's laser before it lights anything.
        function test_pressComesAfterTheTicksDue() {
            f.clock.t = 0
            start(0x05)
            var timer = f.ctrl.curTimer
            compare(timer.tickInterval, 10)
            press(5)
            f.clock.t = 25
            press(8)
            compare(rgba("C")[3], 255)
            f.clock.t = 40
            timer.triggered()
            compare(timer.ticksDone, 4)
            compare(f.ctrl.mdLaser_05.count, 0)
            for (var name of ["A", "B", "C", "D", "E", "F", "G"])
                compare(rgba(name)[3], 0, name)
        }

        // The spotlight over two whole cycles: the spirals run into the four
        // centre keys, the ring grows from their middle by 15 px a tick,
        // lights the keys it passes, drops to radius 0 at tick 44 and starts
        // again with the next cycle.
        function test_spotlightCycle() {
            var s = createTemporaryObject(fixture, holder, { def: holder.spotDef })
            verify(s)
            compare(s.model.keys.length, 7)
            compare(s.model.keys[0].width, 28)
            s.ctrl.effectIndex = 0x0B
            s.ctrl.play(0x0B)
            var ring = s.ctrl.mdCircle0B
            compare([ring.get(0).isEnable, ring.get(0)._x0, ring.get(0)._y0, ring.get(0)._r], [true, 128, 128, 0])
            var litAt = { 0: "K0 K115", 10: "K27", 15: "K42 K57", 16: "K41 K58", 19: "K41 K42 K57 K58",
                          27: "K0", 28: "K0", 37: "K115", 38: "K115", 44: "K27" }
            for (var t = 0; t < 90; ++t) {
                var c = t % 45
                compare(s.ctrl.count, c)
                s.ctrl.tick(0x0B)
                var lit = s.model.keys.filter(function(k) { return Math.round(k.color.a * 255) === 255 })
                                      .map(function(k) { return k.name }).sort().join(" ")
                compare(lit, litAt[c] || "", "tick " + t)
                var r = c < 17 || c === 44 ? 0 : 15 * (c - 16)
                compare(ring.get(0)._r, r, "radius after tick " + t)
                verify(ring.get(0).isEnable)
            }
        }

        // The raindrops pick any key, the last one included, and never one
        // past the list.
        function test_randomPickCoversEveryKey() {
            compare([[0, 7], [0.5, 7], [0.99999, 7], [1, 7], [0.7, 1]].map(function(a) {
                return Logic.pickIndex(a[0], a[1]) }), [0, 3, 6, 6, 0])
            start(0x08)
            var seen = {}
            for (var i = 0; i < 400; ++i) {
                ticks(0x08, 1)
                var lit = f.model.keys.filter(function(k) { return k._Alpha === 255 })
                compare(lit.length, 1)
                seen[lit[0].name] = true
            }
            compare(Object.keys(seen).sort(), ["A", "B", "C", "D", "E", "F", "G"])
        }

        function test_intervals() {
            compare(Logic.interval(0x00, 1), 600)
            compare(Logic.interval(0x0A, 7), 70)
            compare(Logic.interval(-1, 2), 900)
            compare(Logic.interval(0x35, 3), 1200)
            compare(Logic.interval(0x08, 0), 30)
            compare([1, 2, 3, 4, 5, 6, 7].map(Logic.fullAlpha), [75, 105, 135, 165, 195, 225, 255])
            compare([0, 1, 2, 3, 4, 5, 6, 7].map(Logic.pressAlpha), [0, 36, 73, 109, 146, 182, 219, 255])
        }
    }
}
