import QtQuick
import "../common"
import "Backlight.js" as Backlight
import "../common/Strings.js" as Strings

// The backlighting page: the keyboard's second light (mode, speed,
// brightness, colour and direction), packed into the last two bytes of the
// LED type. The first five bytes are sent exactly as the profile holds them.
Item {
    id: page
    width: 759
    height: 396

    // The edited setting (see Backlight.js): a mode row (a stored mode above
    // 3 ticks no row and is written back as it was), the colour entry (7:
    // LOOP) and the wheel's index (1 right, 2 left).
    property int modeIndex: 0
    property alias colorIndex: colorTable.currentIndex
    readonly property bool colorEnabled: modeIndex >= 0 && modeIndex <= 2
    readonly property bool directionEnabled: modeIndex === 2

    // The load-time controls, used when neither the profile nor the
    // default profile holds a complete LED type.
    readonly property var startControls: ({ mode: 0, brightness: 7, speed: 4, colour: 7, direction: 1 })

    function initUI() {
        syncColor()
        loadControls(ui_View.ui_88H_GetLEDType())
    }

    // The colour table from the profile (the colour page edits it).
    function syncColor() {
        var c = ui_View.ui_B0H_GetColor()
        for (var i = 0; i < modColorIndex.count; ++i) {
            if (!c || c.length < 3 * i + 3)
                break
            modColorIndex.set(i, { clrR: Backlight.toInt(c[3 * i]), clrG: Backlight.toInt(c[3 * i + 1]),
                                   clrB: Backlight.toInt(c[3 * i + 2]) })
        }
    }

    // Controls only: nothing is sent and the colour table stays.
    function pageReset() {
        loadControls(ui_View.loadDefaultProfile("color/ledType"))
    }

    function pageApply() {
        var bytes = Backlight.pack(currentControls())
        var led = firstFive()
        ui_View.ui_08H_SetLEDType(led[0], led[1], led[2], led[3], led[4], bytes[0], bytes[1])
    }

    function translateStrings() {
        var names = ["STATIC", "BREATHING", "FLOWING", "SPECTRUM CYCLE"]
        for (var i = 0; i < names.length; ++i)
            mdEffectListElement.setProperty(i, "name", Strings.entry(globalSetting_stringList, 88 + i, names[i]))
    }

    function currentControls() {
        return { mode: modeIndex, brightness: brightnessSlider.getCurIndex(), speed: speedSlider.getCurIndex(),
                 colour: colorIndex, direction: directionWheel.getCurIndex() }
    }

    function setControls(c) {
        modeIndex = c.mode
        brightnessSlider.setCurIndex(c.brightness)
        speedSlider.setCurIndex(c.speed)
        colorIndex = c.colour
        directionWheel.setCurIndex(c.direction)
    }

    function loadControls(led) {
        if (led && led.length >= 7)
            setControls(Backlight.unpack(led[5], led[6]))
        else
            setControls(defaultControls())
    }

    function defaultControls() {
        var led = ui_View.loadDefaultProfile("color/ledType")
        return (led && led.length >= 7) ? Backlight.unpack(led[5], led[6]) : startControls
    }

    // The key lighting's five bytes as the profile stores them; a profile
    // without them falls back to the default profile's, then to 0.
    function firstFive() {
        var stored = ui_View.ui_88H_GetLEDType() || []
        var fallback = null
        var out = []
        for (var i = 0; i < 5; ++i) {
            if (i < stored.length) {
                out.push(Backlight.toInt(stored[i]))
                continue
            }
            if (fallback === null)
                fallback = ui_View.loadDefaultProfile("color/ledType") || []
            out.push(i < fallback.length ? Backlight.toInt(fallback[i]) : 0)
        }
        return out
    }

    Connections {
        target: downItem
        function onBtnTotalResetClicked() { page.pageReset() }
        function onBtnTotalApplyClicked() { page.pageApply() }
    }

    ListModel {
        id: modColorIndex
        ListElement { clrR: 255; clrG: 0; clrB: 0 }
        ListElement { clrR: 255; clrG: 255; clrB: 0 }
        ListElement { clrR: 0; clrG: 255; clrB: 0 }
        ListElement { clrR: 0; clrG: 255; clrB: 255 }
        ListElement { clrR: 0; clrG: 0; clrB: 255 }
        ListElement { clrR: 255; clrG: 0; clrB: 255 }
        ListElement { clrR: 255; clrG: 255; clrB: 255 }
    }

    ListModel {
        id: mdEffectListElement
        ListElement { name: "0" }
        ListElement { name: "1" }
        ListElement { name: "2" }
        ListElement { name: "3" }
    }

    // The mode names from the start (the built-in strings until a language
    // file replaces them), never bare row numbers.
    Component.onCompleted: translateStrings()

    PageBackground {
        picture: sourceFnCommonBackground
    }

    Image {
        x: 55
        y: 60
        width: 630
        source: sourceLine
    }

    Image {
        x: 55
        y: 230
        width: 630
        source: sourceLine
    }

    component Label: Text {
        font.family: globalSetting_fontFamily
        font.bold: true
        font.pixelSize: globalSetting_size + 3
        color: globalSetting_color
    }

    Label {
        x: 80
        y: 70
        text: Strings.entry(globalSetting_stringList, 87, "BACKLIGHT MODE")
    }

    ListView {
        id: modeList
        objectName: "modeList"
        x: 80
        y: 110
        width: 120
        height: 120
        spacing: 5
        interactive: false
        model: mdEffectListElement
        delegate: Item {
            objectName: "modeRow" + index
            width: modeList.width
            height: 20
            Image {
                id: mark
                anchors.verticalCenter: parent.verticalCenter
                source: (rowMouse.containsMouse || page.modeIndex === index) ? sourceCHK1 : sourceCHK0
            }
            Text {
                anchors.left: mark.right
                anchors.leftMargin: 5
                anchors.verticalCenter: parent.verticalCenter
                text: name
                font.family: globalSetting_fontFamily
                font.pixelSize: globalSetting_size
                color: globalSetting_color
            }
            MouseArea {
                id: rowMouse
                anchors.fill: parent
                hoverEnabled: true
                onClicked: page.modeIndex = index
            }
        }
    }

    Item {
        x: 250
        y: 70
        Label {
            text: Strings.entry(globalSetting_stringList, 3, "SPEED")
        }
        Slider {
            id: speedSlider
            objectName: "speedSlider"
            y: 25
            minIndex: 1
            Component.onCompleted: setCurIndex(4)
        }
    }

    Item {
        id: colorGroup
        objectName: "colorGroup"
        x: 250
        y: 150
        enabled: page.colorEnabled
        opacity: enabled ? 1.0 : 0.2
        Label {
            text: Strings.entry(globalSetting_stringList, 92, "COLOR")
        }
        ColorPicker {
            id: colorTable
            objectName: "colorTable"
            y: 25
            pickerVisible: false
            showLoop: true
            colorModel: modColorIndex
            currentIndex: 7
        }
    }

    Item {
        x: 500
        y: 70
        Label {
            text: Strings.entry(globalSetting_stringList, 4, "BRIGHTNESS")
        }
        Slider {
            id: brightnessSlider
            objectName: "brightnessSlider"
            y: 25
        }
    }

    Item {
        objectName: "directionGroup"
        x: 500
        y: 150
        enabled: page.directionEnabled
        opacity: enabled ? 1.0 : 0.2
        Label {
            text: Strings.entry(globalSetting_stringList, 5, "DIRECTION")
        }
        SteeringWheel {
            id: directionWheel
            objectName: "directionWheel"
            x: 90
        }
    }

    Image {
        x: 640
        y: 240
        source: sourceFram2btn
        Button_2state {
            id: resetButton
            objectName: "resetButton"
            x: 1
            y: 1
            source0: sourceReset0
            source1: sourceReset1
            onClicked: page.pageReset()
        }
        Button_2state {
            objectName: "applyButton"
            x: resetButton.x + resetButton.width - 1
            y: 1
            source0: sourceApply0
            source1: sourceApply1
            onClicked: page.pageApply()
        }
    }
}
