import QtQuick
import "ShowClose.js" as ShowClose

// A small context menu of 45 x 20 entries over "#20000000" that fades in at
// a given place and fades out; it closes only when the owner calls close()
// (normally from entryClicked). Each showing offers one choice: once an entry
// was clicked, or close() was called, the entries take no clicks until the
// next show(), so a quick second click during the fade-out runs nothing.
//
// Properties
//   model (ListModel)     the entries, roles name (text) and btnEnable (bool).
//   entryName (string)    entries are named entryName + index ("contextEntry0"...).
// Signals
//   entryClicked(int index)  an enabled entry was clicked (at most once per
//                            showing).
// Functions
//   show(x, y)            stops a fade-out, places and shows the menu and
//                         restarts the fade-in (OutExpo, animation_speed x 1.5).
//   close()               stops the fade-in and restarts the fade-out
//                         (OutExpo, animation_speed); hidden once it stops.
Rectangle {
    id: menu
    property ListModel model: ListModel {}
    property string entryName: "contextEntry"
    signal entryClicked(int index)

    // Whether the entries take clicks: from show() until a choice or close().
    property bool isOffered: false

    color: "#20000000"
    width: 45
    height: 20 * model.count
    visible: false
    opacity: 0

    function show(atX, atY) {
        ShowClose.fadeIn(fadeIn, fadeOut, function() {
            menu.x = atX
            menu.y = atY
            menu.visible = true
        })
        isOffered = true
    }

    function close() {
        isOffered = false
        ShowClose.fadeOut(fadeIn, fadeOut)
    }

    ListView {
        anchors.fill: parent
        interactive: false
        model: menu.model
        delegate: Item {
            objectName: menu.entryName + index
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
                enabled: btnEnable && menu.isOffered
                onClicked: {
                    menu.isOffered = false
                    menu.entryClicked(index)
                }
            }
        }
    }

    NumberAnimation {
        id: fadeIn
        target: menu
        property: "opacity"
        from: 0
        to: 1
        easing.type: Easing.OutExpo
        duration: animation_speed * 1.5
    }

    NumberAnimation {
        id: fadeOut
        target: menu
        property: "opacity"
        from: 1
        to: 0
        easing.type: Easing.OutExpo
        duration: animation_speed
        onRunningChanged: if (!running) menu.visible = false
    }
}
