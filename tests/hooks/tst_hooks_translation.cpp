// The translation of captured keys (set-1 scan code and hook flags) into USB
// usage codes.
#include "hooks/KeyTables.h"
#include "hooks/WindowKeyCode.h"

#include <QSet>
#include <QtTest>

class TstHooksTranslation : public QObject
{
    Q_OBJECT
private slots:
    void translate_data();
    void translate();
    void tableSizes();
    void emptyTablesTranslateNothing();
    void unreachableUsages();
    void windowKeys_data();
    void windowKeys();
};

void TstHooksTranslation::translate_data()
{
    QTest::addColumn<uint>("scanCode");
    QTest::addColumn<uint>("flags");
    QTest::addColumn<bool>("oem5AsNonUsHash");
    QTest::addColumn<uint>("usage");

    const uint ext = kKeyFlagExtended, alt = kKeyFlagAltDown;
    QTest::newRow("A") << 0x1Eu << 0u << true << 0x04u;
    QTest::newRow("Enter") << 0x1Cu << 0u << true << 0x28u;
    QTest::newRow("keypad Enter") << 0x1Cu << ext << true << 0x58u;
    QTest::newRow("backslash, OEM_5 as backslash") << 0x2Bu << 0u << false << 0x31u;
    QTest::newRow("backslash, OEM_5 as Non-US #") << 0x2Bu << 0u << true << 0x32u;
    QTest::newRow("Pause") << 0x45u << 0u << true << 0x48u;
    QTest::newRow("Num Lock") << 0x45u << ext << true << 0x53u;
    QTest::newRow("Scroll Lock") << 0x46u << 0u << true << 0x47u;
    QTest::newRow("Ctrl+Break") << 0x46u << ext << true << 0x48u;
    QTest::newRow("Scroll Lock with Alt") << 0x46u << alt << true << 0x47u;
    QTest::newRow("Alt+SysRq") << 0x54u << alt << true << 0x46u;
    QTest::newRow("SysRq without Alt") << 0x54u << 0u << true << 0u;
    QTest::newRow("Print Screen") << 0x37u << ext << true << 0x46u;
    QTest::newRow("keypad *") << 0x37u << 0u << true << 0x55u;
    QTest::newRow("right Windows") << 0x5Cu << ext << true << 0u;
    QTest::newRow("left Windows") << 0x5Bu << ext << true << 0xE3u;
    QTest::newRow("scan code 0") << 0x00u << 0u << true << 0u;
    QTest::newRow("above 255") << 0x11Eu << 0u << true << 0u;     // not A: the high bits are not dropped
    QTest::newRow("far above 255") << 0x10000u << ext << true << 0u;
    QTest::newRow("F23") << 0x6Eu << 0u << true << 0x72u;
    QTest::newRow("F12") << 0x58u << 0u << true << 0x45u;
    QTest::newRow("left Ctrl") << 0x1Du << 0u << true << 0xE0u;
    QTest::newRow("right Ctrl") << 0x1Du << ext << true << 0xE4u;
    QTest::newRow("right Shift") << 0x36u << ext << true << 0xE5u;
    QTest::newRow("left Alt, Alt down") << 0x38u << alt << true << 0xE2u;
    QTest::newRow("right Alt") << 0x38u << ext << true << 0xE6u;
    QTest::newRow("Tab") << 0x0Fu << 0u << true << 0x2Bu;
    QTest::newRow("ISO key left of Z") << 0x56u << 0u << true << 0x64u;
    QTest::newRow("Menu") << 0x5Du << ext << true << 0x65u;
    QTest::newRow("keypad /") << 0x35u << ext << true << 0x54u;
    QTest::newRow("keypad 0") << 0x52u << 0u << true << 0x62u;
    QTest::newRow("Insert") << 0x52u << ext << true << 0x49u;
    QTest::newRow("other flags ignored") << 0x1Eu << 0x90u << true << 0x04u;
}

void TstHooksTranslation::translate()
{
    QFETCH(uint, scanCode);
    QFETCH(uint, flags);
    QFETCH(bool, oem5AsNonUsHash);
    QFETCH(uint, usage);

    KeyTables tables;
    tables.build(oem5AsNonUsHash);
    QCOMPARE(uint(tables.translate(scanCode, flags)), usage);
}

void TstHooksTranslation::tableSizes()
{
    KeyTables tables;
    tables.build(false);
    QCOMPARE(tables.scanCodeToVk.size(), 105);
    QCOMPARE(tables.vkToUsage.size(), 121);
    // Rebuilding starts from empty, with the new choice for OEM_5.
    tables.build(true);
    QCOMPARE(tables.scanCodeToVk.size(), 105);
    QCOMPARE(tables.vkToUsage.size(), 121);
    QCOMPARE(tables.vkToUsage.value(0xDC), quint8(0x32));
}

