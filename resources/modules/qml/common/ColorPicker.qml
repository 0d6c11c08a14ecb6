import QtQuick
import "Strings.js" as Strings

// ColorPicker: a table of stored colours with, below it, a colour strip and
// three value inputs (R, G, B) that pick or type the colour of the chosen
// table entry. Used by the global settings page and the colour page.
//
// Properties
//   colorModel (ListModel)   the table's colours, roles clrR, clrG, clrB
//                            (0..255); owned by the page, written by the picker.
//   currentIndex (int, 0)    the chosen table entry. An index at or past the
//                            table's end (the colour page's LOOP, 7) chooses no
//                            entry: the picker then writes none.
//   _R, _G, _B (int, 255)    the picker's colour; _RGB is it as "#rrggbb".
//   pickerX, pickerY         where the strip and the inputs lie, relative to the
//                            table's top left (default: 5 px below the table).
//   showPreview (bool)       a 39 x 6 swatch in _RGB, 12 px right of the inputs.
//   pickerVisible (bool, true) false shows the table alone (choice only).
//   showLoop (bool)          a LOOP box right of the table; choosing it sets
//                            currentIndex 7 (no entry: cycle the colours).
//   tableWidth (read only)   the table's width (145), for placing neighbours.
// Signals
//   entryClicked(int index)  a table entry was clicked; it is current and the
//                            picker shows its colour (setRGB source 3).
//   picked(int source)       the user changed the colour: 1 strip, 2 inputs,
//                            3 table; _R, _G, _B hold the new colour.
// Functions
//   setRGB(source, r, g, b)  source 1 (strip): inputs and current entry take it;
//                            2 (inputs): the current entry takes it; 3 (table
//                            or a sync): the inputs show it; anything else:
//                            both. Then _R, _G, _B = r, g, b.
//   setCurIndexColor(r, g, b) writes the current entry (when there is one).
//   stripColor(p, length)    the [r, g, b] under position p of a strip.
//   dropInputFocus()         ends an edit in the inputs (their value applies).
Item {
    id: picker
    property ListModel colorModel: ListModel {}
    property int currentIndex: 0
    property int _R: 255
    property int _G: 255
    property int _B: 255
    readonly property string _RGB: "#" + hex2(_R) + hex2(_G) + hex2(_B)
    property real pickerX: 0
    property real pickerY: table.height + 5
    property bool showPreview: false
    property bool pickerVisible: true
    // A LOOP box right of the table: choosing it makes currentIndex 7 (no
    // entry, the pages' "cycle through the colours").
    property bool showLoop: false
    readonly property real tableWidth: table.width
    signal entryClicked(int index)
    signal picked(int source)

    width: pickerVisible ? Math.max(table.width, pickerX + previewSwatch.x + (showPreview ? previewSwatch.width : 0))
                         : table.width
    height: pickerVisible ? Math.max(table.height, pickerY + paletteImage.height) : table.height

    function hex2(v) {
        var s = Number(v).toString(16)
        return s.length < 2 ? "0" + s : s
    }

    function hasEntry() {
        return currentIndex >= 0 && currentIndex < colorModel.count && currentIndex < 7
    }

    function setCurIndexColor(r, g, b) {
        if (hasEntry())
            colorModel.set(currentIndex, { clrR: r, clrG: g, clrB: b })
    }

    function setRGB(source, r, g, b) {
        if (source !== 2)
            showInputs(r, g, b)
        if (source !== 3)
            setCurIndexColor(r, g, b)
        _R = r
        _G = g
        _B = b
    }

    function showInputs(r, g, b) {
        inputModel.setProperty(0, "value", r)
        inputModel.setProperty(1, "value", g)
        inputModel.setProperty(2, "value", b)
    }

    function stripColor(p, length) {
        var rate = p / (length - 1) / 0.125
        var level = Math.floor(rate)
        var u = Math.floor((rate - level) * 255 + 0.5)
        switch (level) {
        case 0: return [u, 0, 0]
        case 1: return [255, u, 0]
        case 2: return [255 - u, 255, 0]
        case 3: return [0, 255, u]
        case 4: return [0, 255 - u, 255]
        case 5: return [u, 0, 255]
        case 6: return [255, u, 255]
        case 7: return [255 - u, 255 - u, 255 - u]
        default: return [0, 0, 0]
        }
    }

    function dropInputFocus() {
        focusSink.forceActiveFocus()
    }

    function toInt(v) {
        var n = parseInt(v, 10)
        return isNaN(n) ? 0 : n
    }

    ListModel {
        id: inputModel
        ListElement { label: "R "; value: 255 }
        ListElement { label: "G "; value: 255 }
        ListElement { label: "B "; value: 255 }
    }

    Item {
        id: focusSink
    }

    Item {
        id: table
        width: 145
        height: 31

        Image {
            width: 145
            source: sourcePaletteIndex
        }

        Row {
            spacing: 2
            Repeater {
                model: picker.colorModel
                delegate: Item {
                    objectName: "swatch" + index
                    width: 19
                    height: 31
                    Rectangle {
                        width: 19
                        height: 3
                        color: globalSetting_color
                        visible: picker.currentIndex === index
                    }
                    Rectangle {
                        x: 2
                        y: 10
                        width: 15
                        height: 15
                        color: "#" + picker.hex2(clrR) + picker.hex2(clrG) + picker.hex2(clrB)
                        border.width: swatchMouse.containsMouse ? 1 : 0
                        border.color: globalSetting_color
                    }
                    MouseArea {
                        id: swatchMouse
                        anchors.fill: parent
                        hoverEnabled: true
                        onClicked: {
                            picker.currentIndex = index
                            picker.setRGB(3, clrR, clrG, clrB)
                            picker.entryClicked(index)
                            picker.picked(3)
                        }
                    }
                }
            }
        }
    }

    Item {
        id: loopBox
        objectName: "loopBox"
        visible: picker.showLoop
        x: table.width + 5
        y: table.height - height
        width: loopImage.width + 3 + loopLabel.width
        height: loopImage.height
        Image {
            id: loopImage
            source: (loopMouse.containsMouse || picker.currentIndex === 7) ? sourceCHK1 : sourceCHK0
        }
        Text {
            id: loopLabel
            anchors.left: loopImage.right
            anchors.leftMargin: 3
            anchors.verticalCenter: loopImage.verticalCenter
            text: picker.showLoop ? Strings.entry(globalSetting_stringList, 2, "LOOP") : ""
            font.family: globalSetting_fontFamily
            font.bold: true
            font.pixelSize: globalSetting_size
            color: globalSetting_color
        }
        MouseArea {
            id: loopMouse
            anchors.fill: parent
            hoverEnabled: true
            onClicked: picker.currentIndex = 7
        }
    }

    Image {
        id: paletteImage
        x: picker.pickerX
        y: picker.pickerY
        width: 96
        visible: picker.pickerVisible
        source: sourcePalette

        Rectangle {
            id: strip
            objectName: "strip"
            width: 96
            height: Math.max(1, paletteImage.height - 6)
            anchors.centerIn: parent
            gradient: Gradient {
                orientation: Gradient.Horizontal
                GradientStop { position: 0.0; color: "black" }
                GradientStop { position: 0.125; color: "#FF0000" }
                GradientStop { position: 0.25; color: "#FFFF00" }
                GradientStop { position: 0.375; color: "#00FF00" }
                GradientStop { position: 0.5; color: "#00FFFF" }
                GradientStop { position: 0.625; color: "#0000FF" }
                GradientStop { position: 0.75; color: "#FF00FF" }
                GradientStop { position: 0.875; color: "#FFFFFF" }
                GradientStop { position: 1.0; color: "black" }
            }
            MouseArea {
                anchors.fill: parent
                onPressed: (mouse) => {
                    var c = picker.stripColor(mouse.x, strip.width)
                    picker.setRGB(1, c[0], c[1], c[2])
                    picker.picked(1)
                }
            }
        }
    }

    Column {
        id: inputColumn
        x: paletteImage.x + paletteImage.width + 10
        anchors.verticalCenter: paletteImage.verticalCenter
        visible: picker.pickerVisible
        spacing: 3
        Repeater {
            model: inputModel
            delegate: Image {
                width: 39
                source: sourceInputValue
                Text {
                    anchors.left: parent.left
                    anchors.leftMargin: 3
                    anchors.verticalCenter: parent.verticalCenter
                    text: label
                    font.family: "Arial"
                    font.pixelSize: 11
                    font.bold: true
                    color: globalSetting_color_disable
                }
                TextInput {
                    objectName: "valueInput" + index
                    anchors.right: parent.right
                    anchors.rightMargin: 3
                    anchors.verticalCenter: parent.verticalCenter
                    width: 22
                    horizontalAlignment: TextInput.AlignRight
                    font.family: "Arial"
                    font.pixelSize: 11
                    color: activeFocus ? globalSetting_color : globalSetting_color_enable
                    selectByMouse: true
                    maximumLength: 3
                    // Whole numbers 0 to 255: anything else is refused while typing.
                    validator: RegularExpressionValidator { regularExpression: /(25[0-5]|2[0-4][0-9]|1[0-9][0-9]|[1-9]?[0-9])?/ }
                    text: value
                    Keys.onReturnPressed: focus = false
                    Keys.onEnterPressed: focus = false
                    onActiveFocusChanged: {
                        if (activeFocus)
                            return
                        inputModel.setProperty(index, "value", picker.toInt(text))
                        text = Qt.binding(function() { return value })
                        picker.setRGB(2, inputModel.get(0).value, inputModel.get(1).value, inputModel.get(2).value)
                        picker.picked(2)
                    }
                }
            }
        }
    }

    Rectangle {
        id: previewSwatch
        objectName: "previewSwatch"
        x: inputColumn.x + inputColumn.width + 12
        y: paletteImage.y + 2
        width: 39
        height: 6
        visible: picker.showPreview && picker.pickerVisible
        color: picker._RGB
        border.width: 1
        border.color: globalSetting_color_disable
    }
}
