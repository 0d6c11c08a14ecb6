import QtQuick

// Stand-in for the colour page: the functions the model item calls.
Item {
    width: 759
    height: 442
    property bool isComponentIsOk: false
    function initUI(isFirst, _HWDef) { ui_View.ui_88H_GetLEDType() }
    function playEffect(b) {}
    function translateStrings() {}
    Component.onCompleted: isComponentIsOk = true
}
