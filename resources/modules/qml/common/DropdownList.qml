import QtQuick
import "ShowClose.js" as ShowClose
import "Strings.js" as Strings

// A drop-down list: a header showing the current entry and a drop area whose
// rows roll down under it. isSelect changes only when an animation stops, so
// it is false while opening and true while closing.
Rectangle {
    id: dropdown
    property ListModel mdItems: ListModel {}
    property bool isSelect: false
    property alias defaultIndex: listView.currentIndex
    // 0 rolled up, 1 rolled down; the drop area's position follows it, so a
    // row count that changes at any moment keeps the rows where they belong.
    property real openness: 0
    signal listElementClicked(int index)
    signal listOpened
    signal listClosed

    color: "#FF000000"
    // An open (or moving) list lies above its neighbours.
    z: dropArea.visible ? 1 : 0
    width: header.width
    height: header.height

    function setCurIndex(index) {
        listView.currentIndex = index
    }

    function getCurIndex() {
        return listView.currentIndex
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
            text: (listView.currentIndex >= 0 && listView.currentIndex < listView.count && listView.currentItem)
                  ? listView.currentItem.rowText
                  : "【 " + Strings.entry(globalSetting_stringList, 1, "OPTIONS") + " 】"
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
                if (dropdown.isSelect)
                    dropdown.closeList()
                else
                    dropdown.showList()
            }
        }
    }

    Flickable {
        id: dropArea
        objectName: "dropArea"
        y: header.height - 1
        width: header.width
        height: header.height * listView.count - (listView.count - 1) + 1
        interactive: false
        clip: true
        contentWidth: width
        // Room for the rolled-up position: a content position outside the
        // content would be put back by the Flickable, dropping the binding.
        contentHeight: 2 * height
        contentY: (1 - dropdown.openness) * height
        visible: dropdown.isSelect || pa_Y.running || paBack_Y.running

        Rectangle {
            width: dropArea.width
            height: dropArea.height
            color: "#FF000000"
        }

        ListView {
            id: listView
            objectName: "listView"
            width: dropArea.width
            height: dropArea.height
            interactive: false
            spacing: -1
            currentIndex: -1
            model: dropdown.mdItems
            delegate: Image {
                id: row
                property string rowText: textX
                source: sourceSlider
                Text {
                    anchors.left: parent.left
                    anchors.leftMargin: 10
                    anchors.verticalCenter: parent.verticalCenter
                    text: textX
                    font.family: globalSetting_fontFamily
                    font.bold: true
                    font.pixelSize: globalSetting_size
                    color: (rowMouse.containsMouse || row.ListView.isCurrentItem) ? globalSetting_color
                                                                                 : globalSetting_color_enable
                }
                MouseArea {
                    id: rowMouse
                    anchors.fill: parent
                    hoverEnabled: true
                    onClicked: {
                        listView.currentIndex = index
                        dropdown.closeList()
                        dropdown.listElementClicked(listView.currentIndex)
                    }
                }
            }
        }
    }

    NumberAnimation {
        id: pa_Y
        target: dropdown
        property: "openness"
        from: 0
        to: 1
        easing.type: Easing.OutQuad
        duration: animation_speed * (0.1 + 0.05 * listView.count)
        onStarted: dropdown.listOpened()
        onRunningChanged: if (!running) dropdown.isSelect = true
    }

    NumberAnimation {
        id: paBack_Y
        target: dropdown
        property: "openness"
        from: 1
        to: 0
        easing.type: Easing.OutQuad
        duration: animation_speed * (0.1 + 0.05 * listView.count)
        onRunningChanged: if (!running) dropdown.isSelect = false
        onFinished: dropdown.listClosed()
    }
}
