.pragma library

// The arithmetic of the lighting preview, free of items: timer intervals,
// alphas, the neon and rainbow colours, the per-key steps and the scripts
// built once from the keyboard layout. The controller and its keys call these;
// the tests call them on small layouts.

// Timer interval in ms per effect type at speed levels 1..7. Level 0 (only
// from stored data) runs as fast as level 1: a timer firing on every pass of
// the event loop would hold a whole core for a preview.
var intervals = {
    0x00: [600, 900, 1200, 1500, 1800, 2100, 2400],
    0x01: [16, 48, 64, 96, 112, 144, 160],
    0x02: [10, 15, 20, 25, 30, 35, 40],
    0x03: [22, 66, 88, 132, 154, 198, 220],
    0x04: [15, 30, 45, 60, 75, 90, 105],
    0x05: [10, 20, 25, 35, 40, 50, 55],
    0x06: [7, 21, 28, 42, 49, 63, 70],
    0x07: [15, 20, 25, 30, 35, 40, 45],
    0x08: [30, 40, 50, 60, 70, 80, 90],
    0x09: [10, 20, 25, 35, 40, 50, 55],
    0x0A: [7, 21, 28, 42, 49, 63, 70],
    0x0B: [10, 15, 20, 25, 30, 35, 40]
}

// The timer (and routine) type that plays `index`: its own for 0x01..0x0B,
// the static one for everything else (0x00, -1, 0x0C, the user pictures).
function routineType(index) {
    return (index >= 0x01 && index <= 0x0B) ? index : 0x00
}

function interval(type, level) {
    var table = intervals[routineType(type)]
    return table[Math.max(1, Math.min(level, 7)) - 1]
}

// Full alpha of a brightness level: 0, then 75, 105, .. 255.
function fullAlpha(level) {
    return level <= 0 ? 0 : 45 + Math.round(210 * Math.min(level, 7) / 7)
}

// Alpha of a pressed key: 0, 36, 73, .. 255.
function pressAlpha(level) {
    return Math.round(255 * Math.max(0, Math.min(level, 7)) / 7)
}

// Alpha of the breathing effect at tick n (0..101).
function breathAlpha(n, level) {
    return (n < 51 ? n : 102 - n) * 5 * level / 7
}

function neonColor(n) {
    if (n < 85)
        return [3 * (85 - n), 0, 3 * n]
    if (n < 170)
        return [0, 3 * (n - 85), 3 * (170 - n)]
    return [3 * (n - 170), 3 * (255 - n), 0]
}

// The index that a random number r (0 <= r < 1) picks from count entries:
// every entry, the last one included, and never one past the end.
function pickIndex(r, count) {
    return Math.max(0, Math.min(Math.floor(r * count), count - 1))
}

function fade(alpha, n) {
    return alpha === 0 ? 0 : Math.max(alpha - n, 0)
}

function padLeft(str, length) {
    str = String(str)
    while (str.length < length)
        str = "0" + str
    return str
}

// Matrix positions as one string of 3-digit groups, and back.
function packMatrices(list) {
    var s = ""
    for (var i = 0; i < list.length; ++i)
        s += padLeft(list[i], 3)
    return s
}

function unpackMatrices(str) {
    var out = []
    str = String(str || "")
    for (var i = 0; i + 3 <= str.length; i += 3)
        out.push(parseInt(str.substr(i, 3), 10))
    return out
}

// Insertion sort: each element goes right after the last element of the
// result that is smaller than it, or to the front.
function bubbleSorting(srcArr) {
    var out = []
    for (var i = 0; i < srcArr.length; ++i) {
        var v = srcArr[i]
        var at = 0
        for (var j = out.length - 1; j >= 0; --j) {
            if (out[j] < v) {
                at = j + 1
                break
            }
        }
        out.splice(at, 0, v)
    }
    return out
}

// Rows of keys and the serpentine path. keysPosY: the sorted centre-y
// numbers ((cy << 8) | swId); keys[swId]: {x, height, matrix}.
// Returns { script02: [...], rows: [[matrix, ..] right to left], posYId: {swId: row} }.
function buildRows(keysPosY, keys) {
    var script02 = []
    var rows = []
    var posYId = {}
    var current = []
    var prevY = 0
    var prevH = 0

    function close() {
        if (current.length === 0)
            return
        var n = rows.length
        var ordered = current.slice().sort(function(a, b) {
            var ka = keys[a].x * 256 + a, kb = keys[b].x * 256 + b
            return n % 2 === 0 ? ka - kb : kb - ka
        })
        for (var i = 0; i < ordered.length; ++i) {
            script02.push(keys[ordered[i]].matrix)
            posYId[ordered[i]] = n
        }
        script02.push(-1)
        var desc = current.slice().sort(function(a, b) {
            return (keys[b].x * 256 + b) - (keys[a].x * 256 + a)
        })
        rows.push(desc.map(function(sw) { return keys[sw].matrix }))
        current = []
    }

    for (var i = 0; i < keysPosY.length; ++i) {
        var cy = keysPosY[i] >> 8
        var sw = keysPosY[i] & 0xFF
        if (i > 0 && cy > prevY + prevH / 2)
            close()
        current.push(sw)
        prevY = cy
        prevH = keys[sw].height
    }
    close()
    return { script02: script02, rows: rows, posYId: posYId }
}

// A wave picture: three numbers per matrix position (size 3 * M), from the
// sorted centre-x numbers; segments = 3 (type 0x06) or 4 (type 0x0A).
function wavePicture(keysPosX, keys, segments, matrixCount) {
    var pic = []
    for (var i = 0; i < 3 * matrixCount; ++i)
        pic.push(0)
    if (keysPosX.length === 0)
        return { picture: pic, x0: 0, xEnd: 0 }
    var x0 = keysPosX[0] >> 8
    var xEnd = keysPosX[keysPosX.length - 1] >> 8
    var range = xEnd - x0
    for (var k = 0; k < keysPosX.length; ++k) {
        var x = keysPosX[k] >> 8
        var m = keys[keysPosX[k] & 0xFF].matrix
        if (m < 0 || m >= matrixCount)
            continue
        // One column of keys: all of it at the start of the rainbow.
        var t = range > 0 ? segments * (x - x0) / range : 0
        var rgb = waveColor(t, segments)
        pic[3 * m] = rgb[0]
        pic[3 * m + 1] = rgb[1]
        pic[3 * m + 2] = rgb[2]
    }
    return { picture: pic, x0: x0, xEnd: xEnd }
}

function waveColor(t, segments) {
    if (t <= 1)
        return [Math.floor(255 * (1 - t)), Math.floor(255 * t), 0]
    if (t <= 2)
        return [0, Math.floor(255 * (2 - t)), Math.floor(255 * (t - 1))]
    if (t <= 3) {
        if (segments === 3)
            return [Math.floor(255 * (t - 2)), 0, Math.floor(255 * (3 - t))]
        return [0, Math.floor(255 * (t - 2)), Math.floor(255 * (3 - t))]
    }
    return [Math.floor(255 * (t - 3)), Math.floor(255 * (4 - t)), 0]
}

// A laser from key m of a row (matrix positions as in script_05, right to
// left; p the place of m): the left list runs from p down to the row's start,
// the right list from p to its end, m first in both, as 3-digit groups; null
// when m is not in the row.
function laserArms(row, m) {
    var p = row.indexOf(m)
    if (p < 0)
        return null
    return { left: packMatrices(row.slice(0, p + 1).reverse()), right: packMatrices(row.slice(p)) }
}
