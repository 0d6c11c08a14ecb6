import QtQuick
import "../common"
import "../common/Strings.js" as Strings

// The profile menu: one row per on-board profile (P01, P02, ...). A left
// click on another row switches to it; a right click opens the context menu
// (LOAD, SAVE, RESET, CANCEL) for that row.
Item {
    id: pfItem
    property int img_Width: 49
    property int img_Height: 26
    property alias currentIndex: listView.currentIndex
    signal indexChanged_btn(int currentIndex)

    width: container.width
    height: container.height

    // Selects profile `index` (0-based) as a left click on its row does.
    function choose(index) {
        if (index < 0 || index >= mod.count || listView.currentIndex === index)
            return
        listView.currentIndex = index
        indexChanged_btn(index)
    }

    function initProfile(maxProfile) {
        mod.clear()
        for (var i = 0; i < maxProfile; ++i)
            mod.append({})
    }

    // The context menu's built-in texts and the string-list entries that
    // replace them.
    readonly property var menuNames: [["LOAD", 84], ["SAVE", 85], ["RESET", 77], ["CANCEL", 78]]

    function translateStrings() {
        for (var i = 0; i < mod2.count; ++i)
            mod2.setProperty(i, "name", Strings.entry(globalSetting_stringList, menuNames[i][1], menuNames[i][0]))
    }

    // The context menu's entries: 0 LOAD, 1 SAVE, 2 RESET, 3 CANCEL.
    function btnClick_ContextMenu(index) {
        var profile = itLvContextMenu.profileIndex
        itLvContextMenu.close()
        if (index === 0) {
            ui_View.loadProfile(profile)
            if (profile === listView.currentIndex)
                indexChanged_btn(listView.currentIndex)
        } else if (index === 1) {
            ui_View.saveProfile(profile)
        } else if (index === 2) {
            ui_View.resetProfile(profile)
            if (profile === listView.currentIndex)
                indexChanged_btn(listView.currentIndex)
        }
    }

    ListModel {
        id: mod
        Component.onCompleted: {
            for (var i = 0; i < 4; ++i)
                append({})
        }
    }

    ListModel {
        id: mod2
        Component.onCompleted: {
            for (var i = 0; i < pfItem.menuNames.length; ++i)
                append({ name: pfItem.menuNames[i][0], btnEnable: true })
        }
    }

    Image {
        id: container
        source: sourceListPfContainer
    }

    ListView {
        id: listView
        objectName: "pfList"
        x: 23
        y: 97
        width: pfItem.img_Width
        height: 10 * pfItem.img_Height
        interactive: false
        currentIndex: 0
        model: mod
        delegate: Item {
            id: row
            objectName: "pfRow" + index
            width: pfItem.img_Width
            height: pfItem.img_Height
            Image {
                id: mark
                anchors.verticalCenter: parent.verticalCenter
                source: (row.ListView.isCurrentItem || rowMouse.containsMouse) ? sourceFW1 : sourceFW0
            }
            Text {
                anchors.left: mark.right
                anchors.leftMargin: 2
                anchors.verticalCenter: parent.verticalCenter
                text: "P" + (index + 1 < 10 ? "0" : "") + (index + 1)
                font.family: "Arial"
                font.bold: true
                font.pixelSize: globalSetting_size
                color: globalSetting_color
            }
            MouseArea {
                id: rowMouse
                anchors.fill: parent
                hoverEnabled: true
                acceptedButtons: Qt.LeftButton | Qt.RightButton
                onClicked: (mouse) => {
                    if (mouse.button === Qt.RightButton) {
                        itLvContextMenu.profileIndex = index
                        itLvContextMenu.show(mouse.x - 45, index * pfItem.img_Height + mouse.y + 85)
                    } else {
                        pfItem.choose(index)
                    }
                }
            }
        }
    }

    // Closes only through one of its entries.
    ContextMenu {
        id: itLvContextMenu
        objectName: "contextMenu"
        property int profileIndex: 0
        model: mod2
        onEntryClicked: (index) => pfItem.btnClick_ContextMenu(index)
    }
}
