import QtQuick

// A page's background picture. It is decoded the first time the page shows,
// before that frame is drawn: a page that is never opened costs no picture
// memory, and the start does not wait for pictures nobody sees yet.
Image {
    property url picture
    property bool shownOnce: false

    source: shownOnce ? picture : ""
    onVisibleChanged: if (visible) shownOnce = true
    Component.onCompleted: if (visible) shownOnce = true
}
