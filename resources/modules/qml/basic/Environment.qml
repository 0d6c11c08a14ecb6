import QtQuick

// The background: the skin's picture (or the user's own) under the frame.
Item {
    width: 1000
    height: 600

    Image {
        asynchronous: imagesInBackground
        anchors.fill: parent
        fillMode: Image.Stretch
        source: isCustomBackground ? sourceCustomBackground : sourceBackground
    }

    Image {
        asynchronous: imagesInBackground
        x: 0
        y: 0
        source: sourceFrameBackground
    }
}
