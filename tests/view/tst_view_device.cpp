// The view's device-facing operations against the virtual R7: what reaches
// the keyboard, and what the profile mirror holds afterwards (read back as a
// new process would).
#include "ViewFixture.h"

#include <QtTest>

using namespace viewtest;
using Log = QList<VirtualR7::LogEntry>;

class TstViewDevice : public QObject
{
    Q_OBJECT
private slots:
    void keyMatrixMirrorsAndSendsBothHalves_data();
    void keyMatrixMirrorsAndSendsBothHalves();
    void userPictureStoresAndSendsUnlessOption255_data();
    void userPictureStoresAndSendsUnlessOption255();
    void coloursAreQuarteredAndReadBackTimesFour();
    void syncLedWritesOnlyWhatItRead();
    void userPictureReadsAreAlways512();
    void missingKeysReadAsEmptyLists();
    void currentProfileSelectsTheFile();
    void profileWithoutSettingsObjectIsIgnored();
    void reportRateOnlyForSecondDevice();
    void syncFwResetsLayoutAndRebuildsKeyNames();
    void profileStaysWhileTheKeyboardIsMissing_data();
    void profileStaysWhileTheKeyboardIsMissing();
    void firmwareVersionText();
    void keyboardModeKeepsOtherOptionBytes();
};

namespace {

// Key n's code low byte at 2n, high byte at 2n+1 (distinct per position).
QVariantList matrix(int size)
{
    QVariantList list;
    for (int i = 0; i < size; ++i)
        list.append(i % 2 ? (i / 2) % 16 : (i * 7 + 3) % 256);
    return list;
}

// Builds picture values in groups of four. Each group's first value, which is colour index 0,
// stays between 0 and 2. The other three are (i*5)%256, for example i=5 gives 25. These let the
// test tell an unchanged value from a quartered one.
QVariantList picture(int size)
{
    QVariantList list;
    for (int i = 0; i < size; ++i)
        list.append(i % 4 ? (i * 5) % 256 : i / 4 % 3);
    return list;
}

} // namespace

void TstViewDevice::keyMatrixMirrorsAndSendsBothHalves_data()
{
    QTest::addColumn<int>("size");
    // The full 256-byte matrix, that is 128 keys of two bytes each.
    QTest::newRow("256 values") << 256;
    // Only 37 values are given; the device and the mirror must both see zeros for the remaining
    // 219 bytes.
    QTest::newRow("short list padded with 0") << 37;
}

void TstViewDevice::keyMatrixMirrorsAndSendsBothHalves()
{
    QFETCH(int, size);
    Scratch scratch;
    // An empty p1.bin starts the mirror with no key entries, so the count below shows exactly what
    // this call wrote.
    QVERIFY(scratch.write(QStringLiteral("setting/p1.bin"), QByteArray()));
    Device device;
    myQQuickView view;
    // The view reaches the virtual keyboard through the fixture's hid object.
    view.hid = device.hid;

    const QVariantList src = matrix(size);
    view.ui_0C0DH_SetKeyMatrix(src);
    // The sync flushes the view's QSettings to disk. readBack and the QSettings copy below open
    // the file anew, as another process would.
    view.profileSettings[0]->sync();

    // The expected matrix is src followed by zeros up to 256 bytes, which is what both the device
    // and the mirror must hold.
    QByteArray expected(256, 0);
    for (int i = 0; i < size; ++i)
        expected[i] = char(src.at(i).toInt());
    QCOMPARE(device.firmware().keyMatrix.toHex(' '), expected.toHex(' '));

    QSettings copy(scratch.path(QStringLiteral("setting/p1.bin")), QSettings::IniFormat);
    copy.beginGroup(QStringLiteral("keydefine0"));
    // 256 bytes become exactly 128 entries in keydefine0, one per key.
    QCOMPARE(copy.childKeys().size(), 128);
    copy.endGroup();
    const QString file = scratch.path(QStringLiteral("setting/p1.bin"));
    for (int n = 0; n < 128; ++n) {
        const QList<int> stored = toInts(readBack(file, QStringLiteral("keydefine0/%1").arg(n)));
        // Key n is stored as the pair [byte 2n, byte 2n+1]. The uchar casts keep bytes of 128 and
        // above positive.
        QCOMPARE(stored, (QList<int>{uchar(expected[2 * n]), uchar(expected[2 * n + 1])}));
        // Keys 0, 31, 62, 93 and 124 are also checked through getKeydefine, so the getter reads
        // the same stored pair.
        if (n % 31 == 0)
            QCOMPARE(toInts(view.getKeydefine(n)), stored);
    }
}

