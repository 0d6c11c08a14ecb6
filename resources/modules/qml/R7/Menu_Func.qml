import QtQuick
import "../common/Strings.js" as Strings

// The function menu: KEY, MACRO, COLOR and BACKLIGHTING. A click chooses a
// function, or, on the chosen one, chooses none (-1).
Item {
    id: fnItem
    property int img_Width: 150
    property int img_Height: 37
    property int btn_spacing: 10
    property alias currentIndex: listView.currentIndex
    signal indexChanged_btn(int currentIndex)

    width: img_Width
    height: 4 * img_Height + 3 * btn_spacing

    readonly property var iconNames: ["fnKeydefine", "fnMacro", "fnColor", "fnColor"]
    // Each row's built-in name and the string-list entry that replaces it.
    readonly property var names: [["KEY", 74], ["MACRO", 75], ["COLOR", 76], ["BACKLIGHTING", 86]]

    function setSkin() {
        var folder = "file:modules/img/skin" + skin_No + "/list_fn/"
        for (var i = 0; i < model.count; ++i) {
            model.setProperty(i, "sourceICON0", folder + iconNames[i] + "_0.png")
            model.setProperty(i, "sourceICON1", folder + iconNames[i] + "_1.png")
        }
    }

    function translateStrings() {
        for (var i = 0; i < model.count; ++i)
            model.setProperty(i, "name", Strings.entry(globalSetting_stringList, names[i][1], names[i][0]))
    }

    // The icons come from the skin in use once the menu is made (setSkin),
    // so that no other skin's icons are decoded first.
    Component.onCompleted: {
        for (var i = 0; i < names.length; ++i)
            model.append({ sourceICON0: "", sourceICON1: "", name: names[i][0] })
        setSkin()
    }

    ListModel { id: model }

    ListView {
        id: listView
        objectName: "fnList"
        width: fnItem.img_Width
        height: fnItem.height
        interactive: false
        spacing: fnItem.btn_spacing
        currentIndex: 0
        model: model
        delegate: Image {
            id: row
            objectName: "fnRow" + index
            source: rowMouse.containsMouse ? sourceListFnBtn_1 : sourceListFnBtn_0
            Image {
                id: icon
                x: fnItem.img_Width / 15
                anchors.verticalCenter: parent.verticalCenter
                source: row.ListView.isCurrentItem ? sourceICON1 : sourceICON0
            }
            Text {
                anchors.left: icon.right
                anchors.leftMargin: 15
                anchors.verticalCenter: parent.verticalCenter
                anchors.verticalCenterOffset: 4
                text: name
                font.family: globalSetting_fontFamily
                font.bold: true
                font.pixelSize: globalSetting_size
                color: globalSetting_color
            }
            MouseArea {
                id: rowMouse
                anchors.fill: parent
                hoverEnabled: true
                onClicked: {
                    listView.currentIndex = (listView.currentIndex === index) ? -1 : index
                    fnItem.indexChanged_btn(listView.currentIndex)
                }
            }
        }
    }
}
