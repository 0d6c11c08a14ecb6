#include "WindowKeyCode.h"

#include <Qt>

#include <initializer_list>

namespace {

bool in(int code, std::initializer_list<int> codes)
{
    for (int c : codes)
        if (c == code)
            return true;
    return false;
}

// Keys that carry letters in some real layout (QWERTY, AZERTY, QWERTZ,
// Dvorak, ...): the three letter rows with their punctuation, and the
// ISO key left of Z.
bool letterKey(int code)
{
    return (code >= 16 && code <= 27) || (code >= 30 && code <= 41) || (code >= 43 && code <= 53) || code == 86;
}

// The number row: digits (AZERTY with Shift) and punctuation.
bool numberRowKey(int code)
{
    return code >= 2 && code <= 13;
}

// Where a US keyboard has the letter, A to Z.
const int kLetters[26] = { 30, 48, 46, 32, 18, 33, 34, 35, 23, 36, 37, 38, 50,
                           49, 24, 25, 16, 19, 31, 20, 22, 47, 17, 45, 21, 44 };
// Keypad digits 0 to 9.
const int kKeypadDigits[10] = { 82, 79, 80, 81, 75, 76, 77, 71, 72, 73 };

// The codes that may carry a key: at most two, the first the usual one.
struct Codes
{
    int first = -1;
    int second = -1;
    Codes() = default;
    Codes(int a, int b = -1) : first(a), second(b) {}
    bool empty() const { return first < 0; }
    bool has(int code) const { return code >= 0 && (code == first || code == second); }
};

// Keys whose symbol is the same in every layout: the codes that may carry
// it (the first is taken when the event's code is none of them); empty for
// other keys.
Codes namedKey(int key)
{
    switch (key) {
    case Qt::Key_Escape: return Codes(1);
    case Qt::Key_Backspace: return Codes(14);
    case Qt::Key_Tab: case Qt::Key_Backtab: return Codes(15);
    case Qt::Key_Return: return Codes(28);
    case Qt::Key_Enter: return Codes(96);
    case Qt::Key_Space: return Codes(57);
    case Qt::Key_Control: return Codes(29, 97);
    case Qt::Key_Shift: return Codes(42, 54);
    case Qt::Key_Alt: return Codes(56, 100);
    case Qt::Key_AltGr: return Codes(100);
    case Qt::Key_Meta: return Codes(125, 126);
    case Qt::Key_Super_L: return Codes(125);
    case Qt::Key_Super_R: return Codes(126);
    case Qt::Key_Menu: return Codes(127);
    case Qt::Key_CapsLock: return Codes(58);
    case Qt::Key_NumLock: return Codes(69);
    case Qt::Key_ScrollLock: return Codes(70);
    case Qt::Key_Print: case Qt::Key_SysReq: return Codes(99);
    case Qt::Key_Pause: return Codes(119);
    // With Num Lock off the keypad gives these too.
    case Qt::Key_Insert: return Codes(110, 82);
    case Qt::Key_Delete: return Codes(111, 83);
    case Qt::Key_Home: return Codes(102, 71);
    case Qt::Key_End: return Codes(107, 79);
    case Qt::Key_PageUp: return Codes(104, 73);
    case Qt::Key_PageDown: return Codes(109, 81);
    case Qt::Key_Up: return Codes(103, 72);
    case Qt::Key_Down: return Codes(108, 80);
    case Qt::Key_Left: return Codes(105, 75);
    case Qt::Key_Right: return Codes(106, 77);
    case Qt::Key_Clear: return Codes(76);
    default: break;
    }
    return {};
}

// Punctuation where a US keyboard has it.
int usPunctuation(int key)
{
    switch (key) {
    case Qt::Key_Minus: return 12;
    case Qt::Key_Equal: return 13;
    case Qt::Key_BracketLeft: return 26;
    case Qt::Key_BracketRight: return 27;
    case Qt::Key_Semicolon: return 39;
    case Qt::Key_Apostrophe: return 40;
    case Qt::Key_QuoteLeft: return 41;
    case Qt::Key_Backslash: return 43;
    case Qt::Key_Comma: return 51;
    case Qt::Key_Period: return 52;
    case Qt::Key_Slash: return 53;
    default: break;
    }
    return -1;
}

} // namespace

int windowKeyLinuxCode(quint32 nativeScanCode, int qtKey, bool keypad)
{
    const int code = nativeScanCode >= 8 && nativeScanCode < 8 + 256 ? int(nativeScanCode) - 8 : -1;

    if (qtKey >= Qt::Key_F1 && qtKey <= Qt::Key_F12) {
        const int f = qtKey - Qt::Key_F1;
        const int us = f < 10 ? 59 + f : 87 + (f - 10);
        return code == us ? code : us;
    }
    const Codes named = namedKey(qtKey);
    if (!named.empty())
        return named.has(code) ? code : named.first;

    if (keypad) {
        int us = -1;
        if (qtKey >= Qt::Key_0 && qtKey <= Qt::Key_9)
            us = kKeypadDigits[qtKey - Qt::Key_0];
        else if (qtKey == Qt::Key_Asterisk)
            us = 55;
        else if (qtKey == Qt::Key_Minus)
            us = 74;
        else if (qtKey == Qt::Key_Plus)
            us = 78;
        else if (qtKey == Qt::Key_Period || qtKey == Qt::Key_Comma)
            us = 83;
        else if (qtKey == Qt::Key_Slash)
            us = 98;
        if (us >= 0)
            return (code >= 71 && code <= 83) || in(code, { 55, 96, 98, 121 }) ? code : us;
        return code;
    }
    if (qtKey >= Qt::Key_A && qtKey <= Qt::Key_Z)
        return letterKey(code) ? code : kLetters[qtKey - Qt::Key_A];
    if (qtKey >= Qt::Key_0 && qtKey <= Qt::Key_9)
        return numberRowKey(code) ? code : (qtKey == Qt::Key_0 ? 11 : 2 + (qtKey - Qt::Key_1));
    const int punctuation = usPunctuation(qtKey);
    if (punctuation >= 0)
        return letterKey(code) || numberRowKey(code) ? code : punctuation;
    // Any other symbol: the code, whatever it is.
    return code;
}
