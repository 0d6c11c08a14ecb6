import QtQuick
import "../common/Strings.js" as Strings

// The keyboard as the last device check found it: connected (with its
// firmware version), not connected, or there but not accessible to this
// user; then a link leads to the notice on how to get access.
Item {
    id: kbState
    // 0 not connected, 1 connected, 2 there but not accessible.
    readonly property int keyboardState: ui_View.keyboardState
    readonly property string firmwareVersion: ui_View.firmwareVersion

    width: helpText.visible ? helpText.x + helpText.width : label.x + label.width
    height: Math.max(icon.height, label.height)

    function labelText() {
        if (keyboardState === 1) {
            var text = Strings.entry(globalSetting_stringList, 115, "KEYBOARD CONNECTED")
            if (firmwareVersion !== "")
                text += "   " + Strings.entry(globalSetting_stringList, 116, "FIRMWARE") + " " + firmwareVersion
            return text
        }
        if (keyboardState === 2)
            return Strings.entry(globalSetting_stringList, 118, "KEYBOARD NOT ACCESSIBLE")
        return Strings.entry(globalSetting_stringList, 117, "NO KEYBOARD CONNECTED")
    }

    Image {
        id: icon
        objectName: "kbStateIcon"
        anchors.verticalCenter: parent.verticalCenter
        source: kbState.keyboardState === 1 ? sourceKbState1
              : kbState.keyboardState === 2 ? sourceKbState2 : sourceKbState0
    }

    Text {
        id: label
        objectName: "kbStateText"
        anchors.left: icon.right
        anchors.leftMargin: 6
        anchors.verticalCenter: parent.verticalCenter
        text: kbState.labelText()
        font.family: globalSetting_fontFamily
        font.bold: true
        font.pixelSize: globalSetting_size
        color: kbState.keyboardState === 1 ? globalSetting_color_enable : globalSetting_color
    }

    Text {
        id: helpText
        objectName: "kbStateHelp"
        anchors.left: label.right
        anchors.leftMargin: 8
        anchors.verticalCenter: parent.verticalCenter
        visible: kbState.keyboardState === 2
        text: "【 " + Strings.entry(globalSetting_stringList, 119, "HOW TO GET ACCESS") + " 】"
        font.family: globalSetting_fontFamily
        font.bold: true
        font.pixelSize: globalSetting_size
        font.underline: helpMouse.containsMouse
        color: helpMouse.containsMouse ? globalSetting_color : globalSetting_color_enable
        MouseArea {
            id: helpMouse
            anchors.fill: parent
            hoverEnabled: true
            cursorShape: Qt.PointingHandCursor
            onClicked: ui_Ctl.showAccessNotice()
        }
    }
}