void TstViewDevice::userPictureStoresAndSendsUnlessOption255_data()
{
    QTest::addColumn<int>("option");
    QTest::addColumn<bool>("sent");
    // Option 255 only stores the picture in the profile file; any other option also sends it to
    // the keyboard.
    QTest::newRow("255 stores only") << 255 << false;
    QTest::newRow("0 sends") << 0 << true;
    QTest::newRow("7 sends") << 7 << true;
}

void TstViewDevice::userPictureStoresAndSendsUnlessOption255()
{
    QFETCH(int, option);
    QFETCH(bool, sent);
    Scratch scratch;
    Device device;
    myQQuickView view;
    view.hid = device.hid;

    const QVariantList src = picture(512);
    // Picture 3 is given 512 values, which is 128 groups of four values, one per colour index.
    view.ui_12H_SetUserPicture(3, uchar(option), src);
    view.profileSettings[0]->sync();
    QCOMPARE(toInts(readBack(scratch.path(QStringLiteral("setting/p1.bin")), QStringLiteral("userPicture/3"))),
             toInts(src));

    const VirtualR7::Firmware fw = device.firmware();
    // Only feature reports sent to the device count as requests; reads and other traffic in the
    // log are ignored.
    const Log requests = [&] {
        Log out;
        for (const auto &e : device.kb.log())
            if (e.kind == VirtualR7::Kind::Feature && e.dir == VirtualR7::Dir::ToDevice)
                out.append(e);
        return out;
    }();
    if (!sent) {
        QVERIFY(requests.isEmpty());
        // The firmware's picture store is 5 pictures × 4 colour planes × 128 bytes, and nothing
        // may have reached it.
        QCOMPARE(fw.pictures, QByteArray(5 * 4 * 128, 0));
        return;
    }
    // Four requests for picture 3 with colour indices 0 to 3, in order.
    QCOMPARE(requests.size(), 4);
    for (int c = 0; c < 4; ++c) {
        // Byte 1 carries the 0x12 command, byte 3 the picture number and byte 4 the colour index.
        QCOMPARE(int(uchar(requests[c].bytes[1])), 0x12);
        QCOMPARE(int(uchar(requests[c].bytes[3])), 3);
        QCOMPARE(int(uchar(requests[c].bytes[4])), c);
    }
    for (int n = 0; n < 128; ++n) {
        // Plane c of picture p starts at (p*4 + c)*128. Plane 0 gets src[4n] unchanged. Planes 1
        // to 3 get the value divided by four, for example src[5]=25 arrives as 6.
        QCOMPARE(int(uchar(fw.pictures[(3 * 4 + 0) * 128 + n])), src[4 * n].toInt());
        for (int c = 1; c < 4; ++c)
            QCOMPARE(int(uchar(fw.pictures[(3 * 4 + c) * 128 + n])), src[4 * n + c].toInt() / 4);
    }
}

void TstViewDevice::coloursAreQuarteredAndReadBackTimesFour()
{
    Scratch scratch;
    Device device;
    myQQuickView view;
    view.hid = device.hid;

    // 21 values: six chosen ones, then 15 copies of 200.
    QVariantList src = ints({255, 3, 128, 4, 7, 0});
    while (src.size() < 21)
        src.append(200);
    view.ui_30H_SetColor(src);
    view.profileSettings[0]->sync();
    const QString file = scratch.path(QStringLiteral("setting/p1.bin"));
    QCOMPARE(toInts(readBack(file, QStringLiteral("color/color"))), toInts(src));

    const QByteArray colours = device.firmware().colors;
    // Each value is divided by four with the remainder dropped: 255 gives 0x3f, 3 gives 0, 128
    // gives 0x20, 4 gives 1, 7 gives 1 and 0 gives 0. Each 200 gives 50, and the rest of the
    // 64-byte store stays 0.
    QCOMPARE(colours.left(6).toHex(' '), QByteArray("3f 00 20 01 01 00"));
    QCOMPARE(colours.mid(6, 15), QByteArray(15, char(50)));
    QCOMPARE(colours.mid(21), QByteArray(64 - 21, 0));

    // syncLed reads the colours back from the device and stores them times four. 63, 0, 32, 1, 1,
    // 0 become 252, 0, 128, 4, 4, 0, so the mirror loses what the division dropped.
    view.syncLed();
    view.profileSettings[0]->sync();
    const QList<int> back = toInts(readBack(file, QStringLiteral("color/color")));
    QCOMPARE(back.size(), 21);
    QCOMPARE(back.mid(0, 6), (QList<int>{252, 0, 128, 4, 4, 0}));
    QCOMPARE(toInts(view.ui_B0H_GetColor()), back);
}

