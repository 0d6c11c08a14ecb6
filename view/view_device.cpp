// Device-facing operations: scene values become device commands and back,
// and the current profile file mirrors what was sent.
#include "myQQuickView.h"

#include "device/Hid_Thread.h"
#include "view/device_payloads.h"
#include "view/settings_readers.h"

#include <QSettings>

#include <array>

namespace {

QString keydefineKey(quint8 layout, const QString &matrixId)
{
    // Layout 2 and matrix id "17" give the key "keydefine2/17".
    return QStringLiteral("keydefine%1/%2").arg(layout).arg(matrixId);
}

} // namespace

QString keyboardstate::firmwareText(unsigned short version)
{
    // A version of 0 gives empty text instead of a formatted number.
    return version == 0 ? QString() : payloads::firmwareText(version);
}

void myQQuickView::syncFW()
{
    using namespace keyboardstate;
    // Whether this user may open the keyboard is asked before the reads: a
    // failed open in an exchange clears the record's path.
    State state = Absent;
    // A record with an empty command path counts as Absent. Otherwise the state is NoAccess or
    // Connected, depending on access.
    if (hid && !hid->record(hid->curDevice).cmdPath.isEmpty())
        state = hid->isInaccessible(hid->curDevice) ? NoAccess : Connected;

    ushort version = 0;
    if (hid)
        hid->hid_80H_GetFWVersion(version, kbLayoutType);
    kbLayoutType = 0;
    // The active profile comes from the keyboard only when it can answer: a
    // failed read gives 0, which would move every later save to the first
    // profile's file while the profile menu still shows the one chosen.
    uchar profile = currentProfile;
    // When the keyboard is not Connected, currentProfile keeps its value.
    if (state == Connected)
        hid->hid_A1H_GetCurrentProfile(profile);
    // Gone between the look at the bus and the reads.
    if (state == Connected && hid->record(hid->curDevice).cmdPath.isEmpty())
        state = Absent;
    if (state == Connected)
        currentProfile = profile;
    // The firmware text is shown only for a connected keyboard; any other state clears it.
    setKeyboardState(state, state == Connected ? firmwareText(version) : QString());

    // Rebuilds the name-to-code map from KeyCodeDef.bin on every sync.
    usbCodeByName = settingsreaders::usbCodesByName(loadUsbStr(), loadUsbCode());
}

void myQQuickView::setKeyboardState(keyboardstate::State state, const QString &firmware)
{
    // The notice sees every state, including an unchanged one. The signal below fires only when
    // the state or the firmware text changes.
    filesOnlyNotice.stateChanged(state);
    if (state == m_keyboardState && firmware == m_firmwareVersion)
        return;
    m_keyboardState = state;
    m_firmwareVersion = firmware;
    emit keyboardStateChanged();
}

void myQQuickView::profileChangeStored()
{
    // The signal carries the state as an int.
    if (filesOnlyNotice.storedWith(m_keyboardState))
        emit storedInFilesOnly(int(m_keyboardState));
}

void myQQuickView::syncLed()
{
    if (hid)
        payloads::readLightingInto(*hid, currentProfileSettings());
}

void myQQuickView::ui_01H_SetReportRate(uchar rate)
{
    // Only device 1 stores a report rate, and only in the profile file; nothing is sent to the
    // keyboard here.
    if (hid && hid->curDevice == 1)
        if (QSettings *profile = currentProfileSettings())
            profile->setValue(QStringLiteral("sensor/reportRate_R8"), int(rate));
}

void myQQuickView::ui_02H_SetKeyboardMode(uchar mode)
{
    if (!hid)
        return;
    uchar byte1 = 0, byte2 = 0, byte3 = 0;
    // Read, modify, write: bytes 2 and 3 are kept as read, and only the first byte is replaced by
    // mode.
    hid->hid_82H_GetKeyboardoption(byte1, byte2, byte3);
    hid->hid_02H_SetKeyboardoption(mode, byte2, byte3);
}

void myQQuickView::ui_04H_SetButtonSensitivity(uchar sens1)
{
    if (hid)
        hid->hid_04H_SetButtonSensitivity(sens1);
}

void myQQuickView::ui_08H_SetLEDType(uchar type, uchar brightness, uchar speed, uchar direction,
                                     uchar color, uchar bl0, uchar bl1)
{
    // The file is written whether or not a keyboard is attached, so settings persist without a
    // device.
    if (QSettings *profile = currentProfileSettings()) {
        profile->setValue(QStringLiteral("color/ledType"),
                          QVariantList{int(type), int(brightness), int(speed), int(direction),
                                       int(color), int(bl0), int(bl1)});
        profileChangeStored();
    }
    if (hid)
        hid->hid_08H_SetLEDType(type, brightness, speed, direction, color, bl0, bl1);
}

