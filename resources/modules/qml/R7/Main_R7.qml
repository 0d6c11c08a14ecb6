import QtQuick
import "../common"
import "../common/ShowClose.js" as ShowClose

// The keyboard's part of the scene: the function menu at the left, the
// profile menu at the right and between them the page area with the four
// function pages. It loads the device state into the pages, switches pages
// and profiles, and relays captured keys to the pages.
//
// The pages are made once the scene is shown (the opening has started), one
// every 150 ms, so that the window shows at once and the opening plays on
// while they are built (each takes a frame or two, after the logo has begun
// to show); they are all there long before the menus come in. A page needed
// sooner is made on the spot.
Item {
    id: mainItem_R7
    width: 1000
    height: 600

    // One keyboard event captured anywhere on the desktop (from the root).
    signal msg_KB(bool isDown, int usbCode)

    // The page shown, or about to be shown; -1 for none.
    property int tmpIndex: -1

    readonly property int pageWidth: 759

    // True once the four pages exist and hold the keyboard's state.
    readonly property bool pagesReady: pageLoaders.every(function(l) { return l.status === Loader.Ready })

    readonly property var pageLoaders: [ldKeydefine, ldMacro, ldColor, ldBackLighting]
    readonly property Item _Page_Keydefine: ldKeydefine.item
    readonly property Item _Page_Macro: ldMacro.item
    readonly property Item _Page_Color: ldColor.item
    readonly property Item _Page_BackLighting: ldBackLighting.item

    // The number of the automatic-profile rules page in the page area; made
    // when first asked for.
    readonly property int rulesPage: 4
    readonly property Item _Page_ProfileRules: ldProfileRules.item
    // A page asked for before the page area shows: shown when it does.
    property int pendingPage: -1

    // The keyboard's key table, kept for the pages made later.
    property var hwDefinition: []
    // initUI has run: the pages can be made.
    property bool pagesWanted: false

    onVisibleChanged: if (visible && pagesWanted && !pagesReady) tmrMakePages.start()

    Connections {
        target: mainIten
        function onMsg_KB(isDown, usbCode) { mainItem_R7.msg_KB(isDown, usbCode) }
    }

    function initUI() {
        var definition = ui_View.loadHWDef()
        var names = ui_View.loadUsbStr()
        var codes = ui_View.loadUsbCode()
        var maxProfile = ui_View.getMaxProfile()
        hwDefinition = definition
        _KeyCodeString.initUI(definition, names, codes)
        pfItem.initProfile(maxProfile)
        // Taken from the keyboard: no switch runs.
        pfItem.currentIndex = ui_View.ui_A1H_GetCurrentProfile()
        // The pages that exist load now; the others load as they are made.
        // The lighting state is read from the keyboard before the lighting
        // pages load, and before the start-up ends in any case.
        for (var i = 0; i < pageLoaders.length; ++i) {
            if (i === 2)
                ui_View.syncLed()
            if (pageLoaders[i].item)
                initPage(i)
        }
        pagesWanted = true
        if (visible && !pagesReady)
            tmrMakePages.start()
    }

    // Loads page `index` from the keyboard and the profile.
    function initPage(index) {
        var page = pageLoaders[index].item
        if (index === 0 || index === 2)
            page.initUI(true, hwDefinition)
        else
            page.initUI()
    }

    // Makes the next missing page and loads it; false when none is missing.
    function makeNextPage() {
        if (!pagesWanted)
            return false
        for (var i = 0; i < pageLoaders.length; ++i) {
            if (pageLoaders[i].item)
                continue
            pageLoaders[i].active = true
            var page = pageLoaders[i].item
            if (!page)
                return false // not made: said on the console, not tried again
            page.translateStrings()
            initPage(i)
            return true
        }
        return false
    }

    Timer {
        id: tmrMakePages
        interval: 150
        repeat: true
        onTriggered: if (!mainItem_R7.makeNextPage()) stop()
    }

    // Makes every missing page now.
    function makePages() {
        tmrMakePages.stop()
        while (makeNextPage()) {}
    }

    // The lighting pages re-read the profile and the preview restarts.
    function zzzTelvo() {
        if (_Page_Color)
            _Page_Color.initUI()
        if (_Page_BackLighting)
            _Page_BackLighting.initUI()
        if (_Page_Color)
            _Page_Color.playEffect(_Page_Color.visible)
    }

    // The current profile changed on disk or on the keyboard outside the
    // pages (a command of the command line): every page reads it again.
    function reloadProfile() {
        if (_Page_Keydefine)
            _Page_Keydefine.initUI()
        zzzTelvo()
    }

    function playOnPowerOn() {
        script_PowerOn.restart()
    }

    function setSkin() {
        fnItem.setSkin()
    }

    function translateStrings(code) {
        for (var i = 0; i < pageLoaders.length; ++i)
            if (pageLoaders[i].item)
                pageLoaders[i].item.translateStrings()
        fnItem.translateStrings()
        pfItem.translateStrings()
    }

    // Shows the automatic-profile rules in the page area, read anew; no
    // function of the menu is chosen meanwhile.
    function showProfileRules() {
        ldProfileRules.active = true
        // A page that shows reads the file itself.
        if (_Page_ProfileRules.visible)
            _Page_ProfileRules.initUI()
        fnItem.currentIndex = -1
        if (!_fkPage.visible)
            pendingPage = rulesPage
        else if (_fkPage.curID !== rulesPage || mainItem_R7.tmpIndex !== rulesPage)
            _fkPage.show(rulesPage)
    }

    // The profile switch: device first, then every page from the profile.
    // A page not made yet reads the new profile when it is made.
    function switchProfile(index) {
        ui_View.ui_21H_SetCurrentProfile(index)
        if (_Page_Keydefine)
            _Page_Keydefine.initUI()
        ui_View.syncLed()
        if (_Page_Color)
            _Page_Color.initUI()
        if (_Page_BackLighting)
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

        // Qt Quick leaves the keyboard focus with an item that is hidden: a
        // name or number field left open on a page would keep taking keys
        // after another page is shown. A page that hides gives up the focus
        // (the focused item and every focus scope around it that is hidden).
        function dropHiddenFocus() {
            var item = Window.activeFocusItem
            while (item && !item.visible) {
                item.focus = false
                if (Window.activeFocusItem === item)
                    break
                item = Window.activeFocusItem
            }
        }
        onCurIDChanged: Qt.callLater(dropHiddenFocus)
        onVisibleChanged: Qt.callLater(dropHiddenFocus)

        // Shows page `index` (-1: none) with the slide animations.
        function show(index) {
            mainItem_R7.makePages()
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

        Loader {
            id: ldKeydefine
            active: false
            sourceComponent: Page_Keydefine {
                objectName: "pageKeydefine"
                y: 0
                visible: _fkPage.curID === 0
            }
        }

        Loader {
            id: ldMacro
            y: 46
            active: false
            sourceComponent: Page_Macro {
                objectName: "pageMacro"
                visible: _fkPage.curID === 1
            }
        }

        Loader {
            id: ldColor
            active: false
            sourceComponent: Page_Color {
                objectName: "pageColor"
                y: 0
                visible: _fkPage.curID === 2
                // The preview runs only while the page is shown.
                onVisibleChanged: if (isComponentIsOk) playEffect(visible)
            }
        }

        Loader {
            id: ldBackLighting
            y: 46
            active: false
            sourceComponent: Page_BackLighting {
                objectName: "pageBackLighting"
                visible: _fkPage.curID === 3
                onVisibleChanged: if (visible) syncColor()
            }
        }

        Loader {
            id: ldProfileRules
            y: 46
            active: false
            sourceComponent: Page_ProfileRules {
                objectName: "pageProfileRules"
                visible: _fkPage.curID === mainItem_R7.rulesPage
            }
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
        onRulesRequested: mainItem_R7.showProfileRules()
    }

    // Connected after the switch above, so the preview restarts last.
    Connections {
        target: pfItem
        function onIndexChanged_btn(currentIndex) {
            if (_Page_Color)
                _Page_Color.playEffect(_Page_Color.visible)
        }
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
            mainItem_R7.makePages()
            _fkPage.visible = true
            if (mainItem_R7.pendingPage >= 0) {
                mainItem_R7.tmpIndex = mainItem_R7.pendingPage
                mainItem_R7.pendingPage = -1
                _fkPage.curID = mainItem_R7.tmpIndex
            } else {
                _fkPage.curID = fnItem.currentIndex
            }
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
