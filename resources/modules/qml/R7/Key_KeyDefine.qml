import QtQuick

// One key of the keyboard picture: its cap with the legend, a copy that
// follows the mouse while the key is pressed (dragged onto the KEYBOARD
// box), and the selection frame.
Item {
    id: key
    property int matrix: -1
    property int keyType: 0
    property string name: ""
    property int keyCode_Default: 0
    property int keyCode: 0
    readonly property bool isDefault: keyCode_Default === keyCode
    property url src0: "file:modules/img/skin" + skin_No + "/model_kb/k" + keyType + "-0.png"
    property url src1: "file:modules/img/skin" + skin_No + "/model_kb/k" + keyType + "-1.png"
    readonly property bool isSelect: modelR7.curKeyMatrix === matrix
    // The pointer in page coordinates.
    readonly property int correctionX: modelR7.x + key.x + keyMouse.mouseX
    readonly property int correctionY: modelR7.y + key.y + keyMouse.mouseY
    property alias dragOpacity: dragCopy.opacity
    readonly property bool isPressed: keyMouse.pressed

    width: cap.width
    height: cap.height
    z: keyMouse.pressed ? 1 : 0

    Image {
        id: cap
        source: key.keyType > 0 ? key.src0 : ""
        Text {
            anchors.centerIn: parent
            text: key.name
            font.family: globalSetting_fontFamily
            font.pixelSize: 11
            font.bold: true
            color: key.isDefault ? globalSetting_color_enable : globalSetting_color
        }
    }

    Item {
        id: dragCopy
        objectName: "dragCopy"
        property real pressX: 0
        property real pressY: 0
        visible: keyMouse.pressed
        x: keyMouse.mouseX - pressX
        y: keyMouse.mouseY - pressY
        width: cap.width
        height: cap.height
        Image {
            source: key.keyType > 0 ? key.src0 : ""
        }
        Text {
            anchors.centerIn: parent
            text: key.name
            font.family: globalSetting_fontFamily
            font.pixelSize: 11
            font.bold: true
            color: globalSetting_color_enable
        }
    }

    Image {
        id: frame
        objectName: "selectFrame"
        source: key.keyType > 0 ? key.src1 : ""
        visible: keyMouse.containsMouse || key.isSelect || !key.isDefault
        opacity: (key.isSelect || keyMouse.containsMouse) ? 1.0 : 0.5
    }

    MouseArea {
        id: keyMouse
        anchors.fill: parent
        // A disabled key (position 89) takes no hover either.
        hoverEnabled: key.enabled
        onPressed: (mouse) => {
            dragCopy.pressX = mouse.x
            dragCopy.pressY = mouse.y
            modelR7.keypressed(key)
        }
        onReleased: modelR7.keyreleased()
        // A press that lost its grab (to another window, say) is no drop:
        // the key only goes back.
        onCanceled: modelR7.keycanceled()
        onClicked: modelR7.selectKey(key)
    }
}