void TstViewDevice::syncLedWritesOnlyWhatItRead()
{
    Scratch scratch;
    // The mirror starts with ledType all 9 and colours 1, 2, 3, so a read that did not happen is
    // easy to see.
    QVERIFY(scratch.write(QStringLiteral("setting/p1.bin"),
                          "[color]\nledType=9, 9, 9, 9, 9, 9, 9\ncolor=1, 2, 3\n"));
    Device device;
    VirtualR7::Firmware fw = device.kb.firmware(0);
    // The device's seven LED type bytes differ from the file's 9s.
    const quint8 led[7] = {5, 4, 3, 2, 1, 8, 9};
    std::copy(led, led + 7, fw.led);
    // Colour 0 on the device is 10, which should come back as 40 once the read succeeds.
    fw.colors[0] = 10;
    device.kb.setFirmware(0, fw);
    myQQuickView view;
    view.hid = device.hid;
    const QString file = scratch.path(QStringLiteral("setting/p1.bin"));

    // Both reads fail: the file keeps its values.
    device.kb.failNext(VirtualR7::Op::GetFeature, 2);
    view.syncLed();
    view.profileSettings[0]->sync();
    QCOMPARE(toInts(readBack(file, QStringLiteral("color/ledType"))), (QList<int>{9, 9, 9, 9, 9, 9, 9}));
    QCOMPARE(toInts(readBack(file, QStringLiteral("color/color"))), (QList<int>{1, 2, 3}));

    // With the reads working again, the mirror takes the device's LED types, and colour 0 becomes
    // 10 × 4 = 40.
    view.syncLed();
    view.profileSettings[0]->sync();
    QCOMPARE(toInts(readBack(file, QStringLiteral("color/ledType"))), (QList<int>{5, 4, 3, 2, 1, 8, 9}));
    QCOMPARE(toInts(view.ui_88H_GetLEDType()), (QList<int>{5, 4, 3, 2, 1, 8, 9}));
    QCOMPARE(toInts(readBack(file, QStringLiteral("color/color"))).value(0), 40);
}

void TstViewDevice::userPictureReadsAreAlways512()
{
    Scratch scratch;
    // Picture 1 is stored with 384 values and picture 2 with the full 512.
    QByteArray stored384 = "[userPicture]\n1=";
    for (int i = 0; i < 384; ++i)
        stored384 += (i ? ", " : "") + QByteArray::number(i % 200 + 1);
    QByteArray stored512 = "\n2=";
    for (int i = 0; i < 512; ++i)
        stored512 += (i ? ", " : "") + QByteArray::number(i % 200 + 1);
    QVERIFY(scratch.write(QStringLiteral("setting/p1.bin"), stored384 + stored512 + "\n"));
    myQQuickView view;

    const QVariantList zeros(512, 0);
    // A stored list that is not 512 long reads as 512 zeros, just as a picture that was never
    // stored does.
    QCOMPARE(toInts(view.ui_92H_GetUserPicture(1)), toInts(zeros)); // 384 entries
    QCOMPARE(toInts(view.ui_92H_GetUserPicture(0)), toInts(zeros)); // never stored
    const QList<int> full = toInts(view.ui_92H_GetUserPicture(2));
    QCOMPARE(full.size(), 512);
    QCOMPARE(full.first(), 1);
    // The last value is 511 % 200 + 1 = 112.
    QCOMPARE(full.last(), 511 % 200 + 1);
}

