.pragma library

// The keyboard's second light in two bytes (the last two of the LED type):
//   bl0: bits 0-4 mode, bits 5-7 brightness (0..7)
//   bl1: bits 0-2 speed (1 fastest .. 7 slowest, 0 for a speed slider at 0),
//        bits 3-5 colour (0..6 a table entry, 7 loop through all seven),
//        bit 6 direction (0 right, 1 left); bit 7 is always written as 0.
// The page's controls hold the slider and wheel positions, so the speed and
// the direction are converted on the way in and out.

function toInt(v) {
    var n = parseInt(v, 10)
    return isNaN(n) ? 0 : n
}

// Controls from the two bytes: { mode, brightness, speed (slider),
// colour, direction (wheel index 1 right, 2 left) }.
function unpack(bl0, bl1) {
    var b0 = toInt(bl0)
    var b1 = toInt(bl1)
    return {
        mode: b0 & 0x1F,
        brightness: (b0 >> 5) & 0x07,
        speed: (8 - (b1 & 0x07)) % 8,
        colour: (b1 >> 3) & 0x07,
        direction: ((b1 >> 6) & 0x01) + 1
    }
}

// The two bytes from the controls (same fields as unpack gives).
function pack(c) {
    var speed = 8 - c.speed
    // Right (1) or left (2) only: bit 7 never comes from the wheel.
    var direction = c.direction === 2 ? 1 : 0
    var bl0 = (c.mode & 0x1F) | ((c.brightness << 5) & 0xE0)
    var bl1 = (speed & 0x07) | ((c.colour << 3) & 0x38) | (direction << 6)
    return [bl0, bl1]
}
