import QtQuick
import "../common"
import "../common/Strings.js" as Strings

// The key definition page: the keyboard picture and the menus that give the
// selected key another function (a standard key, a media function or a
// macro). Apply writes the key matrix of the current profile to the
// keyboard; key functions can be edited only in gaming mode.
Item {
    id: page
    width: 759
    height: 442

    // The start value of the gaming-mode box.
    property bool isGameMode: false

    // The categories: built-in text and string-list entry.
    readonly property var categoryTable: [["KEYBOARD", 46], ["MEDIA", 48], ["MACRO", 50]]
    // Media functions, in the order of the MEDIA list: built-in text (the
    // string-list entries 56 to 73 replace it) and key code.
    readonly property var mediaTable: [
        ["NEXT TRACK", 0x30B5], ["PREVIOUS TRACK", 0x30B6], ["STOP", 0x30B7], ["PLAY / PAUSE", 0x30CD],
        ["MUTE", 0x30E2], ["VOLUME UP", 0x30E9], ["VOLUME DOWN", 0x30EA], ["MEDIA SELECT", 0x3183],
        ["MAIL", 0x318A], ["CALCULATOR", 0x3192], ["MY COMPUTER", 0x3194], ["WWW SEARCH", 0x3221],
        ["WWW HOME", 0x3223], ["WWW BACK", 0x3224], ["WWW FORWARD", 0x3225], ["WWW STOP", 0x3226],
        ["WWW REFRESH", 0x3227], ["WWW FAVORITES", 0x322A]
    ]

    ListModel { id: categoryModel }
    ListModel { id: mediaModel }

    Component.onCompleted: {
        for (var c = 0; c < categoryTable.length; ++c)
            categoryModel.append({ textX: categoryTable[c][0] })
        for (var r = 0; r < mediaTable.length; ++r)
            mediaModel.append({ textX: mediaTable[r][0], textR: "" })
    }

    ListModel { id: macroModel }

    // The selected key (or placeholder record); null before the picture.
    function selectedKey() {
        var keys = modelR7.getKey
        var m = modelR7.curKeyMatrix
        return (m >= 0 && m < keys.length) ? keys[m] : null
    }

    function setSelectedCode(code) {
        var key = selectedKey()
        if (key)
            key.keyCode = code
    }

    function initUI(isFirst, _HWDef) {
        if (isFirst)
            modelR7.initUI(_HWDef)
        refreshMacroFiles()
        var keys = modelR7.getKey
        for (var i = 0; i < keys.length; ++i) {
            var pair = ui_View.getKeydefine(i)
            keys[i].keyCode = (Number(pair[0]) & 0xFF) | ((Number(pair[1]) << 8) & 0xFF00)
        }
        var key = selectedKey()
        if (key)
            keyCodeToUI(key.keyCode)
        var mode = Number(ui_View.ui_82H_GetKeyboardMode())
        isGameMode = !isNaN(mode) && mode !== 0
    }

    function translateStrings() {
        var s = globalSetting_stringList
        for (var c = 0; c < categoryTable.length; ++c)
            categoryModel.setProperty(c, "textX", Strings.entry(s, categoryTable[c][1], categoryTable[c][0]))
        for (var r = 0; r < mediaTable.length; ++r)
            mediaModel.setProperty(r, "textX", Strings.entry(s, 56 + r, mediaTable[r][0]))
    }

    // The refilled list has no row chosen. Left alone, the list view would
    // keep some row current after its rows were replaced (which one depends
    // on when it takes the change in), and a click on that row would then
    // deselect it instead of choosing its macro.
    function refreshMacroFiles() {
        macroModel.clear()
        var names = ui_View.getMacroIniNames()
        for (var i = 0; i < names.length; ++i)
            macroModel.append({ textX: String(names[i]).slice(0, -4), textR: "" })
        _menu2_4.setCurIndex(-1)
    }

    // Shows a key code in the menus, by its kind (bits 12 to 15).
    function keyCodeToUI(_keyCode) {
        var kind = (_keyCode >> 12) & 0x0F
        if (kind === 0x0) {
            _menu2_0.setKeycodeUSB(_keyCode & 0xFF)
            _menu1.setCurIndex(0)
        } else if (kind === 0x3) {
            var row = -1
            for (var r = 0; r < mediaTable.length; ++r) {
                if ((mediaTable[r][1] & 0x0FFF) === (_keyCode & 0x0FFF))
                    row = r
            }
            _menu2_2.setCurIndex(row)
            _menu1.setCurIndex(1)
        } else if (kind === 0x4) {
            refreshMacroFiles()
            var found = -1
            for (var m = 0; m < macroModel.count; ++m) {
                var config = ui_View.loadMacroIniConfig(macroModel.get(m).textX)
                if (config.length > 0 && Number(config[0]) === (_keyCode & 0xFF))
                    found = m
            }
            _menu2_4.setCurIndex(found)
            _menu1.setCurIndex(2)
        } else {
            _menu1.setCurIndex(-1)
        }
    }

    function chooseMedia(row) {
        if (row >= 0 && row < mediaTable.length)
            setSelectedCode(mediaTable[row][1])
    }

    // Row `row` of the MACRO list: the macro is written once more (index,
    // run mode, upload) and the selected key runs it.
    function chooseMacro(row) {
        if (row < 0 || row >= macroModel.count)
            return
        var name = macroModel.get(row).textX
        var config = ui_View.loadMacroIniConfig(name)
        // A macro file gone meanwhile, or one without a slot, changes nothing.
        if (config.length < 2 || Number(config[0]) < 0)
            return
        var index = Number(config[0])
        var mode = Number(config[1])
        if (isAlways.isSelect)
            mode = 1
        else if (isAlways1.isSelect)
            mode = 2
        else if (isAlways2.isSelect)
            mode = 3
        ui_View.setMacroIniConfig(name, config)
        ui_View.ui_10H_SetMacroKey(index, name)
        setSelectedCode(0x4000 | ((mode << 8) & 0x0F00) | (index & 0xFF))
    }

    // The run-mode boxes act as one choice.
    function chooseRunMode(box) {
        isAlways.isSelect = box === isAlways
        isAlways1.isSelect = box === isAlways1
        isAlways2.isSelect = box === isAlways2
    }

    // Whether a point (page coordinates) lies on the KEYBOARD box.
    function inKeyboardBox(px, py) {
        var left = keyDefineMenuItem.x + _menu2_0.x
        var top = keyDefineMenuItem.y + _menu2_0.y
        return px >= left && px <= left + _menu2_0.width && py >= top && py <= top + _menu2_0.height
    }

    Connections {
        target: downItem
        function onBtnTotalResetClicked() { _Reset_IMG.reset() }
        function onBtnTotalApplyClicked() { _Apply_IMG.apply() }
    }

    PageBackground {
        picture: sourceFnKeydefineBackground
    }

    Model_KeyDefine_R7 {
        id: modelR7
        objectName: "modelR7"
        x: 23
        y: 97
        onKeySelected: (key) => page.keyCodeToUI(key.keyCode)
        onDragKey: {
            var dragged = modelR7.dragingKey
            if (_menu2_0.visible && page.inKeyboardBox(dragged.correctionX, dragged.correctionY)
                    && (dragged.keyCode_Default & 0xFF00) === 0) {
                page.setSelectedCode(dragged.keyCode_Default)
                _menu2_0.setKeycodeUSB(dragged.keyCode_Default)
            }
        }
    }

    // The dragged copy is half transparent over the KEYBOARD box.
    Binding {
        target: modelR7.dragingKey
        property: "dragOpacity"
        value: _menu2_0.isIn ? 0.5 : 1.0
    }

    // Gaming mode: key functions can be edited only while it is on.
    Item {
        id: _GamingMode_CHK
        objectName: "gamingMode"
        x: 20
        y: 305
        width: gamingImage.width + 5 + gamingLabel.width
        height: gamingImage.height
        Image {
            id: gamingImage
            source: (gamingMouse.containsMouse || page.isGameMode) ? sourceCHK1 : sourceCHK0
        }
        Text {
            id: gamingLabel
            anchors.left: gamingImage.right
            anchors.leftMargin: 5
            anchors.verticalCenter: gamingImage.verticalCenter
            text: Strings.entry(globalSetting_stringList, 79, "GAMING MODE")
            font.family: globalSetting_fontFamily
            font.bold: true
            font.pixelSize: globalSetting_size
            color: globalSetting_color
        }
        MouseArea {
            id: gamingMouse
            anchors.fill: parent
            hoverEnabled: true
            onClicked: {
                page.isGameMode = !page.isGameMode
                ui_View.ui_02H_SetKeyboardMode(page.isGameMode ? 1 : 0)
            }
        }
    }

    Item {
        id: keyDefineMenuItem
        objectName: "keyDefineMenuItem"
        x: 140
        y: 15
        width: frame2btn.x + frame2btn.width
        height: 23
        enabled: page.isGameMode
        opacity: 0.2 + 0.8 * enabled

        Image {
            id: frame2btn
            x: 420
            y: 0
            source: sourceFram2btn

            Button_2state {
                id: _Reset_IMG
                objectName: "resetButton"
                x: 1
                y: 1
                source0: sourceReset0
                source1: sourceReset1
                onClicked: {
                    var key = page.selectedKey()
                    if (key) {
                        key.keyCode = key.keyCode_Default
                        page.keyCodeToUI(key.keyCode)
                    }
                }
                // Every position back to its default; nothing is sent.
                function reset() {
                    var keys = modelR7.getKey
                    for (var i = 0; i < keys.length; ++i)
                        keys[i].keyCode = keys[i].keyCode_Default
                    var key = page.selectedKey()
                    if (key)
                        page.keyCodeToUI(key.keyCode)
                }
            }

            Button_2state {
                id: _Apply_IMG
                objectName: "applyButton"
                x: _Reset_IMG.x + _Reset_IMG.width - 1
                y: 1
                source0: sourceApply0
                source1: sourceApply1
                onClicked: {
                    mainIten.setProtectUI(800)
                    if (_menu1.getCurIndex() === 2)
                        page.chooseMacro(_menu2_4.getCurIndex())
                    apply()
                }
                // The codes of all 128 positions, low byte first. Without a
                // keyboard picture (no hardware definition) nothing is sent:
                // the keyboard keeps its keys rather than losing them all;
                // positions past the definition's keep the profile's codes.
                function apply() {
                    var keys = modelR7.getKey
                    if (keys.length === 0)
                        return
                    var list = []
                    for (var i = 0; i < 128; ++i) {
                        var code = 0
                        if (i < keys.length) {
                            code = Number(keys[i].keyCode)
                        } else {
                            var pair = ui_View.getKeydefine(i)
                            code = (Number(pair[0]) & 0xFF) | ((Number(pair[1]) << 8) & 0xFF00)
                        }
                        list.push(code & 0xFF, (code >> 8) & 0xFF)
                    }
                    ui_View.ui_0C0DH_SetKeyMatrix(list)
                }
            }
        }

        Checkbox {
            id: isAlways
            objectName: "runMode1"
            x: -10
            y: 280
            visible: _menu1.defaultIndex === 2
            isSelect: true
            chkStr: "Macro runs one-time after pressing the button"
            onClicked: page.chooseRunMode(isAlways)
        }

        Checkbox {
            id: isAlways1
            objectName: "runMode2"
            x: -10
            y: 300
            visible: _menu1.defaultIndex === 2
            chkStr: "Macro runs endless loop until button is released"
            onClicked: page.chooseRunMode(isAlways1)
        }

        Checkbox {
            id: isAlways2
            objectName: "runMode3"
            x: _menu2_4.x + _menu2_4.width - 45
            y: 280
            visible: _menu1.defaultIndex === 2
            chkStr: "Macro runs endless loop until any button is pressed"
            onClicked: page.chooseRunMode(isAlways2)
        }

        // The second-level controls, 20 px right of the category list.
        KeyInput {
            id: _menu2_0
            objectName: "keyboardBox"
            x: _menu1.width + 20
            y: 0
            visible: _menu1.defaultIndex === 0
            isIn: modelR7.dragingKey.isPressed
                  && page.inKeyboardBox(modelR7.dragingKey.correctionX, modelR7.dragingKey.correctionY)
            onClearKey: page.setSelectedCode(0)
        }

        FileListButton {
            id: _menu2_2
            objectName: "mediaList"
            x: _menu1.width + 20
            y: 0
            visible: _menu1.defaultIndex === 1
            mdItems: mediaModel
            onListElementClicked: (index) => page.chooseMedia(index)
        }

        FileListButton {
            id: _menu2_4
            objectName: "macroList"
            x: _menu1.width + 20
            y: 0
            visible: _menu1.defaultIndex === 2
            mdItems: macroModel
            onRequestToUpdateList: page.refreshMacroFiles()
            onListElementClicked: (index) => page.chooseMacro(index)
        }

        DropdownList {
            id: _menu1
            objectName: "categoryList"
            x: 0
            y: 0
            mdItems: categoryModel
            // A new category starts empty; the key keeps its code.
            onListElementClicked: (index) => {
                _menu2_0.setKeycodeUSB(-1)
                _menu2_2.setCurIndex(-1)
                _menu2_4.setCurIndex(-1)
            }
        }
    }
}
