.pragma library

// Entry `index` of the scene's string list, or `fallback` (the item's own
// built-in text) when the list has no such entry: a language file may carry
// fewer strings than the scene reads.
function entry(list, index, fallback) {
    var text = list ? list[index] : undefined
    return (text === undefined || text === null) ? fallback : String(text)
}
