import QtQuick

// A list of rows with three text columns (roles c0, c1, c2) over a dark
// background, with a scroll bar; a click selects a row, a click on the
// selected row clears the selection. Column 1 takes the width the other two
// leave and is elided at its end.
//
// Properties
//   mdItems (ListModel)    the rows, roles c0, c1, c2 (strings).
//   widths (list)          the widths of columns 0 and 2.
//   currentIndex (int)     the selected row, -1 for none.
//   rowName (string)       rows are named rowName + index.
// Signals
//   rowClicked(int index)  the selection changed by a click (-1: cleared).
Rectangle {
    id: table
    property ListModel mdItems: ListModel {}
    property var widths: [60, 40]
    property alias currentIndex: listView.currentIndex
    property alias lvItems: listView
    property string rowName: "tableRow"
    signal rowClicked(int index)

    color: "#80000000"

    ListView {
        id: listView
        x: 5
        width: table.width - 10 - 6
        height: table.height
        clip: true
        boundsBehavior: Flickable.StopAtBounds
        currentIndex: -1
        model: table.mdItems
        onCountChanged: if (currentIndex >= count) currentIndex = -1

        delegate: Item {
            id: row
            objectName: table.rowName + index
            width: listView.width
            height: 20
            readonly property bool highlighted: row.ListView.isCurrentItem || rowMouse.containsMouse
            readonly property color textColor: highlighted ? globalSetting_color : globalSetting_color_enable

            Rectangle {
                anchors.fill: parent
                color: "#30ffffff"
                visible: row.ListView.isCurrentItem
            }
            Image {
                width: parent.width
                y: 19
                source: sourceLine
                visible: index < listView.count - 1
            }
            Row {
                anchors.verticalCenter: parent.verticalCenter
                x: 3
                spacing: 6
                Text {
                    width: table.widths[0]
                    elide: Text.ElideRight
                    text: c0
                    font.family: globalSetting_fontFamily
                    font.bold: true
                    font.pixelSize: globalSetting_size
                    color: row.textColor
                }
                Text {
                    width: row.width - table.widths[0] - table.widths[1] - 15
                    elide: Text.ElideRight
                    text: c1
                    font.family: globalSetting_fontFamily
                    font.pixelSize: globalSetting_size
                    color: row.textColor
                }
                Text {
                    width: table.widths[1]
                    horizontalAlignment: Text.AlignRight
                    elide: Text.ElideRight
                    text: c2
                    font.family: globalSetting_fontFamily
                    font.bold: true
                    font.pixelSize: globalSetting_size
                    color: row.textColor
                }
            }
            MouseArea {
                id: rowMouse
                anchors.fill: parent
                hoverEnabled: true
                onClicked: {
                    var view = listView
                    view.currentIndex = view.currentIndex === index ? -1 : index
                    table.rowClicked(view.currentIndex)
                }
            }
        }
    }

    Rectangle {
        x: table.width - width - 2
        width: 5
        radius: 2.5
        opacity: 0.5
        y: listView.visibleArea.yPosition * listView.height
        height: listView.visibleArea.heightRatio * listView.height
        visible: listView.contentHeight > listView.height
        color: globalSetting_color_enable
    }
}
