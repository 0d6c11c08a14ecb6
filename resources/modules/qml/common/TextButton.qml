import QtQuick

// A button that is a word: its text in the scene's font over a dark strip,
// in the hover colour while the pointer is on it; dimmed while disabled. A
// click asks for the click sound, then reports.
Rectangle {
    id: button
    property string text: ""
    signal clicked

    width: Math.max(label.implicitWidth + 16, 40)
    height: 21
    color: "#80000000"
    border.width: 1
    border.color: mouseArea.containsMouse && enabled ? globalSetting_color : "#40ffffff"
    opacity: (!enabled || mouseArea.pressed) ? 0.2 : 1.0

    Text {
        id: label
        anchors.centerIn: parent
        text: button.text
        font.family: globalSetting_fontFamily
        font.bold: true
        font.pixelSize: globalSetting_size
        color: mouseArea.containsMouse ? globalSetting_color : globalSetting_color_enable
    }

    MouseArea {
        id: mouseArea
        anchors.fill: parent
        hoverEnabled: true
        onClicked: {
            ui_View.playMedia_Index(0x04)
            button.clicked()
        }
    }
}
