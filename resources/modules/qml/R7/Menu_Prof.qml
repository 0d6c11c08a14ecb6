import QtQuick
import "../common/ShowClose.js" as ShowClose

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

    function initProfile(maxProfile) {
        mod.clear()
        for (var i = 0; i < maxProfile; ++i)
            mod.append({})
    }

    function translateStrings() {
        var entries = [84, 85, 77, 78]
        for (var i = 0; i < mod2.count; ++i)
            mod2.setProperty(i, "name", globalSetting_stringList[entries[i]])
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
        ListElement { name: "LOAD"; btnEnable: true }
        ListElement { name: "SAVE"; btnEnable: true }
        ListElement { name: "RESET"; btnEnable: true }
        ListElement { name: "CANCEL"; btnEnable: true }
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
                    } else if (listView.currentIndex !== index) {
                        listView.currentIndex = index
                        pfItem.indexChanged_btn(listView.currentIndex)
                    }
                }
            }
        }
    }

    // Closes only through one of its entries.
    Rectangle {
        id: itLvContextMenu
        objectName: "contextMenu"
        property int profileIndex: 0
        color: "#20000000"
        width: 45
        height: 20 * 4
        visible: false
        opacity: 0

        function show(atX, atY) {
            ShowClose.fadeIn(fadeIn, fadeOut, function() {
                itLvContextMenu.x = atX
                itLvContextMenu.y = atY
                itLvContextMenu.visible = true
            })
        }

        function close() {
            ShowClose.fadeOut(fadeIn, fadeOut)
        }

        ListView {
            anchors.fill: parent
            interactive: false
            model: mod2
            delegate: Item {
                objectName: "contextEntry" + index
                width: 45
                height: 20
                Text {
                    anchors.centerIn: parent
                    text: name
                    font.family: globalSetting_fontFamily
                    font.pixelSize: globalSetting_size
                    color: !btnEnable ? globalSetting_color_disable
                                      : (entryMouse.containsMouse ? globalSetting_color : globalSetting_color_enable)
                }
                MouseArea {
                    id: entryMouse
                    anchors.fill: parent
                    hoverEnabled: true
                    enabled: btnEnable
                    onClicked: pfItem.btnClick_ContextMenu(index)
                }
            }
        }

        NumberAnimation {
            id: fadeIn
            target: itLvContextMenu
            property: "opacity"
            from: 0
            to: 1
            easing.type: Easing.OutExpo
            duration: animation_speed * 1.5
        }

        NumberAnimation {
            id: fadeOut
            target: itLvContextMenu
            property: "opacity"
            from: 1
            to: 0
            easing.type: Easing.OutExpo
            duration: animation_speed
            onRunningChanged: if (!running) itLvContextMenu.visible = false
        }
    }
}
