import QtQuick

// Stand-in for the macro page: the functions the model item calls.
Item {
    width: 759
    height: 396
    function initUI() {}
    function translateStrings() {}
    function refreshMacroFiles() {}
}