void TstHooksTranslation::emptyTablesTranslateNothing()
{
    KeyTables tables;
    QCOMPARE(tables.translate(0x1E, 0), quint8(0));
    QCOMPARE(tables.translate(0x46, kKeyFlagExtended), quint8(0)); // overrides need the tables too
}

void TstHooksTranslation::unreachableUsages()
{
    // Of F13 to F24 only F23 has a scan code; the others' usages never appear.
    KeyTables tables;
    tables.build(false);
    QSet<int> reachable;
    for (uint sc = 0; sc < 256; ++sc)
        for (uint flags : { 0u, uint(kKeyFlagExtended), uint(kKeyFlagAltDown), uint(kKeyFlagExtended | kKeyFlagAltDown) })
            reachable.insert(tables.translate(sc, flags));
    for (int usage = 0x68; usage <= 0x73; ++usage)
        QCOMPARE(reachable.contains(usage), usage == 0x72);
}

void TstHooksTranslation::windowKeys_data()
{
    // A key event of the program's own window: native scan code (Linux
    // code + 8), Qt's key, from the keypad; the Linux key code recorded.
    QTest::addColumn<uint>("native");
    QTest::addColumn<int>("key");
    QTest::addColumn<bool>("keypad");
    QTest::addColumn<int>("linuxCode");
    // A keyboard's own keymap: the physical key, whatever the layout.
    QTest::newRow("A, QWERTY") << 30u + 8 << int(Qt::Key_A) << false << 30;
    QTest::newRow("Q on the A key, AZERTY") << 30u + 8 << int(Qt::Key_Q) << false << 30;
    QTest::newRow("M on the ; key, AZERTY") << 39u + 8 << int(Qt::Key_M) << false << 39;
    QTest::newRow("L on the P key, Dvorak") << 25u + 8 << int(Qt::Key_L) << false << 25;
    QTest::newRow("& on the 1 key, AZERTY") << 2u + 8 << int(Qt::Key_Ampersand) << false << 2;
    QTest::newRow("1 with Shift, AZERTY") << 2u + 8 << int(Qt::Key_1) << false << 2;
    QTest::newRow("right Shift") << 54u + 8 << int(Qt::Key_Shift) << false << 54;
    QTest::newRow("AltGr") << 100u + 8 << int(Qt::Key_AltGr) << false << 100;
    QTest::newRow("keypad Home, Num Lock off") << 71u + 8 << int(Qt::Key_Home) << true << 71;
    QTest::newRow("keypad 7") << 71u + 8 << int(Qt::Key_7) << true << 71;
    QTest::newRow("keypad Enter") << 96u + 8 << int(Qt::Key_Enter) << true << 96;
    QTest::newRow("F12") << 88u + 8 << int(Qt::Key_F12) << false << 88;
    QTest::newRow("a key Qt has no name for") << 183u + 8 << int(Qt::Key_unknown) << false << 183;
    // A virtual keyboard's keymap numbers keys as it types them (wtype abc:
    // the codes 0, 1, 2, that is none, Esc, 1): the key's place on a US keyboard.
    QTest::newRow("a on code 0") << 0u + 8 << int(Qt::Key_A) << false << 30;
    QTest::newRow("b on the Esc code") << 1u + 8 << int(Qt::Key_B) << false << 48;
    QTest::newRow("c on the 1 code") << 2u + 8 << int(Qt::Key_C) << false << 46;
    QTest::newRow("Return on the Q code") << 16u + 8 << int(Qt::Key_Return) << false << 28;
    QTest::newRow("5 on the Tab code") << 15u + 8 << int(Qt::Key_5) << false << 6;
    QTest::newRow("0 on the Esc code") << 1u + 8 << int(Qt::Key_0) << false << 11;
    QTest::newRow("comma on the Esc code") << 1u + 8 << int(Qt::Key_Comma) << false << 51;
    QTest::newRow("F1 on the A code") << 30u + 8 << int(Qt::Key_F1) << false << 59;
    QTest::newRow("keypad 1 on the A code") << 30u + 8 << int(Qt::Key_1) << true << 79;
    QTest::newRow("Escape with no code") << 0u << int(Qt::Key_Escape) << false << 1;
    // Neither tells the key.
    QTest::newRow("no code, no name") << 0u << int(Qt::Key_unknown) << false << -1;
    QTest::newRow("code past the table") << 300u << 0 << false << -1;
}

void TstHooksTranslation::windowKeys()
{
    QFETCH(uint, native);
    QFETCH(int, key);
    QFETCH(bool, keypad);
    QFETCH(int, linuxCode);
    QCOMPARE(windowKeyLinuxCode(native, key, keypad), linuxCode);
}

QTEST_GUILESS_MAIN(TstHooksTranslation)
#include "tst_hooks_translation.moc"
