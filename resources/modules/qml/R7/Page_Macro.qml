import QtQuick
import "../common"
import "../common/Strings.js" as Strings

// The macro page: the macro files at the left, the actions of the selected
// macro at the right, the editor (mouse button, key, delay) and the edit
// buttons between them. Every change is saved at once; the library re-sends
// a macro that is bound to a slot.
Item {
    id: page
    width: 759
    height: 396

    property bool isRecordStart: false
    // The clipboard: one action line. Filled by Copy it may be pasted any
    // number of times, by Cut once.
    property string scrapbook: ""
    property bool isUnlimitedCopy: false

    readonly property string cmdDown: "    [Down]"
    readonly property string cmdUp: "      [Up]"
    readonly property string cmdDelay: "   [Delay]"

    readonly property int fileIndex: fl_MacroFile.lvItems.currentIndex
    readonly property int actionIndex: fl_MacroAction.lvItems.currentIndex
    readonly property bool hasFile: fileIndex >= 0 && fileIndex < md_MacroFile.count
    readonly property bool hasAction: actionIndex >= 0 && actionIndex < md_MacroActions.count
    // The selected file could not be read whole (it claims more actions than
    // it holds): it is shown but never written back, so nothing of it is lost.
    property bool fileCut: false
    readonly property bool canEdit: hasFile && !fileCut

    function initUI() {
        refreshMacroFiles()
    }

    function translateStrings() {
        var entries = [[84, "LOAD"], [85, "SAVE"], [112, "RENAME"], [78, "CANCEL"]]
        for (var i = 0; i < mdContextMenu.count; ++i)
            mdContextMenu.setProperty(i, "name", Strings.entry(globalSetting_stringList, entries[i][0], entries[i][1]))
    }

    // Every captured key: the key box, and while recording the action list.
    function detectKeyboard(isDown, usbCode) {
        keyboardAction.detectKeyboard(isDown, usbCode)
        if (!isRecordStart)
            return
        var name = _KeyCodeString.keycodeTostr(usbCode)
        if (name === undefined || name === null || String(name) === "")
            return
        md_MacroActions.append({ textX: String(name), textR: isDown ? cmdDown : cmdUp })
    }

    // Refills the file list from the folder and selects the file `selectName`
    // (by default the one selected now) wherever it sorts; when that file is
    // gone, nothing is selected and the action list empties. The actions on
    // screen always belong to the selected file, so an edit can never be
    // saved into another one.
    function refreshMacroFiles(selectName) {
        var keep = selectName !== undefined ? selectName : getCurrentMacroName()
        md_MacroFile.clear()
        var names = ui_View.getMacroIniNames()
        var row = -1
        for (var i = 0; i < names.length; ++i) {
            var name = String(names[i]).slice(0, -4)
            md_MacroFile.append({ textX: name, textR: "" })
            if (name === keep)
                row = i
        }
        fl_MacroFile.lvItems.currentIndex = row
        if (row < 0 && keep !== undefined)
            refreshMacroActions()
    }

    function refreshMacroActions() {
        md_MacroActions.clear()
        fl_MacroAction.lvItems.currentIndex = -1
        fileCut = false
        var name = getCurrentMacroName()
        if (name === undefined)
            return
        var lines = ui_View.loadMacroIni(name)
        // The user is told here, once; the edit controls then stay off.
        fileCut = !ui_View.confirmMacroIniWhole(name)
        for (var i = 0; i < lines.length; ++i)
            appendLine(md_MacroActions.count, String(lines[i]))
    }

    function getCurrentMacroName() {
        return hasFile ? md_MacroFile.get(fileIndex).textX : undefined
    }

    function getAllMacroActions() {
        var lines = []
        for (var i = 0; i < md_MacroActions.count; ++i) {
            var e = md_MacroActions.get(i)
            lines.push(e.textX + e.textR)
        }
        return lines
    }

    function getCurrentMacroActions() {
        if (!hasAction)
            return undefined
        var e = md_MacroActions.get(actionIndex)
        return e.textX + e.textR
    }

    function save() {
        if (fileCut)
            return
        if (!ui_View.saveMacroIni(getCurrentMacroName(), getAllMacroActions())) {
            md_MacroActions.clear()
            fl_MacroAction.lvItems.currentIndex = -1
        }
    }

    // A line split into its value and its 10-character command.
    function appendLine(at, line) {
        md_MacroActions.insert(at, { textX: line.slice(0, -10), textR: line.slice(-10) })
    }

    // Inserts the lines before the selected action (which stays selected),
    // or at the end when none is selected.
    function addLines(lines) {
        var selected = hasAction ? actionIndex : -1
        var at = selected >= 0 ? selected : md_MacroActions.count
        for (var i = 0; i < lines.length; ++i)
            appendLine(at + i, lines[i])
        fl_MacroAction.lvItems.currentIndex = selected >= 0 ? selected + lines.length : -1
    }

    // Removes the selected action; its successor (or the new last) is selected.
    function removeSelected() {
        var at = actionIndex
        md_MacroActions.remove(at)
        fl_MacroAction.lvItems.currentIndex = Math.min(at, md_MacroActions.count - 1)
    }

    function addPress(name) {
        addLines([name + cmdDown, name + cmdUp])
        save()
    }

    function startRecord() {
        md_MacroActions.clear()
        fl_MacroAction.lvItems.currentIndex = -1
        var name = getCurrentMacroName()
        if (name !== undefined && String(name) !== "")
            isRecordStart = true
    }

    function stopRecord() {
        isRecordStart = false
        save()
    }

    function addKey() {
        var name = _KeyCodeString.keycodeTostr(keyboardAction.tmpKeycodeUSB)
        if (name !== undefined && name !== null && String(name) !== "")
            addPress(String(name))
    }

    function addMouse() {
        var name = _KeyCodeString.mousecodeTostr(0xF0 + mouseAction.getCurIndex())
        if (name !== undefined)
            addPress(name)
    }

    function addDelay() {
        if (delayInput.activeFocus)
            delayInput.focus = false
        addLines([delayBox.value + cmdDelay])
        save()
    }

    function deleteAction() {
        removeSelected()
        save()
    }

    function cutAction() {
        isUnlimitedCopy = false
        scrapbook = getCurrentMacroActions()
        removeSelected()
        save()
    }

    function pasteAction() {
        var line = scrapbook
        if (!isUnlimitedCopy)
            scrapbook = ""
        addLines([line])
        save()
    }

    function copyAction() {
        isUnlimitedCopy = true
        scrapbook = getCurrentMacroActions()
    }

    // The file list's context menu: 0 LOAD, 1 SAVE, 2 RENAME, 3 CANCEL.
    function btnClick_ContextMenu(index) {
        var row = macroContextMenu.profileIndex
        macroContextMenu.close()
        if (row < 0 || row >= md_MacroFile.count)
            return
        var name = md_MacroFile.get(row).textX
        if (index === 0) {
            ui_View.loadMacroIniFromFile(name)
            if (row === fileIndex)
                refreshMacroActions()
        } else if (index === 1) {
            ui_View.saveMacroIniToFile(name)
        } else if (index === 2) {
            renamingRow = row
            fl_MacroFile.editFileName(row)
        }
    }

    // The row whose name is being edited in place.
    property int renamingRow: -1

    // A rename counts only when the old file is gone and the new one is
    // there: a refused one (the name is taken or not allowed) keeps the old
    // name. Either way the list is read back from the folder and the file
    // that was selected stays selected, under its new name when it has one.
    function renameFile(oldName, newName) {
        // The edited row already shows the new name.
        var row = renamingRow
        renamingRow = -1
        var selected = !hasFile ? undefined
                     : fileIndex === row ? oldName : md_MacroFile.get(fileIndex).textX
        ui_View.renameMacroIniFile(oldName, newName)
        var names = ui_View.getMacroIniNames()
        var renamed = oldName !== newName && names.indexOf(oldName + ".bin") < 0
                      && names.indexOf(newName + ".bin") >= 0
        if (renamed && selected === oldName)
            selected = newName
        // Until the refill the rows name their files as they are now.
        if (!renamed && row >= 0 && row < md_MacroFile.count)
            md_MacroFile.setProperty(row, "textX", oldName)
        // After the row has finished its own handling of the edit.
        Qt.callLater(function() { refreshMacroFiles(selected) })
    }

    Connections {
        target: mainItem_R7
        function onMsg_KB(isDown, usbCode) { page.detectKeyboard(isDown, usbCode) }
    }

    ListModel { id: md_MacroFile }
    ListModel { id: md_MacroActions }

    ListModel {
        id: md_MouseAction
        ListElement { textX: "MOUSE【 LEFT 】" }
        ListElement { textX: "MOUSE【 RIGHT 】" }
        ListElement { textX: "MOUSE【 MIDDLE 】" }
        ListElement { textX: "MOUSE【 BACKWARD 】" }
        ListElement { textX: "MOUSE【 FORWARD 】" }
    }

    ListModel {
        id: mdContextMenu
        ListElement { name: "LOAD"; btnEnable: true }
        ListElement { name: "SAVE"; btnEnable: true }
        ListElement { name: "RENAME"; btnEnable: true }
        ListElement { name: "CANCEL"; btnEnable: true }
    }

    PageBackground {
        picture: sourceFnCommonBackground
    }

    component Header: Rectangle {
        property alias title: titleText.text
        property real freeWidth: width
        width: 141
        height: 21
        color: "#80000000"
        Text {
            id: titleText
            width: parent.freeWidth
            anchors.verticalCenter: parent.verticalCenter
            horizontalAlignment: Text.AlignHCenter
            font.family: globalSetting_fontFamily
            font.bold: true
            font.pixelSize: globalSetting_size
            color: globalSetting_color
        }
    }

    // The macro files.
    Image {
        x: 118
        y: 52
        source: sourceBtnFileListFrame
    }
    Header {
        id: fileHeader
        x: 119
        y: 55
        title: Strings.entry(globalSetting_stringList, 44, "MACRO")
        // Kept for the library's interface; the user cannot reach them.
        Button_2state {
            id: btnDeleteFile
            visible: false
            anchors.right: parent.right
            source0: sourceDelete0
            source1: sourceDelete1
            onClicked: {
                if (page.hasFile && ui_View.deleteMacroIni(page.getCurrentMacroName())) {
                    page.refreshMacroFiles()
                    page.refreshMacroActions()
                }
            }
        }
        Button_2state {
            visible: false
            anchors.right: btnDeleteFile.left
            anchors.rightMargin: -1
            source0: sourceAdd0
            source1: sourceAdd1
            onClicked: {
                ui_View.createMacroIni()
                page.refreshMacroFiles()
            }
        }
    }
    FileList {
        id: fl_MacroFile
        objectName: "macroFileList"
        x: 119
        y: 55 + 22
        width: 141
        height: 198
        color: "#80000000"
        mdItems: md_MacroFile
        enabled: !page.isRecordStart
        opacity: enabled ? 1.0 : 0.2
        onListElementClicked: (index) => page.refreshMacroActions()
        onListElementRightBtnClicked: (index) => {
            macroContextMenu.profileIndex = index
            macroContextMenu.show(119 - 45, index * 20 - fl_MacroFile.lvItems.contentY + 40)
        }
        onEditFileName_completed: (oldName, newName) => page.renameFile(oldName, newName)
    }

    // The actions of the selected macro.
    Image {
        x: 467
        y: 52
        source: sourceBtnFileListFrame
    }
    Header {
        x: 468
        y: 55
        title: Strings.entry(globalSetting_stringList, 45, "ACTION")
        freeWidth: recordButton.x
        Button_2state {
            id: stopButton
            objectName: "stopButton"
            anchors.right: parent.right
            source0: sourceStop0
            source1: sourceStop1
            enabled: page.isRecordStart
            onClicked: page.stopRecord()
        }
        Button_2state {
            id: recordButton
            objectName: "recordButton"
            anchors.right: stopButton.left
            anchors.rightMargin: -1
            source0: sourceRecord0
            source1: sourceRecord1
            enabled: page.canEdit && !page.isRecordStart
            onClicked: page.startRecord()
        }
    }
    FileList {
        id: fl_MacroAction
        objectName: "macroActionList"
        x: 468
        y: 55 + 22
        width: 141
        height: 198
        color: "#80000000"
        mdItems: md_MacroActions
    }

    component EditButton: Button_2state {
        id: editButton
        property string hint: ""
        property bool showHint: true
        Image {
            x: -1
            y: -1
            source: sourceBtnFrame
        }
        Text {
            anchors.right: parent.left
            anchors.rightMargin: 10
            anchors.verticalCenter: parent.verticalCenter
            visible: editButton.mouse.containsMouse && editButton.showHint
            text: editButton.hint
            font.family: globalSetting_fontFamily
            font.bold: true
            font.pixelSize: globalSetting_size
            color: globalSetting_color
        }
    }

    // Delete, Cut, Paste, Copy; a hint left of each while hovered.
    Rectangle {
        x: 446
        y: 77
        width: 21
        height: 87
        color: "#80000000"

        EditButton {
            objectName: "deleteButton"
            y: 0
            source0: sourceSolidDelete0
            source1: sourceSolidDelete1
            hint: Strings.entry(globalSetting_stringList, 80, "DELETE")
            enabled: page.hasAction && !page.fileCut
            onClicked: page.deleteAction()
        }
        EditButton {
            objectName: "cutButton"
            y: 22
            source0: sourceSolidCut0
            source1: sourceSolidCut1
            hint: Strings.entry(globalSetting_stringList, 81, "CUT")
            enabled: page.hasAction && !page.fileCut
            onClicked: page.cutAction()
        }
        EditButton {
            objectName: "pasteButton"
            y: 44
            source0: sourceSolidPaste0
            source1: sourceSolidPaste1
            hint: Strings.entry(globalSetting_stringList, 82, "PASTE")
            enabled: page.scrapbook !== "" && page.canEdit
            showHint: enabled
            onClicked: page.pasteAction()
        }
        EditButton {
            objectName: "copyButton"
            y: 66
            source0: sourceSolidCopy0
            source1: sourceSolidCopy1
            hint: Strings.entry(globalSetting_stringList, 83, "COPY")
            enabled: page.hasAction
            onClicked: page.copyAction()
        }
    }

    // The editor: mouse button, key and delay, each with its add button.
    component AddSquare: Rectangle {
        id: square
        property bool active: true
        signal clicked
        width: 21
        height: 21
        color: "#80000000"
        Image {
            x: -1
            y: -1
            source: sourceBtnFrame
        }
        Button_2state {
            id: addButton
            enabled: square.active
            source0: sourceAdd0
            source1: sourceAdd1
            onClicked: square.clicked()
        }
    }

    Item {
        x: 290
        y: 205
        // The drop-down opens over the boxes below it.
        z: 1

        Item {
            id: keyRow
            y: 22
            width: keyboardAction.width
            height: keyboardAction.height
            KeyInput_2 {
                id: keyboardAction
                objectName: "keyboardAction"
                Component.onCompleted: {
                    text.anchors.centerIn = undefined
                    text.anchors.verticalCenter = keyboardAction.verticalCenter
                    text.x = 10
                }
            }
            AddSquare {
                objectName: "addKey"
                x: keyboardAction.width + 5
                anchors.verticalCenter: keyboardAction.verticalCenter
                active: page.canEdit && keyboardAction.tmpKeycodeUSB !== 0
                onClicked: page.addKey()
            }
        }

        Image {
            id: delayBox
            objectName: "delayBox"
            property int value: 1000
            y: 44
            source: sourceSlider
            Row {
                x: 10
                anchors.verticalCenter: parent.verticalCenter
                Text {
                    text: "DELAY【 "
                    font.family: globalSetting_fontFamily
                    font.bold: true
                    font.pixelSize: globalSetting_size
                    color: globalSetting_color_enable
                }
                TextInput {
                    id: delayInput
                    objectName: "delayInput"
                    width: Math.max(contentWidth, 8)
                    font.family: globalSetting_fontFamily
                    font.bold: true
                    font.pixelSize: globalSetting_size
                    color: activeFocus ? globalSetting_color : globalSetting_color_enable
                    selectByMouse: true
                    maximumLength: 5
                    // Whole numbers 0 to 65535: anything else is refused while typing.
                    validator: RegularExpressionValidator {
                        regularExpression: /(0|[1-9][0-9]{0,3}|[1-5][0-9]{4}|6[0-4][0-9]{3}|65[0-4][0-9]{2}|655[0-2][0-9]|6553[0-5])?/
                    }
                    text: delayBox.value
                    Keys.onReturnPressed: focus = false
                    Keys.onEnterPressed: focus = false
                    onActiveFocusChanged: {
                        if (activeFocus)
                            return
                        var n = parseInt(text, 10)
                        delayBox.value = Math.max(isNaN(n) ? 0 : n, 10)
                        text = Qt.binding(function() { return delayBox.value })
                    }
                }
                Text {
                    text: " 】ms"
                    font.family: globalSetting_fontFamily
                    font.bold: true
                    font.pixelSize: globalSetting_size
                    color: globalSetting_color_enable
                }
            }
            AddSquare {
                objectName: "addDelay"
                x: delayBox.width + 5
                anchors.verticalCenter: parent.verticalCenter
                active: page.canEdit
                onClicked: page.addDelay()
            }
        }

        // Last, so that the open list lies over the boxes.
        Item {
            width: mouseAction.width
            height: mouseAction.height
            DropdownList {
                id: mouseAction
                objectName: "mouseAction"
                mdItems: md_MouseAction
                defaultIndex: 0
            }
            AddSquare {
                objectName: "addMouse"
                x: mouseAction.width + 5
                anchors.verticalCenter: mouseAction.verticalCenter
                active: page.canEdit && mouseAction.defaultIndex >= 0
                onClicked: page.addMouse()
            }
        }
    }

    component NoticeText: Text {
        width: captureNotice.width
        wrapMode: Text.Wrap
        font.family: globalSetting_fontFamily
        font.bold: true
        font.pixelSize: globalSetting_size
        color: globalSetting_color_enable
    }

    // What recording can see, when it is less than the whole desktop: the
    // keys typed in this window only, or in X11 applications only; and how
    // to widen it.
    Column {
        id: captureNotice
        objectName: "captureNotice"
        readonly property string scope: ui_View && ui_View.captureScope !== undefined ? String(ui_View.captureScope) : ""
        x: 119
        y: 288
        width: 490
        spacing: 2
        visible: scope === "window" || scope === "x11"

        NoticeText {
            objectName: "captureScopeText"
            text: captureNotice.scope === "x11"
                  ? Strings.entry(globalSetting_stringList, 126, "Records keys typed in X11 applications only (and in this window).")
                  : Strings.entry(globalSetting_stringList, 125, "Records keys typed in this window only.")
        }
        NoticeText {
            objectName: "captureWidenText"
            text: Strings.entry(globalSetting_stringList, 127,
                                "To record keys typed in every application: sudo usermod -aG input $USER and log in again.")
        }
    }

    ContextMenu {
        id: macroContextMenu
        objectName: "macroContextMenu"
        entryName: "macroContextEntry"
        property int profileIndex: 0
        z: 10
        model: mdContextMenu
        onEntryClicked: (index) => page.btnClick_ContextMenu(index)
    }
}
