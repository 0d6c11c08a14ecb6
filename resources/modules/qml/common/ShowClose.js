.pragma library

// The open/close logic shared by every sliding or fading part of the scene
// (the settings panel, the drop-downs, the profile context menu, the page
// area). Each part owns two animations, an opening and a closing one; these
// helpers decide what a request does while either of them is running.
// "Finishing" an animation runs its stop and completion handlers at once, as
// if it had ended normally.

// Finishes the animation when it runs; tells whether it did.
function finish(animation) {
    if (!animation.running)
        return false
    animation.complete()
    return true
}

// Open: a running closing is finished and the opening starts afresh; a
// running opening is finished at once. `before` (optional) runs just before
// a fresh opening starts (to make the part visible, for example).
function show(opening, closing, before) {
    if (finish(closing)) {
        show(opening, closing, before)
    } else if (!finish(opening)) {
        if (before)
            before()
        opening.restart()
    }
}

// Close: a running opening is finished and the closing starts afresh; a
// running closing is finished at once.
function close(opening, closing) {
    if (finish(opening)) {
        close(opening, closing)
    } else if (!finish(closing)) {
        closing.restart()
    }
}

// Fade in: a running fade-out is stopped where it is, `before` runs (to
// place and show the part) and the fade-in starts again from its start.
function fadeIn(opening, closing, before) {
    closing.stop()
    if (before)
        before()
    opening.restart()
}

// Fade out: a running fade-in is stopped and the fade-out starts again; it
// always runs to its end.
function fadeOut(opening, closing) {
    opening.stop()
    closing.restart()
}
