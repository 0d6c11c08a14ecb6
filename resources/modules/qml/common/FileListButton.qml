import QtQuick
import "ShowClose.js" as ShowClose
import "Strings.js" as Strings

// A drop-down whose drop area holds a FileList; the page refills mdItems on
// requestToUpdateList, which comes before the list opens.
Rectangle {
    id: fileButton
    property ListModel mdItems: ListModel {}
    property bool isSelect: false
    // 0 rolled up, 1 rolled down (see DropdownList).
    property real openness: 0
    signal listElementClicked(int index)
    signal requestToUpdateList
    signal listOpened
    signal listClosed

    color: "#FF000000"
    // An open (or moving) list lies above its neighbours.
    z: dropArea.visible ? 1 : 0
    width: header.width
    height: header.height

    function setCurIndex(index) {
        innerList.lvItems.currentIndex = index
    }

    function getCurIndex() {
        return innerList.lvItems.currentIndex
    }

    function showList() {
        ShowClose.show(pa_Y, paBack_Y)
    }

    function closeList() {
        ShowClose.close(pa_Y, paBack_Y)
    }

    Image {
        id: header
        source: sourceSlider

        Text {
            id: headerText
            objectName: "headerText"
            anchors.left: parent.left
            anchors.leftMargin: 10
            anchors.verticalCenter: parent.verticalCenter
            // The current row's own text, which follows every change of it.
            text: {
                var lv = innerList.lvItems
                if (lv.currentIndex >= 0 && lv.currentIndex < lv.count && lv.currentItem)
                    return lv.currentItem.rowText
                return "【 " + Strings.entry(globalSetting_stringList, 1, "OPTIONS") + " 】"
            }
            font.family: globalSetting_fontFamily
            font.bold: true
            font.pixelSize: globalSetting_size
            color: headerMouse.containsMouse ? globalSetting_color : globalSetting_color_enable
        }

        Text {
            anchors.right: parent.right
            anchors.rightMargin: 10
            anchors.verticalCenter: parent.verticalCenter
            text: "▼"
            font.family: "Arial"
            font.bold: true
            font.pixelSize: globalSetting_size
            color: headerMouse.containsMouse ? globalSetting_color : globalSetting_color_enable
        }

        MouseArea {
            id: headerMouse
            anchors.fill: parent
            hoverEnabled: true
            onClicked: {
                if (fileButton.isSelect) {
                    fileButton.closeList()
                } else {
                    fileButton.requestToUpdateList()
                    fileButton.showList()
                }
            }
        }
    }

    Flickable {
        id: dropArea
        objectName: "dropArea"
        y: header.height - 1
        width: frame.width
        height: frame.height + 1
        interactive: false
        clip: true
        contentWidth: width
        // The list lies in the lower half and rolls down into view; the
        // content position stays inside the content, so the Flickable never
        // puts it back (which would drop the binding).
        contentHeight: 2 * height
        contentY: (1 - fileButton.openness) * height
        visible: fileButton.isSelect || pa_Y.running || paBack_Y.running

        FileList {
            id: innerList
            objectName: "innerList"
            y: 0
            width: frame.width
            height: frame.height + 1
            mdItems: fileButton.mdItems
            onListElementClicked: (index) => {
                fileButton.closeList()
                fileButton.listElementClicked(index)
            }

            Image {
                id: frame
                source: sourceFilelist
            }
        }
    }

    NumberAnimation {
        id: pa_Y
        target: fileButton
        property: "openness"
        from: 0
        to: 1
        easing.type: Easing.OutQuad
        duration: animation_speed * 0.5
        onStarted: fileButton.listOpened()
        onRunningChanged: if (!running) fileButton.isSelect = true
    }

    NumberAnimation {
        id: paBack_Y
        target: fileButton
        property: "openness"
        from: 1
        to: 0
        easing.type: Easing.OutQuad
        duration: animation_speed * 0.5
        onRunningChanged: if (!running) fileButton.isSelect = false
        onFinished: fileButton.listClosed()
    }
}