void TstViewDevice::missingKeysReadAsEmptyLists()
{
    Scratch scratch;
    // Only key 5 is stored. There is no colour group and no report rate.
    QVERIFY(scratch.write(QStringLiteral("setting/p1.bin"), "[keydefine0]\n5=4, 0\n"));
    myQQuickView view;
    QVERIFY(view.ui_88H_GetLEDType().isEmpty());
    QVERIFY(view.ui_B0H_GetColor().isEmpty());
    QVERIFY(view.getKeydefine(6).isEmpty());
    // The key can also be given as a string.
    QCOMPARE(toInts(view.getKeydefine(QStringLiteral("5"))), (QList<int>{4, 0}));
    // A report rate that is missing reads as 0, not as an invalid value.
    QCOMPARE(view.ui_81H_GetReportRate().toInt(), 0);
}

void TstViewDevice::currentProfileSelectsTheFile()
{
    Scratch scratch;
    // A snapshot of p1.bin, to prove that the writes below reach only profile 3's file.
    const QByteArray p1 = scratch.read(QStringLiteral("setting/p1.bin"));
    Device device;
    myQQuickView view;
    view.hid = device.hid;

    // Profile 3 uses profileSettings[3], which is p4.bin, and the device's own profile byte
    // becomes 3.
    view.ui_21H_SetCurrentProfile(3);
    QCOMPARE(device.firmware().profile, quint8(3));
    QCOMPARE(view.ui_A1H_GetCurrentProfile().toInt(), 3);

    view.ui_08H_SetLEDType(7, 6, 5, 4, 3, 2, 1);
    view.ui_30H_SetColor(QVariantList(21, 100));
    view.ui_0C0DH_SetKeyMatrix(QVariantList(256, 9));
    // Option 255, so the picture is only stored and not sent.
    view.ui_12H_SetUserPicture(4, 255, QVariantList(512, 8));
    for (QSettings *s : view.profileSettings)
        s->sync();

    const QString p4 = scratch.path(QStringLiteral("setting/p4.bin"));
    QCOMPARE(toInts(readBack(p4, QStringLiteral("color/ledType"))), (QList<int>{7, 6, 5, 4, 3, 2, 1}));
    QCOMPARE(toInts(readBack(p4, QStringLiteral("color/color"))), QList<int>(21, 100));
    QCOMPARE(toInts(readBack(p4, QStringLiteral("keydefine0/127"))), (QList<int>{9, 9}));
    QCOMPARE(toInts(readBack(p4, QStringLiteral("userPicture/4"))), QList<int>(512, 8));
    QCOMPARE(toInts(view.ui_88H_GetLEDType()), (QList<int>{7, 6, 5, 4, 3, 2, 1}));
    QCOMPARE(toInts(view.getKeydefine(0)), (QList<int>{9, 9}));
    QCOMPARE(scratch.read(QStringLiteral("setting/p1.bin")), p1);
}

void TstViewDevice::profileWithoutSettingsObjectIsIgnored()
{
    Scratch scratch;
    Device device;
    {
        myQQuickView view;
        view.hid = device.hid;
        // Profile 7 has no settings object, since only five exist. The setters below still send to
        // the device, but nothing is stored, and the getters read empty.
        view.ui_21H_SetCurrentProfile(7); // five profiles
        view.ui_08H_SetLEDType(1, 2, 3, 4, 5, 6, 7);
        view.ui_0C0DH_SetKeyMatrix(QVariantList(256, 1));
        view.ui_12H_SetUserPicture(0, 0, QVariantList(512, 4));
        view.ui_30H_SetColor(QVariantList(21, 4));
        view.syncLed();
        QVERIFY(view.ui_88H_GetLEDType().isEmpty());
        QVERIFY(view.getKeydefine(0).isEmpty());
        // A picture read without a file still gives 512 values.
        QCOMPARE(view.ui_92H_GetUserPicture(0).size(), 512);
        // Import, reset and export with profile numbers outside 0 to 4 must do nothing. In
        // particular no p8.bin may appear for index 7.
        view.loadProfile(7);
        view.resetProfile(-1);
        view.saveProfile(9);
    }
    QVERIFY(!QFile::exists(scratch.path(QStringLiteral("setting/p8.bin"))));
    // The keyboard still got what the scene sent.
    QCOMPARE(device.firmware().keyMatrix, QByteArray(256, 1));

    // No HWDef.bin: no profiles at all.
    QVERIFY(QFile::remove(scratch.path(QStringLiteral("setting/HWDef.bin"))));
    myQQuickView bare;
    bare.hid = device.hid;
    QCOMPARE(bare.getMaxProfile(), uchar(0));
    bare.ui_08H_SetLEDType(1, 2, 3, 4, 5, 6, 7);
    bare.ui_01H_SetReportRate(3);
    bare.syncFW();
    bare.syncLed();
    QVERIFY(bare.ui_B0H_GetColor().isEmpty());
}