void myQQuickView::ui_0C0DH_SetKeyMatrix(QVariantList src256)
{
    if (QSettings *profile = currentProfileSettings()) {
        // The list is stored as 128 pairs. A list of 200 entries gives real pairs 0 to 99, and
        // pairs 100 to 127 become 0, 0.
        for (int n = 0; n < 128; ++n) {
            const QVariant low = 2 * n < src256.size() ? src256.at(2 * n) : QVariant(0);
            const QVariant high = 2 * n + 1 < src256.size() ? src256.at(2 * n + 1) : QVariant(0);
            profile->setValue(keydefineKey(kbLayoutType, QString::number(n)), QVariantList{low, high});
        }
        profileChangeStored();
    }
    std::array<uchar, 256> block = payloads::keyMatrix(src256);
    if (hid) {
        // The device receives the 256-byte block in two 128-byte halves.
        hid->hid_0CH_SetKeyMatrix_1(block.data());
        hid->hid_0DH_SetKeyMatrix_2(block.data() + 128);
    }
}

void myQQuickView::ui_12H_SetUserPicture(uchar index, uchar option, QVariantList src384)
{
    QSettings *profile = currentProfileSettings();
    // The picture is stored even with option 255. That option only skips the notice and the device
    // write.
    if (profile)
        profile->setValue(QStringLiteral("userPicture/%1").arg(index), src384);
    // Option 255 stores a picture the keyboard is not meant to get now.
    if (option == 255)
        return;
    if (profile)
        profileChangeStored();
    if (!hid)
        return;
    std::array<std::array<uchar, 128>, 4> blocks = payloads::userPicture(src384);
    // The picture goes to the keyboard as four 128-byte chunks, numbered 0 to 3.
    for (int c = 0; c < 4; ++c)
        hid->hid_12H_SetUserPicture(index, uchar(c), blocks[c].data());
}

void myQQuickView::ui_13H_SetRecoveryData()
{
    if (hid)
        hid->hid_13H_SetRecoveryData();
}

void myQQuickView::ui_21H_SetCurrentProfile(int profile)
{
    // The int is cut to 8 bits, so 257 becomes 1. The view's profile changes even without a
    // keyboard.
    currentProfile = quint8(profile);
    if (hid)
        hid->hid_21H_SetCurrentProfile(uchar(profile));
}

void myQQuickView::ui_30H_SetColor(QVariantList src21)
{
    // The block is built from the input before anything is stored.
    std::array<uchar, 64> block = payloads::sevenColours(src21);
    if (QSettings *profile = currentProfileSettings()) {
        profile->setValue(QStringLiteral("color/color"), src21);
        profileChangeStored();
    }
    if (hid)
        hid->hid_30H_SetSevenColor(block.data());
}

QString myQQuickView::ui_80H_GetFWVersion()
{
    ushort version = 0;
    uchar mode = 0;
    // The mode byte read here is discarded; kbLayoutType is set only by syncFW().
    if (hid)
        hid->hid_80H_GetFWVersion(version, mode);
    return payloads::firmwareText(version);
}

QVariant myQQuickView::ui_80H_GetHWMode() { return int(kbLayoutType); }

// Always reports 0.
QVariant myQQuickView::ui_81H_GetReportRate() { return 0; }

QVariant myQQuickView::ui_82H_GetKeyboardMode()
{
    uchar byte1 = 0, byte2 = 0, byte3 = 0;
    if (hid)
        hid->hid_82H_GetKeyboardoption(byte1, byte2, byte3);
    return int(byte1);
}

QVariant myQQuickView::ui_84H_GetButtonSensitivity()
{
    uchar sens1 = 0;
    if (hid)
        hid->hid_84H_GetButtonSensitivity(sens1);
    return int(sens1);
}

QVariantList myQQuickView::ui_88H_GetLEDType()
{
    QSettings *profile = currentProfileSettings();
    // LED type and colours are read from the profile file, not from the keyboard.
    return profile ? profile->value(QStringLiteral("color/ledType")).toList() : QVariantList();
}

QVariantList myQQuickView::ui_8C8DH_GetKeyMatrix()
{
    // Without a keyboard the result is 256 zeros.
    std::array<uchar, 256> block{};
    if (hid) {
        hid->hid_8CH_GetKeyMatrix_1(block.data());
        hid->hid_8DH_GetKeyMatrix_2(block.data() + 128);
    }
    QVariantList result;
    result.reserve(256);
    for (uchar b : block)
        result.append(int(b));
    return result;
}

QVariantList myQQuickView::ui_92H_GetUserPicture(uchar index)
{
    if (QSettings *profile = currentProfileSettings())
        return settingsreaders::userPicture(*profile, index);
    // Without a profile file a blank picture of 512 zeros is returned.
    return QVariantList(512, QVariant(0));
}

QVariant myQQuickView::ui_A1H_GetCurrentProfile() { return int(currentProfile); }

QVariantList myQQuickView::ui_B0H_GetColor()
{
    QSettings *profile = currentProfileSettings();
    return profile ? profile->value(QStringLiteral("color/color")).toList() : QVariantList();
}

QVariantList myQQuickView::getKeydefine(QVariant matrixId)
{
    QSettings *profile = currentProfileSettings();
    // Uses the current layout type, so the keys match those ui_0C0DH_SetKeyMatrix() wrote under
    // the same layout.
    return profile ? profile->value(keydefineKey(kbLayoutType, matrixId.toString())).toList()
                   : QVariantList();
}
