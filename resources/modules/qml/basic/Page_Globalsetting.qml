import QtQuick
import "../common"

// The global settings: skin, sound, animations, language, background and
// the text settings. Its values feed the root's shared properties; the apply
// button stores them in apConfig.bin.
Item {
    id: page
    width: 340
    height: 420

    property int _Size: 11
    property color _ColorEnable: "#FFAAAAAA"
    property color _ColorDisable: "#80FFFFFF"
    property int _AnimationSpeed: 800
    property var _StringList: [
        "Arial", "OPTIONS", "LOOP", "SPEED", "BRIGHTNESS", "DIRECTION",
        "PAINTING", "EFFECTS", "USER DEFINE 1", "USER DEFINE 2", "USER DEFINE 3", "USER DEFINE 4",
        "USER DEFINE 5", "STATIC", "BREATHING", "WAVE", "INDUCTION DARKEN", "MARQUEE",
        "RIPPLE", "INDUCTION BRIGHTEN", "NEON", "MARQUEE COLORFUL", "RAINING", "MARQUEE CIRCLE",
        "SPOTLIGHT", "ROTATION", "SKIN", "SOUND", "ANIMATED", "LANGUAGE",
        "BACKGROUND", "ON", "OFF", "TEXT", "SIZE", "COLOR",
        "BRIGHTNESS", "NORMAL", "LARGER", "SKIN 1", "SKIN 2", "SKIN 3",
        "SKIN 4", "SKIN 5", "MACRO", "ACTION", "KEYBOARD", "MOUSE",
        "MEDIA", "COMBO KEY", "MACRO", "LEFT", "RIGHT", "MIDDLE",
        "B4", "B5", "NEXT TRACK", "PREVIOUS TRACK", "STOP", "PLAY / PAUSE",
        "MUTE", "VOLUME UP", "VOLUME DOWN", "MEDIA SELECT", "MAIL", "CALCULATOR",
        "MY COMPUTER", "WWW SEARCH", "WWW HOME", "WWW BACK", "WWW FORWARD", "WWW STOP",
        "WWW REFRESH", "WWW FAVORITES", "KEY", "MACRO", "COLOR", "RESET",
        "CANCEL", "GAMING MODE", "DELETE", "CUT", "PASTE", "COPY",
        "LOAD", "SAVE", "SENSOR", "LED POWER ON", "TWINKLING", "GLIDING",
        "FINGER MOVING", "VERTICAL FLIPPING", "YO-YO", "FIRE KEY", "TRIPLE CLICK", "DPI SWITCH",
        "NORMAL PLAY", "TIMES", "ALWAYS REPEAT", "REPEAT ON PRESSED", "POLLING RATE", "CURSOR SPEED",
        "VERTICAL SCROLL SPEED", "DOUBLE CLICK SPEED", "DPI LEVEL", "DPI INDICATOR LED", "DEFAULT", "APPLY",
        "SCROLL SWAP", "SCROLL UP", "SCROLL DOWN", "LED CONTROL", "RENAME", "ALL RESET",
        "ALL SAVE"
    ]
    property string _FontFamily: "Arial"
    // Starts as the stored skin, so that the scene's pictures are decoded
    // once, from the skin in use, rather than from skin 1 first and again
    // when initUI applies the stored settings.
    property int skin_No: storedSkin()
    property bool isCustomBackground: false
    property string _Url: "https://r7config.example.org/"

    // Inner state.
    property alias selectedColor: picker.currentIndex
    property int sizeChoice: 0
    property alias brightnessLevel: brightnessSlider.currentIndex
    property alias paletteR: picker._R
    property alias paletteG: picker._G
    property alias paletteB: picker._B
    // Whether the skin chooser is offered (more than one skin folder).
    property bool isSkinShow: true

    ListModel {
        id: skinModel
        ListElement { textX: "SKIN 1" }
        ListElement { textX: "SKIN 2" }
    }
    ListModel {
        id: soundModel
        ListElement { textX: "ON" }
        ListElement { textX: "OFF" }
    }
    ListModel {
        id: animationModel
        ListElement { textX: "ON" }
        ListElement { textX: "OFF" }
    }
    ListModel {
        id: languageModel
    }
    ListModel {
        id: storedColors
        ListElement { clrR: 0; clrG: 255; clrB: 255 }
        ListElement { clrR: 255; clrG: 200; clrB: 150 }
        ListElement { clrR: 255; clrG: 180; clrB: 0 }
        ListElement { clrR: 200; clrG: 200; clrB: 100 }
        ListElement { clrR: 200; clrG: 170; clrB: 255 }
        ListElement { clrR: 255; clrG: 180; clrB: 180 }
        ListElement { clrR: 160; clrG: 190; clrB: 160 }
    }

    // The stored skin number, read as initUI reads it (folders count from 1).
    function storedSkin() {
        var values = ui_View.loadApConfig()
        return values.length > 1 && values[1] !== undefined && values[1] !== null
            ? Math.max(1, toInt(values[1])) : 1
    }

    // Stored values arrive as text from a fresh settings file.
    function toInt(v) {
        var n = parseInt(v, 10)
        return isNaN(n) ? 0 : n
    }

    function toBool(v) {
        if (v === true || v === false)
            return v
        var s = String(v).toLowerCase()
        if (s === "true")
            return true
        var n = Number(s)
        return !isNaN(n) && n !== 0
    }

    function initUI() {
        var values = ui_View.loadApConfig()
        // A value the stored list lacks leaves its setting as it is.
        function has(i) { return i < values.length && values[i] !== undefined && values[i] !== null }
        if (values.length > 0) {
            if (has(1)) {
                // Skin folders are numbered from 1.
                skin_No = Math.max(1, toInt(values[1]))
                skinList.setCurIndex(skin_No - 1)
                mainIten.setSkin()
            }

            if (has(2)) {
                var sound = toInt(values[2])
                if (sound === 0)
                    ui_View.setEnableAudio(true)
                else if (sound === 1)
                    ui_View.setEnableAudio(false)
                soundList.setCurIndex(sound)
            }

            if (has(3)) {
                var animated = toInt(values[3])
                if (animated === 0)
                    _AnimationSpeed = 800
                else if (animated === 1)
                    _AnimationSpeed = 10
                animationList.setCurIndex(animated)
            }

            // Without a language file, or with a stored position past the
            // list, the built-in strings stay.
            initLanguage()
            var language = has(4) ? toInt(values[4]) : -1
            if (language >= 0 && language < languageModel.count) {
                languageList.setCurIndex(language)
                setLanguage(language)
            }

            if (has(5))
                isCustomBackground = toBool(values[5])
            if (has(6))
                mainIten.sourceCustomBackground = String(values[6])

            if (has(7)) {
                var size = toInt(values[7])
                if (size === 0)
                    _Size = 11
                else if (size === 1)
                    _Size = 12
                sizeChoice = size
            }

            for (var i = 0; i < 7; ++i) {
                if (has(10 + 3 * i)) {
                    storedColors.set(i, { clrR: toInt(values[8 + 3 * i]),
                                        clrG: toInt(values[9 + 3 * i]),
                                        clrB: toInt(values[10 + 3 * i]) })
                }
            }

            if (has(29)) {
                selectedColor = toInt(values[29])
                if (selectedColor >= 0 && selectedColor < 7) {
                    var c = storedColors.get(selectedColor)
                    setPaletteColor(0, c.clrR, c.clrG, c.clrB)
                }
            }

            if (has(30))
                brightnessSlider.setCurIndex(toInt(values[30]))
            if (has(31))
                _Url = String(values[31])
        }
        isSkinShow = ui_View.getIsSkinShow()
    }

    function translateStrings() {
        skinModel.setProperty(0, "textX", _StringList[39])
        skinModel.setProperty(1, "textX", _StringList[40])
        soundModel.setProperty(0, "textX", _StringList[31])
        soundModel.setProperty(1, "textX", _StringList[32])
        animationModel.setProperty(0, "textX", _StringList[31])
        animationModel.setProperty(1, "textX", _StringList[32])
    }

    function initLanguage() {
        var languages = ui_View.chkLanguages()
        languageModel.clear()
        for (var name in languages)
            languageModel.append({ textX: name, code: String(languages[name]), textR: "" })
    }

    function setLanguage(uiIndex) {
        if (uiIndex < 0 || uiIndex >= languageModel.count)
            return
        var code = languageModel.get(uiIndex).code
        _StringList = ui_View.getGlobalStrings(code)
        mainIten.translateStrings(code)
        _FontFamily = _StringList[0]
    }

    function resetApconfig() {
        ui_View.setEnableAudio(false)
        ui_View.clearAllMedia()
        ui_View.resetApconfig()
        initUI()
        ui_View.playMedia_Index(0)
    }

    function applyConfig() {
        var list = [1, skin_No, soundList.getCurIndex(), animationList.getCurIndex(),
                    languageList.getCurIndex(), isCustomBackground, String(mainIten.sourceCustomBackground),
                    sizeChoice]
        for (var i = 0; i < 7; ++i) {
            var c = storedColors.get(i)
            list.push(c.clrR, c.clrG, c.clrB)
        }
        list.push(selectedColor, brightnessLevel, _Url)
        ui_View.saveApConfig(list)
        upItem.isGlobalSettingSelect = false
    }

    function toggleBackground() {
        var set = false
        if (!isCustomBackground) {
            var path = ui_View.getCustomFilePath()
            if (path !== "") {
                mainIten.sourceCustomBackground = "file:" + path
                set = true
            } else {
                mainIten.sourceCustomBackground = ""
            }
        } else {
            mainIten.sourceCustomBackground = ""
        }
        isCustomBackground = set
    }

    // Palette colour sources: 0 outside, 1 strip, 2 value inputs, 3 swatch.
    function setPaletteColor(source, r, g, b) {
        picker.setRGB(source, r, g, b)
    }

    function dropInputFocus() {
        picker.dropInputFocus()
    }

    PageBackground {
        picture: sourceGlobalsettingBackground
    }

    component Label: Text {
        property Item buddy
        x: buddy ? buddy.x - 20 - width : 0
        anchors.verticalCenter: buddy ? buddy.verticalCenter : undefined
        visible: buddy !== skinList || page.isSkinShow
        font.family: globalSetting_fontFamily
        font.bold: true
        font.pixelSize: globalSetting_size
        color: globalSetting_color
    }

    Label { buddy: skinList; text: _StringList[26] }
    Label { buddy: soundList; text: _StringList[27] }
    Label { buddy: animationList; text: _StringList[28] }
    Label { buddy: languageList; text: _StringList[29] }
    Label { buddy: backgroundSwitch; text: _StringList[30] }

    Item {
        id: backgroundSwitch
        objectName: "backgroundSwitch"
        x: 139
        y: languageList.y + languageList.height + 10
        width: backgroundBase.width
        height: backgroundBase.height
        Image {
            id: backgroundBase
            source: sourceSlider
        }
        Text {
            anchors.left: parent.left
            anchors.leftMargin: 10
            anchors.verticalCenter: parent.verticalCenter
            text: "【 " + (page.isCustomBackground ? _StringList[31] : _StringList[32]) + " 】"
            font.family: globalSetting_fontFamily
            font.bold: true
            font.pixelSize: globalSetting_size
            color: backgroundMouse.containsMouse ? globalSetting_color : globalSetting_color_enable
        }
        MouseArea {
            id: backgroundMouse
            anchors.fill: parent
            hoverEnabled: true
            onClicked: page.toggleBackground()
        }
    }

    Item {
        id: textBox
        x: 27
        y: 190
        width: 270
        height: 176

        Rectangle { y: 0; width: 270; height: 1; color: globalSetting_color_disable }
        Rectangle { y: 19; width: 270; height: 1; color: globalSetting_color_disable }
        Rectangle { y: 175; width: 270; height: 1; color: globalSetting_color_disable }
        Rectangle { x: 0; width: 1; height: 176; color: globalSetting_color_disable }
        Rectangle { x: 269; width: 1; height: 176; color: globalSetting_color_disable }

        Text {
            x: 6
            y: 3
            text: _StringList[33]
            font.family: globalSetting_fontFamily
            font.bold: true
            font.pixelSize: globalSetting_size
            color: globalSetting_color
        }

        component RowLabel: Text {
            property Item buddy
            x: textBox.width - 185 - width
            anchors.verticalCenter: buddy ? buddy.verticalCenter : undefined
            font.family: globalSetting_fontFamily
            font.bold: true
            font.pixelSize: globalSetting_size
            color: globalSetting_color
        }

        RowLabel { buddy: sizeRow; text: _StringList[34] }
        RowLabel { buddy: swatches; text: _StringList[35] }
        RowLabel { buddy: brightnessSlider; text: _StringList[36] }

        Row {
            id: sizeRow
            x: 96
            y: 25
            spacing: 15
            Repeater {
                model: 2
                delegate: Checkbox {
                    chkStr: _StringList[37 + index]
                    isSelect: page.sizeChoice === index
                    onClicked: {
                        page.sizeChoice = index
                        page._Size = index === 0 ? 11 : 12
                        isSelect = Qt.binding(function() { return page.sizeChoice === index })
                    }
                }
            }
        }

        // Where the colour table lies; the label above centres on it.
        Item {
            id: swatches
            x: 100
            y: 55
            width: picker.tableWidth
            height: 31
        }

        ColorPicker {
            id: picker
            objectName: "colorPicker"
            x: swatches.x
            y: swatches.y
            colorModel: storedColors
        }

        Slider {
            id: brightnessSlider
            objectName: "brightnessSlider"
            x: 97
            y: 140
        }
    }

    Image {
        id: twoButtonFrame
        x: textBox.x + textBox.width - width
        y: textBox.y + textBox.height + 8
        source: sourceFram2btn

        Button_2state {
            id: resetButton
            objectName: "resetButton"
            x: 1
            y: 1
            source0: sourceReset0
            source1: sourceReset1
            onClicked: {
                page.dropInputFocus()
                page.resetApconfig()
            }
        }

        Button_2state {
            id: applyButton
            objectName: "applyButton"
            x: resetButton.x + resetButton.width - 1
            y: 1
            source0: sourceApply0
            source1: sourceApply1
            onClicked: {
                page.dropInputFocus()
                page.applyConfig()
            }
        }
    }

    // Drop-downs last, so that an open list lies above the rest (an open one
    // raises itself above its neighbours).
    DropdownList {
        id: languageList
        objectName: "languageList"
        x: 139
        y: animationList.y + animationList.height + 10
        mdItems: languageModel
        onListElementClicked: (index) => page.setLanguage(index)
    }

    DropdownList {
        id: animationList
        objectName: "animationList"
        x: 139
        y: soundList.y + soundList.height + 10
        mdItems: animationModel
        onListElementClicked: (index) => {
            if (index === 0)
                page._AnimationSpeed = 800
            else if (index === 1)
                page._AnimationSpeed = 10
        }
    }

    DropdownList {
        id: soundList
        objectName: "soundList"
        x: 139
        y: skinList.y + skinList.height + 10
        mdItems: soundModel
        onListElementClicked: (index) => {
            if (index === 0) {
                ui_View.setEnableAudio(true)
                ui_View.playMedia_Index(0)
            } else if (index === 1) {
                ui_View.setEnableAudio(false)
                ui_View.clearAllMedia()
            }
        }
    }

    DropdownList {
        id: skinList
        objectName: "skinList"
        x: 139
        y: page.isSkinShow ? 22 : 11
        visible: page.isSkinShow
        mdItems: skinModel
        onListElementClicked: (index) => {
            page.skin_No = index + 1
            mainIten.setSkin()
        }
    }
}
