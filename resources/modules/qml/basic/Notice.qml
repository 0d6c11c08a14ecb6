import QtQuick

// A short notice above the bottom bar: it fades in, stays a few seconds
// (or until clicked) and fades out.
Item {
    id: notice
    property alias text: label.text
    // How long the notice stays, in ms.
    property int showTime: 6000

    width: label.width + 24
    height: label.height + 12
    opacity: 0
    visible: opacity > 0

    function show(message) {
        label.text = message
        fadeOut.stop()
        fadeIn.restart()
        tmrShow.restart()
    }

    function hide() {
        tmrShow.stop()
        fadeIn.stop()
        fadeOut.restart()
    }

    Rectangle {
        anchors.fill: parent
        color: "#C0000000"
        border.color: globalSetting_color_enable
        border.width: 1
        radius: 2
    }

    Text {
        id: label
        objectName: "noticeText"
        anchors.centerIn: parent
        font.family: globalSetting_fontFamily
        font.bold: true
        font.pixelSize: globalSetting_size
        color: globalSetting_color
    }

    MouseArea {
        anchors.fill: parent
        onClicked: notice.hide()
    }

    Timer {
        id: tmrShow
        interval: notice.showTime
        onTriggered: notice.hide()
    }

    NumberAnimation {
        id: fadeIn
        target: notice; property: "opacity"; to: 1.0
        duration: animation_speed * 0.5
    }

    NumberAnimation {
        id: fadeOut
        target: notice; property: "opacity"; to: 0.0
        duration: animation_speed * 0.5
    }
}
