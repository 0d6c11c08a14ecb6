import QtQuick

// A key of the colour page's keyboard picture: the cap image with the legend
// in the key's lighting colour and the selection frame, shown while the key
// lies inside the painting area's selection rectangle. (The faint white copy
// of every legend lies over all keys in one layer of Model_Color_R7.)
Item {
    id: key
    // The working colour and opacity, written by the preview.
    property int _R: 255
    property int _G: 255
    property int _B: 255
    property int _Alpha: 255
    property alias color: legend.color
    property int swId: -1
    property int matrix: -1
    property int keyType: 0
    property string name: ""
    property url src0: keyType > 0 ? "file:modules/img/skin" + skin_No + "/model_kb/k" + keyType + "-0.png" : ""
    property url src1: keyType > 0 ? "file:modules/img/skin" + skin_No + "/model_kb/k" + keyType + "-1.png" : ""
    property bool isSelect: false
    // The keyboard picture (its position and its selection rectangle) and
    // the preview controller the colour binds to.
    property Item model: null
    property var ctrl: null
    readonly property int coX: (model ? model.x : 0) + x
    readonly property int coY: (model ? model.y : 0) + y

    width: cap.width
    height: cap.height

    // Whether the key's box and the rectangle, edges included, meet.
    function touches(rx, ry, rw, rh) {
        return coX <= rx + rw && coX + width >= rx && coY <= ry + rh && coY + height >= ry
    }

    Image {
        id: cap
        source: key.src0
    }

    Text {
        id: legend
        anchors.centerIn: cap
        text: key.name
        font.family: globalSetting_fontFamily
        font.pixelSize: 11
        font.bold: true
        color: Qt.rgba(key._R / 255, key._G / 255, key._B / 255, key._Alpha / 255)
    }


    Image {
        source: key.src1
        visible: {
            var area = key.model ? key.model.selectArea : null
            return area !== null && area.visible && key.touches(area.x, area.y, area.width, area.height)
        }
    }
}
