import QtQuick
import QtTest

// The model item inside the real root, with recording stand-ins for the
// host objects: page switching, the profile menu and its context menu.
Item {
    id: holder
    width: 1000
    height: 600

    TestCase {
        name: "Model"
        when: windowShown

        property var sceneComponent: Qt.createComponent("../../resources/modules/qml/main.qml")

        // Starts the scene with the given number of profiles (current: 0)
        // and lets the menus spring in.
        function makeScene(profiles) {
            compare(sceneComponent.status, Component.Ready, sceneComponent.errorString())
            ui_View.maxProfile = profiles
            ui_View.currentProfile = 0
            ui_View.apConfig = []
            var scene = createTemporaryObject(sceneComponent, holder)
            verify(scene)
            findChild(scene, "pageGlobalsetting")._AnimationSpeed = 10
            scene.initUI()
            scene.visible = true
            findChild(scene, "main_R7").playOnPowerOn()
            tryCompare(findChild(scene, "fkPage"), "visible", true, 5000)
            // The (empty) page area's slide-in ends too.
            tryCompare(findChild(scene, "fkPage"), "contentX", 0, 5000)
            tryCompare(findChild(scene, "pfItem"), "x", 1000 - findChild(scene, "pfItem").width - 8, 5000)
            ui_View.clear()
            return scene
        }

        function clickRow(scene, name, button) {
            var row = findChild(scene, name)
            verify(row, name)
            mouseClick(row, row.width / 2, row.height / 2, button === undefined ? Qt.LeftButton : button)
        }

        function test_pageSwitching() {
            var scene = makeScene(3)
            var area = findChild(scene, "fkPage")
            var fn = findChild(scene, "fnItem")
            var main = findChild(scene, "main_R7")
            // No function is chosen at start: the page area is empty.
            compare(fn.currentIndex, -1)
            compare(area.curID, -1)
            verify(!findChild(scene, "pageKeydefine").visible)

            // The first page slides in without a slide-out.
            findChild(scene, "pageGlobalsetting")._AnimationSpeed = 8000
            clickRow(scene, "fnRow0")
            compare(fn.currentIndex, 0)
            compare(area.curID, 0)
            verify(findChild(scene, "pageKeydefine").visible)
            verify(area.contentX < 0)
            compare(ui_View.calls, ["playMedia_Index(2)"])

            // Another function during the slide-in shows at once.
            clickRow(scene, "fnRow2")
            compare(area.curID, 2)
            compare(area.contentX, 0)
            verify(findChild(scene, "pageColor").visible)
            verify(!findChild(scene, "pageKeydefine").visible)

            // Another function once shown: out, then the new one slides in.
            findChild(scene, "pageGlobalsetting")._AnimationSpeed = 10
            clickRow(scene, "fnRow3")
            tryCompare(area, "curID", 3, 5000)
            tryCompare(area, "contentX", 0, 5000)

            // The chosen function again empties the page area.
            clickRow(scene, "fnRow3")
            compare(fn.currentIndex, -1)
            tryCompare(area, "curID", -1, 5000)
            compare(area.contentX, -2 * 759)
            verify(!findChild(scene, "pageBackLighting").visible)
            // Each click asked for the menu sound.
            compare(ui_View.calls.filter(function(c) { return c === "playMedia_Index(2)" }).length, 4)
        }

        function test_profileSwitch() {
            var scene = makeScene(3)
            var pf = findChild(scene, "pfItem")
            compare(findChild(scene, "pfList").count, 3)
            compare(pf.currentIndex, 0)
            // The current profile: nothing happens.
            clickRow(scene, "pfRow0")
            compare(ui_View.calls, [])
            // Another one: the device first, then the pages in order.
            clickRow(scene, "pfRow2")
            compare(pf.currentIndex, 2)
            compare(ui_View.calls, ["ui_21H_SetCurrentProfile(2)", "ui_82H_GetKeyboardMode()", "syncLed()",
                                    "ui_88H_GetLEDType()", "ui_88H_GetLEDType()"])
        }

        function test_contextMenu_data() {
            return [
                { tag: "LOAD current", row: 1, entry: 0,
                  calls: ["loadProfile(1)", "ui_21H_SetCurrentProfile(1)", "ui_82H_GetKeyboardMode()", "syncLed()",
                          "ui_88H_GetLEDType()", "ui_88H_GetLEDType()"] },
                { tag: "LOAD other", row: 0, entry: 0, calls: ["loadProfile(0)"] },
                { tag: "SAVE current", row: 1, entry: 1, calls: ["saveProfile(1)"] },
                { tag: "SAVE other", row: 2, entry: 1, calls: ["saveProfile(2)"] },
                { tag: "RESET current", row: 1, entry: 2,
                  calls: ["resetProfile(1)", "ui_21H_SetCurrentProfile(1)", "ui_82H_GetKeyboardMode()", "syncLed()",
                          "ui_88H_GetLEDType()", "ui_88H_GetLEDType()"] },
                { tag: "RESET other", row: 2, entry: 2, calls: ["resetProfile(2)"] },
                { tag: "CANCEL", row: 1, entry: 4, calls: [] }
            ]
        }

        function test_contextMenu(data) {
            var scene = makeScene(3)
            clickRow(scene, "pfRow1")
            ui_View.clear()
            var menu = findChild(scene, "contextMenu")
            verify(!menu.visible)
            clickRow(scene, "pfRow" + data.row, Qt.RightButton)
            verify(menu.visible)
            compare(menu.profileIndex, data.row)
            compare(ui_View.calls, [])
            var row = findChild(scene, "pfRow" + data.row)
            // Placed by the pointer (the click lands on whole pixels).
            compare(menu.x, Math.round(row.width / 2) - 45)
            compare(menu.y, data.row * 26 + Math.round(row.height / 2) + 85)
            clickRow(scene, "contextEntry" + data.entry)
            compare(ui_View.calls, data.calls)
            compare(findChild(scene, "pfItem").currentIndex, 1)
            // The entry closed the menu.
            tryCompare(menu, "visible", false, 5000)
        }

        // A quick second click on an entry while the menu fades out does not
        // run it again: one reset, one switch.
        function test_contextMenuEntryActsOnce() {
            var scene = makeScene(3)
            findChild(scene, "pageGlobalsetting")._AnimationSpeed = 8000
            var menu = findChild(scene, "contextMenu")
            clickRow(scene, "pfRow0", Qt.RightButton)
            clickRow(scene, "contextEntry2")
            verify(menu.visible)
            clickRow(scene, "contextEntry2")
            clickRow(scene, "contextEntry0")
            compare(ui_View.calls, ["resetProfile(0)", "ui_21H_SetCurrentProfile(0)", "ui_82H_GetKeyboardMode()",
                                    "syncLed()", "ui_88H_GetLEDType()", "ui_88H_GetLEDType()"])
        }

        // Without a hardware definition there is no picture: ALL SAVE sends
        // nothing rather than an all-empty key matrix.
        function test_allSaveWithoutDefinition_data() {
            return [
                { tag: "no definition", hwDef: [], calls: [] },
                { tag: "one key", hwDef: [1, 128, 0, 0, 1, "A", 20, 4], calls: ["ui_0C0DH_SetKeyMatrix(256)"] }
            ]
        }

        function test_allSaveWithoutDefinition(data) {
            ui_View.hwDef = data.hwDef
            var scene = makeScene(1)
            ui_View.hwDef = []
            findChild(scene, "downItem").btnTotalApplyClicked()
            compare(ui_View.calls.filter(function(c) { return c.indexOf("ui_0C0DH") === 0 }), data.calls)
        }

        // Keys outside the matrix, or on a position taken already, are left
        // out; every position still has an entry.
        function test_pictureWithFaultyKeys() {
            ui_View.hwDef = [4, 8, 0, 0, 1, "A", 2, 4, 30, 0, 1, "B", 8, 5, 60, 0, 1, "C", 2, 6,
                             90, 0, 1, "D", 7, 7]
            var scene = makeScene(1)
            ui_View.hwDef = []
            var model = findChild(scene, "modelR7")
            compare(model.getKey.length, 8)
            compare(model.getKey[2].name, "A")
            compare(model.getKey[7].name, "D")
            compare(model.getKey[0].matrix, -1)
            compare(model.getKey[0].keyCode_Default, 0)
        }

        // The pages are made once the scene shows, one after the other; a
        // profile switch before that reaches the keyboard, and the pages
        // then load the new profile.
        function test_pagesAreMadeOnceTheSceneShows() {
            ui_View.maxProfile = 3
            ui_View.currentProfile = 0
            ui_View.apConfig = []
            var scene = createTemporaryObject(sceneComponent, holder)
            var main = findChild(scene, "main_R7")
            scene.initUI()
            verify(!findChild(scene, "pageKeydefine"))
            verify(!main.pagesReady)
            // The lighting state is read during the start all the same.
            verify(ui_View.calls.indexOf("syncLed()") >= 0)

            ui_View.clear()
            main.switchProfile(2)
            compare(ui_View.calls, ["ui_21H_SetCurrentProfile(2)", "syncLed()"])
            compare(ui_View.currentProfile, 2)

            ui_View.clear()
            scene.visible = true
            verify(!main.pagesReady)
            tryVerify(function() { return main.pagesReady }, 5000)
            compare(ui_View.calls, ["ui_82H_GetKeyboardMode()", "ui_88H_GetLEDType()", "ui_88H_GetLEDType()"])
            verify(findChild(scene, "pageKeydefine"))
            verify(findChild(scene, "pageMacro"))
            verify(findChild(scene, "pageColor"))
            verify(findChild(scene, "pageBackLighting"))
            // Nothing is made twice.
            ui_View.clear()
            wait(400)
            compare(ui_View.calls, [])
        }

        // A function chosen before the pages are all made makes them at once.
        function test_pageChosenBeforeItIsMade() {
            ui_View.maxProfile = 1
            ui_View.currentProfile = 0
            ui_View.apConfig = []
            var scene = createTemporaryObject(sceneComponent, holder)
            var main = findChild(scene, "main_R7")
            scene.initUI()
            scene.visible = true
            verify(!main.pagesReady)
            findChild(scene, "fkPage").show(2)
            verify(main.pagesReady)
            compare(findChild(scene, "fkPage").curID, 2)
            verify(findChild(scene, "pageColor"))
        }

        function test_noProfiles() {
            var scene = makeScene(0)
            compare(findChild(scene, "pfList").count, 0)
            verify(!findChild(scene, "pfRow0"))
        }
    }

    TestCase {
        name: "KeyCodeString"
        when: windowShown
        property var lookupComponent: Qt.createComponent("../../resources/modules/qml/R7/KeyCodeString.qml")

        function test_lookups() {
            compare(lookupComponent.status, Component.Ready, lookupComponent.errorString())
            var lookups = createTemporaryObject(lookupComponent, holder)
            // Two keys, the second with the first's default code; a stray
            // element at the end is no key.
            lookups.initUI([2, 128, 0, 0, 1, "A", 20, 4, 30, 0, 1, "A2", 21, 4, 99],
                           ["A", "B", "ENTER", "constructor", "B2"], [4, 5, 40, 7])
            compare(lookups.matrixTokeycode(20), 4)
            compare(lookups.matrixTokeycode(21), 4)
            compare(lookups.keycodeTomatrix(4), 21)
            compare(lookups.matrixTokeycode(22), undefined)
            compare(lookups.keycodeTostr(5), "B")
            compare(lookups.strTokeycode("ENTER"), 40)
            compare(lookups.strTokeycode("constructor"), 7)
            // The shorter list decides: "B2" has no code.
            compare(lookups.strTokeycode("B2"), undefined)
            compare(lookups.keycodeTostr(6), undefined)
            compare(lookups.strTokeycode("toString"), undefined)
            compare(lookups.mousecodeTostr(0xF0), "MS-L")
            compare(lookups.mousecodeTostr(0xF4), "MS-B5")
            compare(lookups.strTomousecode("MS-M"), 0xF2)
            compare(lookups.mousecodeTostr(0xF5), undefined)
            // An empty definition leaves the key maps empty.
            lookups.initUI([], [], [])
            compare(lookups.keycodeTomatrix(4), undefined)
            compare(lookups.keycodeTostr(5), undefined)
        }
    }
}
