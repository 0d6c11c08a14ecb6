import QtQuick
import "../common"
import "../common/Strings.js" as Strings

// The colour page: the key lighting. Category PAINTING paints five per-key
// pictures by dragging a rectangle over the keyboard picture; category
// EFFECTS picks one of twelve built-in effects. The colour table with LOOP,
// the picker, speed, brightness and direction (or the paint options) set the
// rest; Apply writes the colour table, the pictures and the LED type. The
// keyboard picture previews the choice (Effect_Controler_R7).
Item {
    id: page
    width: 759
    height: 442

    property bool isComponentIsOk: false

    // The type previewed and applied: 0x33 + row for a user picture (0x32:
    // PAINTING with no picture chosen), the EFFECTS row, or -1.
    readonly property int effectIndex: _effect1.defaultIndex === 0 ? 0x33 + _effect2.defaultIndex
                                     : _effect1.defaultIndex === 1 ? _effect3.defaultIndex : -1
    readonly property bool isPicture: effectIndex >= 0x33 && effectIndex <= 0x37
    readonly property bool isEffect: effectIndex >= 0x00 && effectIndex <= 0x0B
    readonly property bool colorEnabled: isPicture || [0x00, 0x01, 0x02, 0x03, 0x05, 0x08, 0x09, 0x0B].indexOf(effectIndex) >= 0
    readonly property bool brightnessEnabled: isPicture || isEffect
    readonly property bool directionEnabled: effectIndex === 0x06 || effectIndex === 0x0A
    readonly property bool applyEnabled: isPicture || isEffect
    readonly property bool paintingEnabled: _effect1.defaultIndex === 0
    // The paint option chosen: 1 static, 2 breathing, 3 neon.
    property int btnOption: 1
    // The window is on screen (not minimized or hidden): the preview runs
    // only then.
    readonly property bool windowShown: Window.visibility !== Window.Hidden && Window.visibility !== Window.Minimized

    function initUI(isFirst, _HWDef) {
        if (isFirst === true)
            _model.initUI(_HWDef)

        var rgb = ui_View.ui_B0H_GetColor()
        if (rgb && rgb.length > 0)
            setTable(rgb)

        for (var i = 0; i < 5; ++i) {
            var picture = ui_View.ui_92H_GetUserPicture(i)
            if (picture && picture.length > 0)
                _eft_Ctrl.setPic(i + 1, toPicture(picture))
        }

        var led = ui_View.ui_88H_GetLEDType()
        if (!led || led.length === 0)
            return
        var type = toInt(led[0])
        if (type >= 0x33 && type <= 0x37) {
            _effect2.setCurIndex(type - 0x33)
            _effect3.setCurIndex(-1)
            _effect1.setCurIndex(0)
        } else if (type >= 0x00 && type <= 0x0C) {
            _effect3.setCurIndex(type)
            _effect2.setCurIndex(-1)
            _effect1.setCurIndex(1)
        } else {
            _effect1.setCurIndex(-1)
        }
        var brightness = toInt(led[1])
        // A value past 63 is no brightness: the slider keeps its place.
        if (led.length > 1 && brightness >= 0 && brightness <= 63)
            _brightness.setCurIndex(Math.round(brightness * 7 / 63))
        if (led.length > 2)
            _speed.setCurIndex(speedSlider(toInt(led[2])))
        if (led.length > 3)
            _direction.setCurIndex((toInt(led[3]) % 2 + 2) % 2 + 1)
        if (led.length > 4) {
            var index = toInt(led[4])
            lvColorIndex.currentIndex = index
            if (index >= 0 && index < 7) {
                var e = modColorIndex.get(index)
                lvColorIndex.setRGB(3, e.clrR, e.clrG, e.clrB)
            }
        }
    }

    // While the page is hidden the cheap static timer runs; while the window
    // is minimized or hidden nothing runs at all.
    function playEffect(isOn) {
        if (!windowShown)
            _eft_Ctrl.curTimer.stop()
        else
            _eft_Ctrl.play(isOn ? _eft_Ctrl.effectIndex : -1)
    }

    function translateStrings() {
        var s = globalSetting_stringList
        function fill(model, first) {
            for (var i = 0; i < model.count; ++i)
                if (s && s[first + i] !== undefined)
                    model.setProperty(i, "textX", String(s[first + i]))
        }
        fill(modCategory, 6)
        fill(modPainting, 8)
        fill(modEffects, 13)
    }

    function toInt(v) {
        var n = Math.round(Number(v))
        return isNaN(n) ? 0 : n
    }

    function clamp255(v) {
        return Math.max(0, Math.min(255, toInt(v)))
    }

    // 512 whole numbers, padded with 0 (the stored lists are text).
    function toPicture(list) {
        var out = []
        for (var i = 0; i < 512; ++i)
            out.push(i < list.length ? clamp255(list[i]) : 0)
        return out
    }

    function setTable(rgb) {
        for (var i = 0; i < 7 && 3 * i + 2 < rgb.length; ++i)
            modColorIndex.set(i, { clrR: clamp255(rgb[3 * i]), clrG: clamp255(rgb[3 * i + 1]),
                                   clrB: clamp255(rgb[3 * i + 2]) })
    }

    function tableList() {
        var out = []
        for (var i = 0; i < 7; ++i) {
            var e = modColorIndex.get(i)
            out.push(e.clrR, e.clrG, e.clrB)
        }
        return out
    }

    // Stored speed byte -> slider value.
    function speedSlider(s) {
        return (s >= 1 && s <= 6) ? 8 - s : 1
    }

    // The paint mode byte of the chosen option and colour index.
    function paintMode() {
        var loop = _eft_Ctrl.isSurround
        switch (btnOption) {
        case 2: return loop ? 0x27 : 0x20
        case 3: return 0x30
        }
        return loop ? 0x17 : 0x10
    }

    // Painting: the keys touching the last selection rectangle are selected;
    // the current picture takes the picker colour and the option's mode there.
    function paintSelection(rx, ry, rw, rh) {
        var keys = _model.keys
        for (var i = 0; i < keys.length; ++i)
            keys[i].isSelect = keys[i].touches(rx, ry, rw, rh)
        if (!isPicture)
            return
        var n = effectIndex - 0x32
        var picture = _eft_Ctrl.getPic(n).slice()
        while (picture.length < 512)
            picture.push(0)
        var mode = paintMode()
        for (i = 0; i < keys.length; ++i) {
            var m = keys[i].matrix
            if (!keys[i].isSelect || m < 0 || m > 127)
                continue
            picture[4 * m] = mode
            picture[4 * m + 1] = lvColorIndex._R
            picture[4 * m + 2] = lvColorIndex._G
            picture[4 * m + 3] = lvColorIndex._B
        }
        _eft_Ctrl.setPic(n, picture)
    }

    onWindowShownChanged: if (isComponentIsOk) playEffect(visible)

    Connections {
        target: mainItem_R7
        function onMsg_KB(isDown, usbCode) { _eft_Ctrl.detectKeyboard(isDown, usbCode) }
    }

    Connections {
        target: downItem
        function onBtnTotalResetClicked() { _ColorReset_IMG.reset() }
        function onBtnTotalApplyClicked() { _ColorApply_IMG.apply() }
    }

    ListModel {
        id: modColorIndex
        ListElement { clrR: 255; clrG: 0; clrB: 0 }
        ListElement { clrR: 0; clrG: 255; clrB: 0 }
        ListElement { clrR: 255; clrG: 255; clrB: 0 }
        ListElement { clrR: 0; clrG: 0; clrB: 255 }
        ListElement { clrR: 0; clrG: 255; clrB: 255 }
        ListElement { clrR: 255; clrG: 0; clrB: 255 }
        ListElement { clrR: 255; clrG: 255; clrB: 255 }
    }

    ListModel {
        id: modCategory
        ListElement { textX: "PAINTING" }
        ListElement { textX: "EFFECTS" }
    }

    ListModel {
        id: modPainting
        ListElement { textX: "USER DEFINE 1" }
        ListElement { textX: "USER DEFINE 2" }
        ListElement { textX: "USER DEFINE 3" }
        ListElement { textX: "USER DEFINE 4" }
        ListElement { textX: "USER DEFINE 5" }
    }

    ListModel {
        id: modEffects
        ListElement { textX: "STATIC" }
        ListElement { textX: "BREATHING" }
        ListElement { textX: "WAVE" }
        ListElement { textX: "INDUCTION DARKEN" }
        ListElement { textX: "MARQUEE" }
        ListElement { textX: "RIPPLE" }
        ListElement { textX: "INDUCTION BRIGHTEN" }
        ListElement { textX: "NEON" }
        ListElement { textX: "MARQUEE COLORFUL" }
        ListElement { textX: "RAINING" }
        ListElement { textX: "MARQUEE CIRCLE" }
        ListElement { textX: "SPOTLIGHT" }
    }

    Effect_Controler_R7 {
        id: _eft_Ctrl
        objectName: "eftCtrl"
        r7: _model
        colorLV: lvColorIndex
        keyCodeString: _KeyCodeString
        clock: monotonicClock
        brightnessLV: _brightness.currentIndex
        speedLV: (8 - _speed.currentIndex) % 8
        directLV: _direction.currentIndex
        effectIndex: page.effectIndex
    }

    PageBackground {
        picture: sourceFnColorBackground
    }

    // The painting area: the keyboard picture and the selection rectangle.
    Item {
        id: modelControler
        objectName: "modelControler"
        x: 1
        y: 68
        width: 738
        height: 250

        Model_Color_R7 {
            id: _model
            objectName: "colorModel"
            x: 22
            y: 29
            eftCtrl: _eft_Ctrl
            selectArea: selectAreaL
            onCreated: _eft_Ctrl.initUI()
        }

        Rectangle {
            id: selectAreaL
            objectName: "selectAreaL"
            x: ma_SelectArea.pressed ? Math.min(ma_SelectArea.pressX, ma_SelectArea.mouseX) : ma_SelectArea.mouseX
            y: ma_SelectArea.pressed ? Math.min(ma_SelectArea.pressY, ma_SelectArea.mouseY) : ma_SelectArea.mouseY
            width: ma_SelectArea.pressed ? Math.abs(ma_SelectArea.mouseX - ma_SelectArea.pressX) : 0
            height: ma_SelectArea.pressed ? Math.abs(ma_SelectArea.mouseY - ma_SelectArea.pressY) : 0
            visible: ma_SelectArea.enabled && (ma_SelectArea.containsMouse || ma_SelectArea.pressed)
            color: "#80" + lvColorIndex._RGB.substring(1)
            border.width: 1
            border.color: lvColorIndex._RGB
        }

        MouseArea {
            id: ma_SelectArea
            objectName: "ma_SelectArea"
            anchors.fill: parent
            hoverEnabled: true
            enabled: page.paintingEnabled
            property real pressX: 0
            property real pressY: 0
            signal saveState

            onPressed: (mouse) => {
                var keys = _model.keys
                for (var i = 0; i < keys.length; ++i)
                    keys[i].isSelect = false
                pressX = mouse.x
                pressY = mouse.y
            }
            onReleased: (mouse) => {
                saveState()
                page.paintSelection(Math.min(pressX, mouse.x), Math.min(pressY, mouse.y),
                                    Math.abs(mouse.x - pressX), Math.abs(mouse.y - pressY))
            }
        }
    }

    // Category and the list of its rows.
    Item {
        x: 140
        y: 15
        z: 2
        width: _effect1.width * 2 + 20
        height: _effect1.height

        DropdownList {
            id: _effect1
            objectName: "effect1"
            mdItems: modCategory
            onListElementClicked: (index) => {
                _effect2.setCurIndex(-1)
                _effect3.setCurIndex(-1)
                // Nothing chosen yet: the cheap static timer.
                _eft_Ctrl.play(page.effectIndex)
            }
        }

        DropdownList {
            id: _effect2
            objectName: "effect2"
            x: _effect1.width + 20
            visible: _effect1.defaultIndex === 0
            mdItems: modPainting
            // The picture follows by binding; only the timer changes.
            onListElementClicked: (index) => _eft_Ctrl.play(page.effectIndex)
        }

        DropdownList {
            id: _effect3
            objectName: "effect3"
            x: _effect1.width + 20
            visible: _effect1.defaultIndex === 1
            mdItems: modEffects
            onListElementClicked: (index) => _eft_Ctrl.play(page.effectIndex)
        }
    }

    component GroupLabel: Text {
        font.family: globalSetting_fontFamily
        font.bold: true
        font.pixelSize: globalSetting_size
        color: globalSetting_color
    }

    // Colour table with LOOP (at 140, 340) and the picker below it (140, 385).
    Item {
        x: 140
        y: 340
        enabled: page.colorEnabled
        opacity: enabled ? 1.0 : 0.2

        ColorPicker {
            id: lvColorIndex
            objectName: "colorPicker"
            colorModel: modColorIndex
            currentIndex: 6
            pickerY: 45
            showPreview: true
            showLoop: true
        }
    }

    // Reset and apply on their frame.
    Image {
        x: 295
        y: 400
        source: sourceFram2btn
        opacity: page.applyEnabled ? 1.0 : 0.2
    }

    Button_2state {
        id: _ColorReset_IMG
        objectName: "colorReset"
        x: 295 + 1
        y: 400 + 1
        source0: sourceReset0
        source1: sourceReset1
        enabled: page.applyEnabled
        signal btnResetClicked
        onBtnResetClicked: lvColorIndex.dropInputFocus()
        onClicked: {
            mainIten.setProtectUI(800)
            reset()
        }

        function reset() {
            btnResetClicked()
            var rgb = ui_View.loadDefaultProfile("color/color")
            if (rgb && rgb.length > 0)
                page.setTable(rgb)
            var zeros = []
            for (var i = 0; i < 512; ++i)
                zeros.push(0)
            for (i = 1; i <= 5; ++i)
                _eft_Ctrl.setPic(i, zeros.slice())
            var led = ui_View.loadDefaultProfile("color/ledType")
            if (led && led.length >= 5) {
                var type = page.toInt(led[0])
                if (type >= 0x00 && type <= 0x0B) {
                    _effect3.setCurIndex(type)
                    _effect1.setCurIndex(1)
                } else if (type >= 0x33 && type <= 0x37) {
                    _effect2.setCurIndex(type - 0x33)
                    _effect1.setCurIndex(0)
                }
                _brightness.setCurIndex(Math.min(7, Math.max(0, Math.round(page.toInt(led[1]) * 7 / 63))))
                _speed.setCurIndex(((8 - page.toInt(led[2])) % 8 + 8) % 8)
                _direction.setCurIndex((page.toInt(led[3]) % 2 + 2) % 2 + 1)
                lvColorIndex.currentIndex = page.toInt(led[4])
            }
            _eft_Ctrl.play(page.effectIndex)
        }
    }

    Button_2state {
        id: _ColorApply_IMG
        objectName: "colorApply"
        x: _ColorReset_IMG.x + _ColorReset_IMG.width - 1
        y: 400 + 1
        source0: sourceApply0
        source1: sourceApply1
        enabled: page.applyEnabled
        signal btnApplyClicked
        onBtnApplyClicked: lvColorIndex.dropInputFocus()
        onClicked: {
            mainIten.setProtectUI(1600)
            apply()
        }

        function apply() {
            btnApplyClicked()
            ui_View.ui_30H_SetColor(page.tableList())
            var stored = ui_View.ui_88H_GetLEDType() || []
            var type = page.effectIndex
            // No effect or picture chosen (ALL SAVE from any state): the
            // stored type stays, so the keyboard never gets a type it lacks.
            if (!page.isEffect && !page.isPicture)
                type = stored.length > 0 ? page.toInt(stored[0]) : -1
            var speed = _eft_Ctrl.speedLV
            var brightness = Math.round(_eft_Ctrl.brightnessLV * 63 / 7)
            var colour = lvColorIndex.currentIndex
            var direction = Math.max(_eft_Ctrl.directLV - 1, 0) % 2
            for (var i = 0; i < 5; ++i)
                ui_View.ui_12H_SetUserPicture(i, type === 0x33 + i ? 0 : 255, page.toPicture(_eft_Ctrl.getPic(i + 1)))
            if (type >= 0)
                ui_View.ui_08H_SetLEDType(type, brightness, speed, direction, colour,
                                          stored.length > 5 ? page.toInt(stored[5]) : 0,
                                          stored.length > 6 ? page.toInt(stored[6]) : 0)
            _eft_Ctrl.play(page.effectIndex)
        }
    }

    // Speed (always enabled) and brightness.
    Item {
        x: 360
        y: 340
        GroupLabel { id: speedLabel; x: 5; text: Strings.entry(globalSetting_stringList, 3, "SPEED") }
        Slider {
            id: _speed
            objectName: "speedSlider"
            y: speedLabel.height + 3
            minIndex: 1
            currentIndex: 4
        }
    }

    Item {
        x: 360
        y: 385
        enabled: page.brightnessEnabled
        opacity: enabled ? 1.0 : 0.2
        GroupLabel { id: brightnessLabel; x: 5; text: Strings.entry(globalSetting_stringList, 4, "BRIGHTNESS") }
        Slider {
            id: _brightness
            objectName: "brightnessSlider"
            y: brightnessLabel.height + 3
        }
    }

    // Direction (not for pictures; takes input for 0x06 and 0x0A only).
    Item {
        x: 535
        y: 340
        width: _direction.width
        visible: !page.isPicture
        enabled: page.directionEnabled
        opacity: enabled ? 1.0 : 0.2
        GroupLabel {
            id: directionLabel
            anchors.horizontalCenter: parent.horizontalCenter
            text: Strings.entry(globalSetting_stringList, 5, "DIRECTION")
        }
        SteeringWheel {
            id: _direction
            objectName: "directionWheel"
            y: directionLabel.height + 11
            textColor: globalSetting_color
            onWheelClicked: (index) => _eft_Ctrl.play(page.effectIndex)
        }
    }

    // Paint options, in the direction group's place for pictures.
    Item {
        id: _btnOption
        objectName: "paintOptions"
        x: 535
        y: 340
        visible: page.isPicture
        GroupLabel { id: optionTitle; text: Strings.entry(globalSetting_stringList, 5, "DIRECTION") }
        Column {
            y: optionTitle.height + 3
            spacing: 3
            Repeater {
                model: [{ option: 1, entry: 13, text: "STATIC" }, { option: 2, entry: 14, text: "BREATHING" },
                        { option: 3, entry: 20, text: "NEON" }]
                delegate: Checkbox {
                    objectName: "paintOption" + modelData.option
                    chkStr: Strings.entry(globalSetting_stringList, modelData.entry, modelData.text)
                    isSelect: page.btnOption === modelData.option
                    // The chosen box stays chosen; another one takes over.
                    onClicked: {
                        page.btnOption = modelData.option
                        isSelect = Qt.binding(function() { return page.btnOption === modelData.option })
                    }
                }
            }
        }
    }

    Component.onCompleted: {
        translateStrings()
        isComponentIsOk = true
    }
}
