import QtQuick

// Stand-in for the backlighting page: the functions the model item calls.
Item {
    width: 759
    height: 396
    function initUI() {}
    function syncColor() {}
    function translateStrings() {}
}
