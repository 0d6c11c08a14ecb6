/*
 * Carries out a parsed command on a Target: run checks what each verb needs (profile in range,
 * keyboard present and openable, an absolute file outside modules/) and hands over to one step
 * function per verb. The steps read the profile's settings, falling back to the default profile,
 * send HID exchanges through the Target's Hid_Thread, wait for them to end and tell the Target
 * which profile changed. Replies come from answer, which prefixes any message with the program
 * name.
 */
#include "CommandRunner.h"

#include "app/AccessNotice.h"
#include "app/data/AtomicFile.h"
#include "app/data/SettingsFile.h"
#include "device/Hid_Thread.h"
#include "view/device_payloads.h"
#include "view/macro_codec.h"
#include "view/settings_readers.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>

#include <algorithm>

namespace cli {

namespace {

// The default profile, relative to the data folder; read whenever a profile lacks a colour table
// or lighting type.
const QString kDefaultProfile = QStringLiteral("modules/setting/pD.bin");
// The colour page's values before any profile was read: effect 0, full
// brightness, middle speed, right, looping through the colour table.
const QVariantList kPageLed = {0, 63, 4, 0, 7, 0, 0};
const QVariantList kPageColours = {255, 0,   0,   0, 255, 0,   255, 255, 0,   0,   0,
                                   255, 0,   255, 255, 255, 0, 255, 255, 255, 255};

// An empty err leaves the reply's stderr empty; otherwise it gets one prefixed line.
CommandReply answer(int code, const QByteArray &out = QByteArray(), const QString &err = QString())
{
    CommandReply r;
    r.exitCode = code;
    r.out = out;
    if (!err.isEmpty())
        r.err = "r7config: " + err.toUtf8() + '\n';
    return r;
}

// A list the profile holds under `key` when it has at least `size` values,
// else the default profile's, else `fallback`.
QVariantList storedOr(QSettings *profile, const QString &dataFolder, const QString &key, int size,
                      const QVariantList &fallback)
{
    if (profile) {
        const QVariantList own = profile->value(key).toList();
        if (own.size() >= size)
            return own;
    }
    // A default list shorter than size falls back too: a profile with 5 of 21 colours and a
    // default holding none yields kPageColours.
    const QSettings defaults(screenedIniPath(QDir(dataFolder).filePath(kDefaultProfile)), QSettings::IniFormat);
    const QVariantList shipped = defaults.value(key).toList();
    return shipped.size() >= size ? shipped : fallback;
}

// The 256 key-matrix values of a profile as the key page's ALL SAVE sends
// them: every position's code, 0 where the profile holds none.
QVariantList keyMatrixOf(QSettings &profile)
{
    QVariantList list;
    list.reserve(256);
    for (int n = 0; n < 128; ++n) {
        const QVariantList pair = profile.value(QStringLiteral("keydefine0/%1").arg(n)).toList();
        // Low byte from the pair's first value, high byte from its second, then split again: a
        // pair {0x04, 0x01} gives 0x0104 and appends 0x04 then 0x01, entry n landing at 2n and
        // 2n+1.
        const int code = (payloads::intAt(pair, 0) & 0xFF) | ((payloads::intAt(pair, 1) << 8) & 0xFF00);
        list << (code & 0xFF) << ((code >> 8) & 0xFF);
    }
    return list;
}

// The macro files bound to the slots 0 to 16 (the slots a saved macro is
// sent to), the first in name order for each slot, as the library keeps it.
QMap<int, QString> boundMacros(const QString &dataFolder)
{
    QDir folder(QDir(dataFolder).filePath(QStringLiteral("modules/macro")));
    folder.setFilter(QDir::Files | QDir::CaseSensitive);
    folder.setNameFilters({QStringLiteral("*.bin")});
    QStringList names = folder.entryList();
    // Case-insensitive order with a case-sensitive tie-break, so "A.bin" always sorts before
    // "a.bin" and the choice of slot owner does not depend on the listing order.
    std::sort(names.begin(), names.end(), [](const QString &a, const QString &b) {
        const int c = a.compare(b, Qt::CaseInsensitive);
        return c != 0 ? c < 0 : a < b;
    });
    QMap<int, QString> bound;
    for (const QString &name : std::as_const(names)) {
        const QString path = folder.filePath(name);
        if (!iniFileIsSafe(path))
            continue;
        const int index = QSettings(path, QSettings::IniFormat).value(QStringLiteral("config/index"), -1).toInt();
        // Only the first file in that order claims a slot; later files with the same index, and
        // indexes outside 0 to 16, are left out.
        if (index >= 0 && index <= 16 && !bound.contains(index))
            bound.insert(index, path);
    }
    return bound;
}

bool inRange(const Command &c, Target &t, CommandReply *reply)
{
    const int count = t.profileCount();
    // With a count of 0 no profile passes, and the message says the hardware definition names
    // none.
    if (c.profile >= 1 && c.profile <= count)
        return true;
    *reply = answer(ExitUsage, {},
                    count > 0 ? QStringLiteral("there is no profile %1: the profiles are 1 to %2").arg(c.profile).arg(count)
                              : QStringLiteral("there is no profile %1: the hardware definition names no profiles")
                                    .arg(c.profile));
    return false;
}

bool keyboardReady(Target &t, CommandReply *reply)
{
    const Presence p = presence(t.hid());
    if (p.present && p.accessible)
        return true;
    *reply = answer(ExitNoKeyboard, {}, noKeyboardText(p));
    return false;
}

CommandReply status(const Command &c, Target &t)
{
    Status s;
    s.profileCount = t.profileCount();
    const Presence p = presence(t.hid());
    s.present = p.present;
    s.accessible = p.accessible;
    if (p.present && p.accessible) {
        ushort version = 0;
        uchar layout = 0;
        t.hid().hid_80H_GetFWVersion(version, layout);
        s.firmware = payloads::firmwareText(version);
        uchar byte1 = 0xFF, byte2 = 0, byte3 = 0;
        t.hid().hid_82H_GetKeyboardoption(byte1, byte2, byte3);
        // A byte above 1, including the initial 0xFF when the call leaves it unchanged, is
        // reported as unknown mode -1.
        s.mode = byte1 <= 1 ? byte1 : -1;
        s.profile = t.currentProfile();
        return answer(ExitDone, formatStatus(s, c.json));
    }
    // Without a usable keyboard the status still goes to stdout, with exit code 3 and the reason
    // on stderr.
    return answer(ExitNoKeyboard, formatStatus(s, c.json), noKeyboardText(p));
}

CommandReply apply(const Command &c, Target &t)
{
    const int index = c.profile - 1;
    QSettings *profile = t.profile(index);
    if (!profile)
        return answer(ExitFailed, {}, QStringLiteral("profile %1 cannot be read").arg(c.profile));
    // What the folder holds, taken before the switch: switching reads the
    // keyboard's lighting into the profile.
    const QString folder = t.dataFolder();
    const QVariantList matrix = keyMatrixOf(*profile);
    const QVariantList colours = storedOr(profile, folder, QStringLiteral("color/color"), 21, kPageColours);
    const QVariantList led = storedOr(profile, folder, QStringLiteral("color/ledType"), 7, kPageLed);
    QList<QVariantList> pictures;
    for (int i = 0; i < 5; ++i)
        pictures << settingsreaders::userPicture(*profile, i);
    // Raw values: invalid when the profile held none, and then nothing is written back after the
    // switch.
    const QVariant storedColours = profile->value(QStringLiteral("color/color"));
    const QVariant storedLed = profile->value(QStringLiteral("color/ledType"));

    // With always set, the switch and its lighting read happen even when this profile is already
    // current.
    t.switchProfile(c.profile, true);
    Hid_Thread &hid = t.hid();
    auto keys = payloads::keyMatrix(matrix);
    hid.hid_0CH_SetKeyMatrix_1(keys.data());
    hid.hid_0DH_SetKeyMatrix_2(keys.data() + 128);
    auto colourBlock = payloads::sevenColours(colours);
    hid.hid_30H_SetSevenColor(colourBlock.data());
    // Five user pictures, each sent as four blocks numbered 0 to 3.
    for (int i = 0; i < 5; ++i) {
        auto blocks = payloads::userPicture(pictures.at(i));
        for (int k = 0; k < 4; ++k)
            hid.hid_12H_SetUserPicture(uchar(i), uchar(k), blocks[k].data());
    }
    hid.hid_08H_SetLEDType(uchar(payloads::intAt(led, 0)), uchar(payloads::intAt(led, 1)),
                           uchar(payloads::intAt(led, 2)), uchar(payloads::intAt(led, 3)),
                           uchar(payloads::intAt(led, 4)), uchar(payloads::intAt(led, 5)),
                           uchar(payloads::intAt(led, 6)));

    QStringList tooLong;
    const QMap<QString, quint8> codes = t.usbCodes();
    const QMap<int, QString> macros = boundMacros(folder);
    for (auto it = macros.cbegin(); it != macros.cend(); ++it) {
        bool whole = true;
        const QStringList items =
            settingsreaders::macroItems(QSettings(it.value(), QSettings::IniFormat), &whole);
        uchar block[macrocodec::blockSize];
        // A macro cut short when read (whole false) or too large for one upload block is listed
        // and skipped, never sent in part.
        if (!whole || !macrocodec::toUploadBlock(macrocodec::encode(items, codes), block)) {
            tooLong << QFileInfo(it.value()).completeBaseName();
            continue; // the keyboard keeps the macro it has in that slot
        }
        hid.hid_10H_SetMacroKey(uchar(it.key()), block);
    }
    // The queued writes must end before the profile is restored and reported changed, so the file
    // matches what the keyboard holds.
    hid.waitForExchange();

    // The folder's lighting is what the keyboard now has: the profile keeps
    // it (the switch wrote the keyboard's old lighting over it).
    if (QSettings *now = t.profile(index)) {
        // Only a differing value is written back, and only one the profile held before the switch.
        if (storedColours.isValid() && now->value(QStringLiteral("color/color")) != storedColours)
            now->setValue(QStringLiteral("color/color"), storedColours);
        if (storedLed.isValid() && now->value(QStringLiteral("color/ledType")) != storedLed)
            now->setValue(QStringLiteral("color/ledType"), storedLed);
        now->sync();
    }
    t.profileChanged(index);
    // The switch and all other writes stand; exit code 1 reports only the skipped macros, named by
    // file without suffix.
    if (!tooLong.isEmpty())
        return answer(ExitFailed, {},
                      QStringLiteral("profile %1 was written, but these macros do not fit into a macro slot and "
                                     "were not sent (the keyboard keeps its old ones): %2")
                          .arg(c.profile)
                          .arg(tooLong.join(QStringLiteral(", "))));
    return answer(ExitDone);
}

CommandReply exportProfile(const Command &c, Target &t)
{
    QSettings *profile = t.profile(c.profile - 1);
    if (!profile)
        return answer(ExitFailed, {}, QStringLiteral("profile %1 cannot be read").arg(c.profile));
    // What the profile holds now, writes not yet flushed included.
    profile->sync();
    QFile source(profile->fileName());
    if (!source.open(QIODevice::ReadOnly))
        return answer(ExitFailed, {},
                      QStringLiteral("profile %1 cannot be read: %2").arg(c.profile).arg(source.errorString()));
    const QByteArray content = source.readAll();
    QString error;
    // When the atomic write fails its own error text is used; a read error leaves error empty and
    // the file's error string is shown.
    if (source.error() != QFileDevice::NoError || !writeFileAtomically(c.file, content, &error))
        return answer(ExitFailed, {}, error.isEmpty() ? source.errorString() : error);
    return answer(ExitDone);
}

CommandReply importProfile(const Command &c, Target &t)
{
    const QFileInfo info(c.file);
    // Missing and unreadable files get different messages; the file is closed again at once since
    // replaceProfile copies it by name.
    if (!info.exists())
        return answer(ExitFailed, {}, QStringLiteral("cannot read %1: there is no such file").arg(c.file));
    QFile file(c.file);
    if (!file.open(QIODevice::ReadOnly))
        return answer(ExitFailed, {}, QStringLiteral("cannot read %1: %2").arg(c.file, file.errorString()));
    file.close();
    QString why;
    // The INI screen runs before the profile is touched, so a refused file leaves the profile as
    // it was.
    if (!iniFileIsSafe(c.file, &why))
        return answer(ExitFailed, {}, QStringLiteral("%1 is not a profile file, profile %2 is unchanged: %3")
                                          .arg(c.file)
                                          .arg(c.profile)
                                          .arg(why));
    QString error;
    if (!t.replaceProfile(c.profile - 1, c.file, &error))
        return answer(ExitFailed, {}, QStringLiteral("profile %1 is unchanged: %2").arg(c.profile).arg(error));
    t.profileChanged(c.profile - 1);
    return answer(ExitDone);
}

CommandReply lighting(const Command &c, Target &t)
{
    const int current = t.currentProfile();
    // An unknown current profile (0) gives a null profile and the failure below.
    QSettings *profile = current >= 1 ? t.profile(current - 1) : nullptr;
    if (!profile)
        return answer(ExitFailed, {},
                      QStringLiteral("the keyboard's current profile (%1) has no profile file").arg(current));
    const QString folder = t.dataFolder();
    // mid caps the lists at 7 and 21 values; intAt then reads each of the 7 positions.
    QVariantList led = storedOr(profile, folder, QStringLiteral("color/ledType"), 7, kPageLed).mid(0, 7);
    const QVariantList colours = storedOr(profile, folder, QStringLiteral("color/color"), 21, kPageColours).mid(0, 21);
    const Lighting &l = c.lighting;
    QVariantList out;
    for (int i = 0; i < 7; ++i)
        out << payloads::intAt(led, i);
    // Off sets only brightness to 0 and keeps the rest from the profile; otherwise the effect is
    // always set and each other field only when given.
    if (l.off) {
        out[1] = 0;
    } else {
        out[0] = l.effect;
        if (l.brightness >= 0)
            out[1] = l.brightness * 9; // round(slider * 63 / 7)
        if (l.speed >= 0)
            out[2] = (8 - l.speed) % 8;
        if (l.direction >= 0)
            out[3] = l.direction;
        if (l.colour >= 0)
            out[4] = l.colour;
    }
    t.setLighting(out, colours);
    t.hid().waitForExchange();
    t.profileChanged(current - 1);
    return answer(ExitDone);
}

} // namespace

Presence presence(Hid_Thread &hid)
{
    Presence p;
    // Present means the current device record has a command path.
    p.present = !hid.record(hid.curDevice).cmdPath.isEmpty();
    p.accessible = p.present && !hid.isInaccessible(hid.curDevice);
    return p;
}

QString noKeyboardText(const Presence &p)
{
    if (!p.present)
        return QStringLiteral("no R7 keyboard is connected");
    return QStringLiteral("the R7 keyboard is connected, but this user may not open it.\n") + accessNoticeText();
}

QString checkedFileName(const QString &file, const QString &workingDir, const QString &dataFolder, QString *error)
{
    // This absolute name is what the caller gets; the resolved form below serves only the modules/
    // check.
    const QString absolute = QDir::cleanPath(QDir(workingDir).absoluteFilePath(file));
    const QFileInfo info(absolute);
    if (info.isDir()) {
        *error = QStringLiteral("%1 is a folder, not a file").arg(absolute);
        return QString();
    }
    // Links and ".." resolved: where the bytes would really go or come from.
    QString resolved = info.exists() ? info.canonicalFilePath() : QString();
    // A file not there yet is resolved through its parent folder; when that is missing too, the
    // plain absolute path is compared.
    if (resolved.isEmpty()) {
        const QString parent = QDir(info.absolutePath()).canonicalPath();
        resolved = parent.isEmpty() ? absolute : parent + QLatin1Char('/') + info.fileName();
    }
    const QString modulesPath = QDir(dataFolder).filePath(QStringLiteral("modules"));
    QString modules = QDir(modulesPath).canonicalPath();
    if (modules.isEmpty())
        modules = QDir::cleanPath(modulesPath);
    // The added slash keeps a sibling such as modules2 from matching; modules itself is refused
    // too.
    if (resolved == modules || resolved.startsWith(modules + QLatin1Char('/'))) {
        *error = QStringLiteral("%1 lies inside the program's own data folder (%2); choose a file elsewhere")
                     .arg(file, modules);
        return QString();
    }
    return absolute;
}

CommandReply run(const Command &c, Target &t)
{
    CommandReply refused;
    switch (c.verb) {
    case Command::None:
    case Command::Help:
        return answer(ExitDone, helpText(QStringLiteral("r7config")).toUtf8());
    case Command::Status:
        return status(c, t);
    case Command::ShowProfile:
        if (!keyboardReady(t, &refused))
            return refused;
        return answer(ExitDone, formatProfile(t.currentProfile(), c.json));
    case Command::SetProfile:
        if (!inRange(c, t, &refused) || !keyboardReady(t, &refused))
            return refused;
        // Without always, switching to the current profile may send nothing; the wait ensures any
        // exchange has ended.
        t.switchProfile(c.profile, false);
        t.hid().waitForExchange();
        return answer(ExitDone);
    case Command::Apply:
        if (!inRange(c, t, &refused) || !keyboardReady(t, &refused))
            return refused;
        return apply(c, t);
    case Command::Export:
    case Command::Import: {
        if (!inRange(c, t, &refused))
            return refused;
        QString error;
        Command checked = c;
        // Resolved against the root folder since the name should already be absolute; a relative
        // name is refused with its own message, which replaces any error from checkedFileName.
        checked.file = checkedFileName(c.file, QDir::rootPath(), t.dataFolder(), &error);
        if (!QDir::isAbsolutePath(c.file))
            error = QStringLiteral("the file name %1 is not absolute").arg(c.file);
        if (!error.isEmpty())
            return answer(ExitUsage, {}, error);
        return c.verb == Command::Export ? exportProfile(checked, t) : importProfile(checked, t);
    }
    case Command::SetLighting:
        if (!keyboardReady(t, &refused))
            return refused;
        return lighting(c, t);
    }
    // Reached only for a verb value outside the enum.
    return answer(ExitFailed, {}, QStringLiteral("nothing to do"));
}

} // namespace cli
