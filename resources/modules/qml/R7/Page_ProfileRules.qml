import QtQuick
import "../common"
import "../common/Strings.js" as Strings

// The automatic-profile rules: which on-board profile the keyboard takes when
// an application comes to the front. The rules in order (the first match
// wins) at the left with the editor below them, the open applications to
// make a rule from and the profile for no match at the right, the settings
// of the background mode at the bottom. Every change is stored at once; a
// rules file that could not be read is only replaced once the user says so.
Item {
    id: page
    width: 759
    height: 396

    // What the file holds (as last read or stored).
    property var rules: []
    property int defaultProfile: 0
    property bool automatic: true
    property bool notify: false
    property bool background: false
    // Why the file could not be read; empty when it was.
    property string fileError: ""
    // The user chose to replace the unreadable file with what is edited here.
    property bool replaceConfirmed: false
    // Why the application in front cannot be followed here; empty when it can.
    property string sourceReason: ""
    // What the source here sees: "all", "x11" (X11 applications only),
    // "noexe" (no executables); empty when there is none.
    property string sourceCoverage: ""
    // Why the last change was not stored.
    property string message: ""
    // The open applications, as the view lists them.
    property var windows: []
    // The editor was last filled from an open window (rather than a rule).
    property bool editorFromWindow: false

    readonly property bool canEdit: fileError === "" || replaceConfirmed

    // Read anew each time the page shows: the file may have been edited by
    // hand, or a setting changed from the tray, meanwhile.
    onVisibleChanged: if (visible) initUI()
    readonly property var kinds: ["exe", "class", "title"]
    readonly property var kindLabels: ["EXE", "CLASS", "TITLE"]
    readonly property int ruleIndex: ruleTable.currentIndex

    function profileName(p) {
        return "P" + (p < 10 ? "0" : "") + p
    }

    // Reads the file, the settings and the open applications anew.
    function initUI() {
        var stored = ui_View.loadProfileRules()
        fileError = stored.error
        sourceReason = stored.sourceReason
        sourceCoverage = stored.sourceCoverage
        replaceConfirmed = false
        message = ""
        adopt(stored)
        startWithDesktopBox.isSelect = stored.startWithDesktop
        ruleTable.currentIndex = -1
        refreshWindows()
    }

    function translateStrings() {
    }

    // Takes `set` as what the file holds now.
    function adopt(set) {
        rules = set.rules
        defaultProfile = set.defaultProfile
        automatic = set.automatic
        notify = set.notify
        background = set.background
        automaticBox.isSelect = automatic
        notifyBox.isSelect = notify
        backgroundBox.isSelect = background
        defaultList.setCurIndex(defaultProfile)
        // The rows are made anew; the selection stays where it was.
        var selected = ruleTable.currentIndex
        mdRules.clear()
        for (var i = 0; i < rules.length; ++i)
            mdRules.append({ c0: kindLabels[Math.max(0, kinds.indexOf(rules[i].field))],
                             c1: rules[i].pattern, c2: profileName(rules[i].profile) })
        ruleTable.currentIndex = selected < mdRules.count ? selected : -1
    }

    // Stores the rules with `changes` (settings by name) applied; a setting
    // not changed here keeps what the file holds (the tray may have changed
    // it). On success the page shows what the file now holds, otherwise the
    // message says why and the page shows what it showed before.
    function store(newRules, changes) {
        var set = { rules: newRules, defaultProfile: defaultProfile }
        for (var key in changes)
            set[key] = changes[key]
        var result = ui_View.saveProfileRules(set, replaceConfirmed)
        if (!result.ok) {
            message = result.error
            adopt({ rules: rules, defaultProfile: defaultProfile, automatic: automatic,
                    notify: notify, background: background })
            return false
        }
        message = ""
        fileError = ""
        replaceConfirmed = false
        adopt(result.stored)
        return true
    }

    function copyRules() {
        var list = []
        for (var i = 0; i < rules.length; ++i)
            list.push({ field: rules[i].field, pattern: rules[i].pattern, profile: rules[i].profile })
        return list
    }

    // The rule the editor describes.
    function editedRule() {
        return { field: kinds[Math.max(0, kindList.getCurIndex())], pattern: patternInput.text.trim(),
                 profile: Math.max(0, profileList.getCurIndex()) + 1 }
    }

    function addRule() {
        var list = copyRules()
        list.push(editedRule())
        if (store(list, {}))
            ruleTable.currentIndex = list.length - 1
    }

    function changeRule() {
        var index = ruleIndex
        if (index < 0 || index >= rules.length)
            return
        var list = copyRules()
        list[index] = editedRule()
        if (store(list, {}))
            ruleTable.currentIndex = index
    }

    function deleteRule() {
        var index = ruleIndex
        if (index < 0 || index >= rules.length)
            return
        var list = copyRules()
        list.splice(index, 1)
        if (store(list, {}))
            ruleTable.currentIndex = -1
    }

    function moveRule(delta) {
        var index = ruleIndex
        var to = index + delta
        if (index < 0 || index >= rules.length || to < 0 || to >= rules.length)
            return
        var list = copyRules()
        var moved = list.splice(index, 1)[0]
        list.splice(to, 0, moved)
        if (store(list, {}))
            ruleTable.currentIndex = to
    }

    function setSetting(name, value) {
        var changes = {}
        changes[name] = value
        store(copyRules(), changes)
    }

    function setStartWithDesktop(enabled) {
        var result = ui_View.setStartWithDesktop(enabled)
        message = result.ok ? "" : result.error
        if (!result.ok)
            startWithDesktopBox.isSelect = !enabled
    }

    // The editor shows rule `index`.
    function editRule(index) {
        if (index < 0 || index >= rules.length)
            return
        editorFromWindow = false
        kindList.setCurIndex(Math.max(0, kinds.indexOf(rules[index].field)))
        patternInput.text = rules[index].pattern
        profileList.setCurIndex(rules[index].profile - 1)
    }

    function refreshWindows() {
        windows = ui_View.openWindows()
        windowTable.currentIndex = -1
        mdWindows.clear()
        for (var i = 0; i < windows.length; ++i) {
            var w = windows[i]
            mdWindows.append({ c0: w.executable !== "" ? w.executable : (w.wmClass !== "" ? w.wmClass : w.instance),
                               c1: w.title, c2: "" })
        }
    }

    // What open window `index` gives as the pattern of a rule of `kind`.
    function windowPattern(index, kind) {
        var w = windows[index]
        if (kind === "exe")
            return w.executable
        if (kind === "class")
            return w.wmClass !== "" ? w.wmClass : w.instance
        return w.title
    }

    // The editor takes open window `index`: its executable, else its class.
    function pickWindow(index) {
        if (index < 0 || index >= windows.length)
            return
        editorFromWindow = true
        var kind = windows[index].executable !== "" ? 0 : 1
        kindList.setCurIndex(kind)
        patternInput.text = windowPattern(index, kinds[kind])
        if (profileList.getCurIndex() < 0)
            profileList.setCurIndex(0)
    }

    ListModel { id: mdRules }
    ListModel { id: mdWindows }
    ListModel {
        id: mdKinds
        ListElement { textX: "EXECUTABLE" }
        ListElement { textX: "WINDOW CLASS" }
        ListElement { textX: "TITLE CONTAINS" }
    }
    ListModel {
        id: mdProfiles
        ListElement { textX: "P01" }
        ListElement { textX: "P02" }
        ListElement { textX: "P03" }
        ListElement { textX: "P04" }
        ListElement { textX: "P05" }
    }
    ListModel {
        id: mdDefault
        ListElement { textX: "NONE (KEEP)" }
        ListElement { textX: "P01" }
        ListElement { textX: "P02" }
        ListElement { textX: "P03" }
        ListElement { textX: "P04" }
        ListElement { textX: "P05" }
    }

    PageBackground {
        picture: sourceFnCommonBackground
    }

    component Label: Text {
        font.family: globalSetting_fontFamily
        font.bold: true
        font.pixelSize: globalSetting_size
        color: globalSetting_color
    }

    component Header: Rectangle {
        property alias title: titleText.text
        height: 21
        color: "#80000000"
        Label {
            id: titleText
            x: 8
            anchors.verticalCenter: parent.verticalCenter
        }
    }

    // The rules, in order.
    Header {
        x: 15
        y: 12
        width: 470
        title: "RULES  (THE FIRST THAT MATCHES WINS)"
    }
    TableList {
        id: ruleTable
        objectName: "ruleTable"
        rowName: "ruleRow"
        x: 15
        y: 34
        width: 470
        height: 121
        widths: [50, 40]
        mdItems: mdRules
        enabled: page.canEdit
        onRowClicked: (index) => page.editRule(index)
    }
    Row {
        x: 15
        y: 160
        spacing: 5
        enabled: page.canEdit
        TextButton {
            objectName: "ruleUp"
            text: "UP"
            enabled: page.ruleIndex > 0
            onClicked: page.moveRule(-1)
        }
        TextButton {
            objectName: "ruleDown"
            text: "DOWN"
            enabled: page.ruleIndex >= 0 && page.ruleIndex < page.rules.length - 1
            onClicked: page.moveRule(1)
        }
        TextButton {
            objectName: "ruleDelete"
            text: Strings.entry(globalSetting_stringList, 80, "DELETE")
            enabled: page.ruleIndex >= 0
            onClicked: page.deleteRule()
        }
    }

    // The editor: kind, pattern, profile; added at the end or put in place
    // of the selected rule.
    Item {
        id: editor
        x: 15
        y: 188
        width: 470
        height: 56
        enabled: page.canEdit
        opacity: enabled ? 1.0 : 0.2
        // An open list lies above the controls below it.
        z: 2

        Rectangle {
            x: 156
            width: 155
            height: 23
            color: "#80000000"
            border.width: 1
            border.color: patternInput.activeFocus ? globalSetting_color : "#40ffffff"
            TextInput {
                id: patternInput
                objectName: "patternInput"
                x: 6
                width: parent.width - 12
                anchors.verticalCenter: parent.verticalCenter
                clip: true
                selectByMouse: true
                maximumLength: 512
                font.family: globalSetting_fontFamily
                font.bold: true
                font.pixelSize: globalSetting_size
                color: activeFocus ? globalSetting_color : globalSetting_color_enable
                selectionColor: "#60ffffff"
                Keys.onReturnPressed: focus = false
                Keys.onEnterPressed: focus = false
            }
            Label {
                x: 6
                anchors.verticalCenter: parent.verticalCenter
                visible: patternInput.text === "" && !patternInput.activeFocus
                text: "NAME OR TEXT"
                color: globalSetting_color_disable
            }
        }
        TextButton {
            objectName: "ruleAdd"
            y: 30
            text: "ADD"
            enabled: patternInput.text.trim() !== ""
            onClicked: page.addRule()
        }
        TextButton {
            objectName: "ruleChange"
            x: 60
            y: 30
            text: "CHANGE"
            enabled: page.ruleIndex >= 0 && patternInput.text.trim() !== ""
            onClicked: page.changeRule()
        }
        DropdownList {
            id: kindList
            objectName: "ruleKind"
            mdItems: mdKinds
            defaultIndex: 0
            onListElementClicked: (index) => {
                if (page.editorFromWindow && windowTable.currentIndex >= 0)
                    patternInput.text = page.windowPattern(windowTable.currentIndex, page.kinds[index])
            }
        }
        DropdownList {
            id: profileList
            objectName: "ruleProfile"
            x: 316
            mdItems: mdProfiles
            defaultIndex: 0
        }
    }

    // The settings.
    Item {
        x: 15
        y: 250
        width: 470
        height: 44
        Checkbox {
            id: automaticBox
            objectName: "automaticBox"
            chkStr: "AUTOMATIC PROFILES"
            enabled: page.canEdit
            onClicked: (select) => page.setSetting("automatic", select)
        }
        Checkbox {
            id: notifyBox
            objectName: "notifyBox"
            y: 22
            chkStr: "NOTIFICATIONS"
            enabled: page.canEdit
            onClicked: (select) => page.setSetting("notify", select)
        }
        Checkbox {
            id: backgroundBox
            objectName: "backgroundBox"
            x: 200
            chkStr: "KEEP RUNNING IN THE TRAY WHEN CLOSED"
            enabled: page.canEdit
            onClicked: (select) => page.setSetting("background", select)
        }
        Checkbox {
            id: startWithDesktopBox
            objectName: "startWithDesktopBox"
            x: 200
            y: 22
            chkStr: "START WITH THE DESKTOP"
            onClicked: (select) => page.setStartWithDesktop(select)
        }
    }

    // What the user should know: no source here or one that sees only part,
    // an unreadable file, a change that was not stored.
    Column {
        x: 15
        y: 298
        width: 730
        spacing: 4
        Label {
            objectName: "sourceMessage"
            width: parent.width
            visible: text !== ""
            wrapMode: Text.Wrap
            text: page.sourceReason === "" ? ""
                  : page.sourceReason + ". "
                    + Strings.entry(globalSetting_stringList, 124, "The rules are kept but not followed here.")
        }
        Label {
            objectName: "coverageMessage"
            width: parent.width
            visible: text !== ""
            wrapMode: Text.Wrap
            text: page.sourceCoverage === "x11"
                  ? Strings.entry(globalSetting_stringList, 122,
                                  "Only X11 applications are followed on this desktop (Xwayland): rules for "
                                  + "native Wayland applications do not apply.")
                  : page.sourceCoverage === "noexe"
                    ? Strings.entry(globalSetting_stringList, 123,
                                    "This desktop does not say which program a window belongs to: EXECUTABLE "
                                    + "rules do not apply here; use WINDOW CLASS (the app id) or TITLE CONTAINS.")
                    : ""
        }
        Label {
            objectName: "fileMessage"
            width: parent.width
            visible: text !== ""
            wrapMode: Text.Wrap
            text: page.fileError === "" ? ""
                  : page.replaceConfirmed
                    ? "The next change replaces the unreadable rules file."
                    : "The rules file could not be read: " + page.fileError
                      + ". It is kept as it is and no rules apply until it is replaced."
        }
        TextButton {
            objectName: "replaceFile"
            text: "REPLACE THE FILE"
            visible: page.fileError !== "" && !page.replaceConfirmed
            onClicked: page.replaceConfirmed = true
        }
        Label {
            objectName: "saveMessage"
            width: parent.width
            visible: text !== ""
            wrapMode: Text.Wrap
            text: page.message
        }
    }

    // The open applications to make a rule from.
    Header {
        x: 495
        y: 60
        width: 230
        title: "OPEN APPLICATIONS"
        TextButton {
            objectName: "refreshWindows"
            anchors.right: parent.right
            text: "REFRESH"
            onClicked: page.refreshWindows()
        }
    }
    TableList {
        id: windowTable
        objectName: "windowTable"
        rowName: "windowRow"
        x: 495
        y: 82
        width: 230
        height: 161
        widths: [80, 0]
        mdItems: mdWindows
        enabled: page.canEdit
        onRowClicked: (index) => page.pickWindow(index)
    }
    Label {
        x: 495
        y: 248
        width: 230
        wrapMode: Text.Wrap
        maximumLineCount: 3
        elide: Text.ElideRight
        color: globalSetting_color_enable
        text: {
            var i = windowTable.currentIndex
            if (i < 0 || i >= page.windows.length)
                return page.windows.length === 0 && page.sourceReason === "" ? "No open applications." : ""
            var w = page.windows[i]
            return "EXE: " + (w.executable !== "" ? w.executable : "?") + "\nCLASS: " + w.instance + " / "
                   + w.wmClass + "\nTITLE: " + w.title
        }
    }

    // The profile when no rule matches; last, so that its open list lies
    // above the list of applications.
    Label {
        x: 495
        y: 12
        text: "WHEN NO RULE MATCHES"
    }
    DropdownList {
        id: defaultList
        objectName: "defaultProfile"
        x: 495
        y: 30
        mdItems: mdDefault
        defaultIndex: 0
        enabled: page.canEdit
        onListElementClicked: (index) => page.setSetting("defaultProfile", index)
    }
}