void TstViewDevice::reportRateOnlyForSecondDevice()
{
    Scratch scratch;
    // The file holds only ledType, so any report rate read from it must come from this test's
    // writes.
    QVERIFY(scratch.write(QStringLiteral("setting/p1.bin"), "[color]\nledType=1, 2\n"));
    Device device;
    myQQuickView view;
    view.hid = device.hid;
    const QString file = scratch.path(QStringLiteral("setting/p1.bin"));

    // With the first device selected, the report rate is sent but not stored in the profile file.
    view.ui_01H_SetReportRate(4);
    view.profileSettings[0]->sync();
    QVERIFY(!readBack(file, QStringLiteral("sensor/reportRate_R8")).isValid());

    // With curDevice 1, the same call stores the rate under sensor/reportRate_R8.
    device.hid->curDevice = 1;
    view.ui_01H_SetReportRate(4);
    view.profileSettings[0]->sync();
    QCOMPARE(readBack(file, QStringLiteral("sensor/reportRate_R8")).toInt(), 4);
    QCOMPARE(view.ui_81H_GetReportRate().toInt(), 0);
    // The device selection is set back to 0 before the fixture is destroyed.
    device.hid->curDevice = 0;
}

void TstViewDevice::syncFwResetsLayoutAndRebuildsKeyNames()
{
    Scratch scratch;
    Device device;
    VirtualR7::Firmware fw = device.kb.firmware(0);
    // The device reports layout byte 6 and profile 2, while the view starts with layout type 3.
    // syncFW must take both from the device.
    fw.layoutByte = 6;
    fw.profile = 2;
    device.kb.setFirmware(0, fw);
    myQQuickView view;
    view.hid = device.hid;
    view.kbLayoutType = 3;

    view.syncFW();
    QCOMPARE(view.ui_80H_GetHWMode().toInt(), 0);
    QCOMPARE(view.ui_A1H_GetCurrentProfile().toInt(), 2);
    // The names map to their USB HID usage codes: A is 4, Enter is 0x28 and the comma is 0x36.
    QCOMPARE(int(view.usbCodeByName.value(QStringLiteral("A"))), 4);
    QCOMPARE(int(view.usbCodeByName.value(QStringLiteral("ENTER"))), 0x28);
    QCOMPARE(int(view.usbCodeByName.value(QStringLiteral(","))), 0x36);
    QSet<QString> names;
    for (const QVariant &name : view.loadUsbStr())
        names.insert(name.toString());
    QVERIFY(names.size() > 100);
    // One map entry per distinct name in the shipped list.
    QCOMPARE(view.usbCodeByName.size(), names.size());

    // A name listed twice keeps the later code; a stale map is emptied.
    QVERIFY(scratch.write(QStringLiteral("setting/KeyCodeDef.bin"),
                          "[common]\nusbStr=A, B, A\nusbCode=4, 5, 300\n"));
    view.syncFW();
    QCOMPARE(view.usbCodeByName.size(), 2);
    QCOMPARE(int(view.usbCodeByName.value(QStringLiteral("A"))), 300 & 0xFF);
}

void TstViewDevice::profileStaysWhileTheKeyboardIsMissing_data()
{
    QTest::addColumn<bool>("unplugged");
    QTest::newRow("unplugged") << true;
    QTest::newRow("there but not accessible") << false;
}

