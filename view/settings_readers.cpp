#include "settings_readers.h"

#include "view/lang_names.h"
#include "view/macro_codec.h"

namespace settingsreaders {

namespace {

// Counts read from these files are bounded, so that a damaged or foreign file
// cannot make a reader build a list of billions of entries. The settings page
// writes 32 configuration values; a keyboard has at most one key per matrix
// position (128), and the matrix has 128 positions. The bounds leave room to
// grow and are far below anything that could hurt.
constexpr int kMaxConfigValues = 1024;
constexpr int kMaxKeys = 512;
constexpr int kMaxMatrix = 512;
// The scene reads 117 strings; a damaged count must not keep the program
// reading missing keys for minutes.
constexpr int kMaxStrings = 4096;

// A count from a file, kept within 0 to `bound` (text that is no number: 0).
int boundedCount(const QVariant &value, int bound)
{
    return int(qBound(qint64(0), qint64(value.toLongLong()), qint64(bound)));
}

// A stored text; a value with unquoted commas reads back as a list, which is
// put together again rather than lost.
QString textOf(const QVariant &value)
{
    if (value.userType() == QMetaType::QStringList)
        return value.toStringList().join(QStringLiteral(", "));
    return value.toString();
}

// What a stored string adds to the check value: its length as a byte array,
// one byte per UTF-16 unit of a text. A value read back as a list (unquoted
// commas) has no byte-array form and counts 0, whatever text it shows; a
// stored byte array (@ByteArray(...)) counts its bytes.
qint64 checkLength(const QVariant &value)
{
    switch (value.userType()) {
    case QMetaType::QStringList:
    case QMetaType::QVariantList:
        return 0;
    case QMetaType::QByteArray:
        return value.toByteArray().size();
    default:
        return value.toString().size();
    }
}

} // namespace

QVariantList apConfigValues(const QSettings &file)
{
    QVariantList values;
    for (int i = 0; i < boundedCount(file.value(QStringLiteral("common/total"), 0), kMaxConfigValues); ++i)
        values.append(file.value(QStringLiteral("common/%1").arg(i), 0));
    return values;
}

quint8 maxProfile(const QSettings &hwDef)
{
    const uint stored = hwDef.value(QStringLiteral("common/maxProfile"), 0).toUInt();
    return stored <= 9 ? quint8(stored) : quint8(10);
}

QVariantList hardwareDefinition(const QSettings &hwDef, quint8 layout)
{
    const QString group = QString::number(layout);
    const int totalHW = boundedCount(hwDef.value(group + QStringLiteral("/total_HW"), 0), kMaxKeys);
    const int totalFW = boundedCount(hwDef.value(group + QStringLiteral("/total_FW"), 0), kMaxMatrix);
    QVariantList result{totalHW, totalFW};
    result.reserve(2 + 6 * totalHW);
    for (int i = 1; i <= totalHW; ++i) {
        const QVariantList key = hwDef.value(group + QLatin1Char('/') + QString::number(i)).toList();
        // A short entry is padded rather than read past its end.
        auto at = [&key](int j) { return j < key.size() ? key.at(j) : QVariant(); };
        result << at(0).toInt() << at(1).toInt() << at(2).toInt() << at(3).toString()
               << at(4).toInt() << at(5).toUInt();
    }
    return result;
}

QVariantList storedList(const QSettings &file, const QString &key)
{
    return file.value(key).toList();
}

QMap<QString, quint8> usbCodesByName(const QVariantList &names, const QVariantList &codes)
{
    QMap<QString, quint8> map;
    const int n = qMin(names.size(), codes.size());
    for (int i = 0; i < n; ++i)
        map[names.at(i).toString()] = quint8(codes.at(i).toUInt());
    return map;
}

Language language(const QSettings &file)
{
    Language result;
    result.strings.append(textOf(file.value(QStringLiteral("font/family"))));

    const int total = qMin(file.value(QStringLiteral("font/total"), 0).toInt(), kMaxStrings);
    qint64 q = 0;
    for (int i = 1; i <= total; ++i) {
        const QVariant value = file.value(QStringLiteral("strings/%1").arg(i));
        q += checkLength(value);
        result.strings.append(textOf(value));
    }

    result.valid = textOf(file.value(QStringLiteral("font/cs"))) == languageCheckValue(q);

    for (int i = 0; i < 4; ++i)
        result.messageTexts.append(textOf(file.value(QStringLiteral("msg/%1").arg(i))));
    return result;
}

QStringList macroItems(const QSettings &file, bool *whole)
{
    // A file brought in from elsewhere may claim any count: every item it
    // stores is read, but not millions of missing ones.
    const qint64 claimed = file.value(QStringLiteral("config/total"), 0).toLongLong();
    qint64 stored = 0;
    for (const QString &key : file.allKeys())
        stored += key.startsWith(QLatin1String("macro/")) ? 1 : 0;
    const int total = macrocodec::itemsToRead(claimed, stored);
    if (whole)
        *whole = claimed <= total;
    QStringList items;
    items.reserve(total);
    for (int i = 0; i < total; ++i)
        items << file.value(QStringLiteral("macro/%1").arg(i), QStringLiteral("0")).toString();
    return items;
}

QVariantList macroConfig(const QSettings &file)
{
    return {file.value(QStringLiteral("config/index"), -1).toInt(),
            file.value(QStringLiteral("config/repeat"), 1).toInt()};
}

QVariantList userPicture(const QSettings &profile, int index)
{
    const QVariantList picture = profile.value(QStringLiteral("userPicture/%1").arg(index)).toList();
    if (picture.size() == 512)
        return picture;
    return QVariantList(512, QVariant(0));
}

} // namespace settingsreaders
