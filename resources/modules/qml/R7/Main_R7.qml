import QtQuick
import "../common"
import "../common/ShowClose.js" as ShowClose

// The keyboard's part of the scene: the function menu at the left, the
// profile menu at the right and between them the page area with the four
// function pages. It loads the device state into the pages, switches pages
// and profiles, and relays captured keys to the pages.
Item {
    id: mainItem_R7
    width: 1000
    height: 600

    // One keyboard event captured anywhere on the desktop (from the root).
    signal msg_KB(bool isDown, int usbCode)

    // The page shown, or about to be shown; -1 for none.
    property int tmpIndex: -1

    readonly property int pageWidth: 759

    Connections {
        target: mainIten
        function onMsg_KB(isDown, usbCode) { mainItem_R7.msg_KB(isDown, usbCode) }
    }

    function initUI() {
        var definition = ui_View.loadHWDef()
        var names = ui_View.loadUsbStr()
        var codes = ui_View.loadUsbCode()
        var maxProfile = ui_View.getMaxProfile()
        _KeyCodeString.initUI(definition, names, codes)
        pfItem.initProfile(maxProfile)
        // Taken from the keyboard: no switch runs.
        pfItem.currentIndex = ui_View.ui_A1H_GetCurrentProfile()
        _Page_Keydefine.initUI(true, definition)
        _Page_Macro.initUI()
        ui_View.syncLed()
        _Page_Color.initUI(true, definition)
        _Page_BackLighting.initUI()
    }

    // The lighting pages re-read the profile and the preview restarts.
    function zzzTelvo() {
        _Page_Color.initUI()
        _Page_BackLighting.initUI()
        _Page_Color.playEffect(_Page_Color.visible)
    }

    function playOnPowerOn() {
        script_PowerOn.restart()
    }

    function setSkin() {
        fnItem.setSkin()
    }

    function translateStrings(code) {
        _Page_Keydefine.translateStrings()
        _Page_Macro.translateStrings()
        _Page_Color.translateStrings()
        _Page_BackLighting.translateStrings()
        fnItem.translateStrings()
        pfItem.translateStrings()
    }

    // The profile switch: device first, then every page from the profile.
    function switchProfile(index) {
        ui_View.ui_21H_SetCurrentProfile(index)
        _Page_Keydefine.initUI()
        ui_View.syncLed()
        _Page_Color.initUI()
        _Page_BackLighting.initUI()
    }

    Flickable {
        id: _fkPage
        objectName: "fkPage"
        x: 171
        y: 96
        width: mainItem_R7.pageWidth
        height: 442
        interactive: false
        clip: true
        boundsBehavior: Flickable.StopAtBounds
        contentWidth: width
        contentHeight: height
        visible: false
        enabled: !upItem.isGlobalSettingSelect
        opacity: 0.2 + 0.8 * enabled

        property int curID: 0

        // Shows page `index` (-1: none) with the slide animations.
        function show(index) {
            ui_View.playMedia_Index(0x02)
            if (paBack_X.running) {
                // The completion of the slide-out shows the new page.
                mainItem_R7.tmpIndex = index
                ShowClose.finish(paBack_X)
            } else if (pa_X.running) {
                curID = index
                mainItem_R7.tmpIndex = index
                ShowClose.finish(pa_X)
            } else if (index < 0) {
                mainItem_R7.tmpIndex = index
                paBack_X.restart()
            } else if (mainItem_R7.tmpIndex < 0) {
                mainItem_R7.tmpIndex = index
                curID = index
                pa_X.restart()
            } else {
                mainItem_R7.tmpIndex = index
                paBack_X.restart()
            }
        }

        Page_Keydefine {
            id: _Page_Keydefine
            objectName: "pageKeydefine"
            y: 0
            visible: _fkPage.curID === 0
        }

        Page_Macro {
            id: _Page_Macro
            objectName: "pageMacro"
            y: 46
            visible: _fkPage.curID === 1
        }

        Page_Color {
            id: _Page_Color
            objectName: "pageColor"
            y: 0
            visible: _fkPage.curID === 2
            // The preview runs only while the page is shown.
            onVisibleChanged: if (isComponentIsOk) playEffect(visible)
        }

        Page_BackLighting {
            id: _Page_BackLighting
            objectName: "pageBackLighting"
            y: 46
            visible: _fkPage.curID === 3
            onVisibleChanged: if (visible) syncColor()
        }
    }

    Menu_Func {
        id: fnItem
        objectName: "fnItem"
        x: 8
        y: 180
        visible: false
        enabled: !upItem.isGlobalSettingSelect
        opacity: 0.2 + 0.8 * enabled
        currentIndex: -1
        onIndexChanged_btn: (currentIndex) => _fkPage.show(currentIndex)
    }

    Menu_Prof {
        id: pfItem
        objectName: "pfItem"
        x: 1000 - width - 8
        y: 95
        visible: false
        enabled: !upItem.isGlobalSettingSelect
        opacity: 0.2 + 0.8 * enabled
        onIndexChanged_btn: (currentIndex) => mainItem_R7.switchProfile(currentIndex)
    }

    // Connected after the switch above, so the preview restarts last.
    Connections {
        target: pfItem
        function onIndexChanged_btn(currentIndex) { _Page_Color.playEffect(_Page_Color.visible) }
    }

    KeyCodeString {
        id: _KeyCodeString
    }

    // The menus spring in; then the page area shows the chosen function.
    ParallelAnimation {
        id: script_PowerOn
        onStarted: {
            pfItem.x = 1000
            fnItem.x = -150
            pfItem.visible = true
            fnItem.visible = true
        }
        NumberAnimation {
            target: pfItem; property: "x"; from: 1000; to: 1000 - pfItem.width - 8
            easing.type: Easing.OutElastic; duration: animation_speed
        }
        NumberAnimation {
            target: fnItem; property: "x"; from: -150; to: 8
            easing.type: Easing.OutElastic; duration: animation_speed
        }
        onFinished: {
            _fkPage.visible = true
            _fkPage.curID = fnItem.currentIndex
            pa_X.restart()
        }
    }

    // Slide-in: the page enters from the right.
    NumberAnimation {
        id: pa_X
        target: _fkPage
        property: "contentX"
        from: -2 * mainItem_R7.pageWidth
        to: 0
        easing.type: Easing.OutCubic
        duration: animation_speed * 0.5
    }

    // Slide-out: the page leaves to the right; then the next one comes in.
    NumberAnimation {
        id: paBack_X
        target: _fkPage
        property: "contentX"
        from: 0
        to: -2 * mainItem_R7.pageWidth
        easing.type: Easing.InCubic
        duration: animation_speed * 0.5
        onFinished: {
            _fkPage.curID = mainItem_R7.tmpIndex
            if (mainItem_R7.tmpIndex >= 0)
                pa_X.restart()
        }
    }
}
