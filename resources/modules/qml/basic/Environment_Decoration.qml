import QtQuick

// The two ornaments beside the logo.
Item {
    width: 1000
    height: 600

    Image {
        asynchronous: imagesInBackground
        source: sourceDecoration1
        x: 78 - width / 2
        y: 93 - height / 2
    }

    Image {
        asynchronous: imagesInBackground
        source: sourceDecoration2
        x: 923 - width / 2
        y: 93 - height / 2
    }
}
