import QtQuick
import "../common"

// The key definition page: the keyboard picture and the menus that give a
// key another function.
Item {
    id: page
    width: 759
    height: 442
    property bool isGameMode: false

    ListModel { id: macroModel }

    function initUI(isFirst, _HWDef) {
        refreshMacroFiles()
        isGameMode = Number(ui_View.ui_82H_GetKeyboardMode()) !== 0
    }

    function translateStrings() {}

    function refreshMacroFiles() {
        macroModel.clear()
        var names = ui_View.getMacroIniNames()
        for (var i = 0; i < names.length; ++i)
            macroModel.append({ textX: String(names[i]).slice(0, -4), textR: "" })
    }

    Image {
        source: sourceFnKeydefineBackground
    }
}