// A device check that finds no usable keyboard leaves the current profile
// alone: the profile menu still shows it, and saves go to its file (not to
// the first profile's). A keyboard found again gives its own.
void TstViewDevice::profileStaysWhileTheKeyboardIsMissing()
{
    QFETCH(bool, unplugged);
    Scratch scratch;
    Device device;
    myQQuickView view;
    view.hid = device.hid;
    view.syncFW();
    // After the first device check, the keyboard is connected.
    QCOMPARE(view.keyboardState(), int(keyboardstate::Connected));
    // Profile 2 is profileSettings[2], which is p3.bin.
    view.ui_21H_SetCurrentProfile(2);

    if (unplugged)
        device.kb.unplug();
    else
        device.kb.failOpen(VirtualR7::pathOf(0, VirtualR7::CommandInterface));
    // Rescanning after an unplug, or after a failed open of the command interface, leaves the view
    // with no usable keyboard.
    device.hid->scanDevices(readDeviceTable(QStringLiteral(":/DevInfo.ini")));
    view.syncFW();
    // An unplugged keyboard is Absent. One that is present but cannot be opened is NoAccess.
    QCOMPARE(view.keyboardState(), int(unplugged ? keyboardstate::Absent : keyboardstate::NoAccess));
    QCOMPARE(view.ui_A1H_GetCurrentProfile().toInt(), 2);
    view.ui_30H_SetColor(ints({4, 8, 12}));
    // Writes still go to profile 2's object, so p3.bin gets the colours and p1.bin does not.
    view.profileSettings[2]->sync();
    QCOMPARE(toInts(readBack(scratch.path(QStringLiteral("setting/p3.bin")), QStringLiteral("color/color"))),
             (QList<int>{4, 8, 12}));

    if (unplugged)
        device.kb.replug(0);
    else
        device.kb.failOpen(VirtualR7::pathOf(0, VirtualR7::CommandInterface), false);
    // Before the keyboard comes back, its own profile becomes 4. The view must take that profile,
    // not keep 2.
    VirtualR7::Firmware fw = device.firmware();
    fw.profile = 4;
    device.kb.setFirmware(0, fw);
    device.hid->scanDevices(readDeviceTable(QStringLiteral(":/DevInfo.ini")));
    view.syncFW();
    QCOMPARE(view.keyboardState(), int(keyboardstate::Connected));
    QCOMPARE(view.firmwareVersion(), QStringLiteral("01.0A"));
    QCOMPARE(view.ui_A1H_GetCurrentProfile().toInt(), 4);
}

void TstViewDevice::firmwareVersionText()
{
    Scratch scratch;
    Device device;
    myQQuickView view;
    view.hid = device.hid;
    QCOMPARE(view.ui_80H_GetFWVersion(), QStringLiteral("01.0A"));

    VirtualR7::Firmware fw = device.kb.firmware(0);
    // The text is the high byte, a dot, and the low byte, each as two uppercase hex digits: 0xAB0F
    // gives "AB.0F".
    fw.version = 0xAB0F;
    device.kb.setFirmware(0, fw);
    QCOMPARE(view.ui_80H_GetFWVersion(), QStringLiteral("AB.0F"));

    // "unknown" is returned both when the keyboard is gone and when there is no hid object at all.
    device.kb.unplug();
    QCOMPARE(view.ui_80H_GetFWVersion(), QStringLiteral("unknown"));
    view.hid = nullptr;
    QCOMPARE(view.ui_80H_GetFWVersion(), QStringLiteral("unknown"));
}

void TstViewDevice::keyboardModeKeepsOtherOptionBytes()
{
    Scratch scratch;
    Device device;
    VirtualR7::Firmware fw = device.kb.firmware(0);
    // Option bytes 0, 5 and 6 and sensitivity 3 are set, so any change to the bytes next to the
    // mode would show.
    fw.options[0] = 0;
    fw.options[1] = 5;
    fw.options[2] = 6;
    fw.sensitivity = 3;
    device.kb.setFirmware(0, fw);
    myQQuickView view;
    view.hid = device.hid;

    // Setting the mode changes only option byte 0: 00 05 06 becomes 01 05 06.
    view.ui_02H_SetKeyboardMode(1);
    fw = device.firmware();
    QCOMPARE(QByteArray(reinterpret_cast<const char *>(fw.options), 3).toHex(), QByteArray("010506"));
    QCOMPARE(view.ui_82H_GetKeyboardMode().toInt(), 1);
    QCOMPARE(view.ui_84H_GetButtonSensitivity().toInt(), 3);
    // Sensitivity is a separate firmware field and changes on its own.
    view.ui_04H_SetButtonSensitivity(1);
    QCOMPARE(device.firmware().sensitivity, quint8(1));
}

QTEST_MAIN(TstViewDevice)
#include "tst_view_device.moc"
