// Reads the shipped data files back through Qt 6's QSettings (IniFormat) the
// way the program does and prints what it read as JSON, for check_qt.py to
// compare with what gen_data.py meant to write.  Also checks, with the real
// fonts, that every key legend and every language text has its glyphs in the
// font the scene will use, and how wide the legends are.
//
//   verify_data <modules folder>   (run with QT_QPA_PLATFORM=offscreen)
//
// Not part of the program's build; check_qt.py compiles it on demand.

#include <QDir>
#include <QDirIterator>
#include <QFont>
#include <QFontInfo>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSettings>
#include <QStringList>
#include <QTextStream>

// Turns one QSettings value into JSON: a string list becomes an array, a plain string stays a
// string, and any other type becomes a "<type name>" marker. The Python side therefore sees the
// type QSettings itself chose for the value, not a value converted to look right.
static QJsonValue dumpValue(const QVariant &v)
{
    if (v.typeId() == QMetaType::QStringList) {
        QJsonArray a;
        for (const QString &s : v.toStringList())
            a.append(s);
        return a;
    }
    if (v.typeId() == QMetaType::QString)
        return v.toString();
    return QStringLiteral("<type %1>").arg(QString::fromLatin1(v.typeName()));
}

// Reads every key of one INI file into a flat JSON object, with keys as QSettings names them
// ("group/key"). A file that does not exist gives an empty object, since QSettings then has no
// keys.
static QJsonObject dumpFile(const QString &path)
{
    QSettings s(path, QSettings::IniFormat);
    QJsonObject o;
    for (const QString &k : s.allKeys())
        o.insert(k, dumpValue(s.value(k)));
    return o;
}

// Joins four decimal numbers, each masked to 0..255 and with no separator between them, all
// derived from the summed text length q. For example, q = 10 gives 84, (10 - 69) & 0xFF = 197, 700
// & 0xFF = 188 and 10 / 70 = 0, which is "841971880".
static QString checkValue(qint64 q)
{
    return QString::number((q + 74) & 0xFF) + QString::number((q - 69) & 0xFF)
        + QString::number((70 * q) & 0xFF) + QString::number((q / 70) & 0xFF);
}

int main(int argc, char **argv)
{
    QGuiApplication app(argc, argv);
    // The check comes after the QGuiApplication is built, because the font checks below need a GUI
    // application. It returns 2 for a wrong call and 0 otherwise; problems go into the JSON
    // output, not the exit code.
    if (argc < 2) {
        QTextStream(stderr) << "usage: verify_data <modules folder>\n";
        return 2;
    }
    const QDir modules(QString::fromLocal8Bit(argv[1]));
    QJsonObject files, program, fonts;
    QStringList problems;

    // Hidden files are included and subfolders are walked. Only files under setting/, i18n/ and
    // macro/ are dumped, each keyed by its path relative to the modules folder.
    QDirIterator it(modules.path(), QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString full = it.next();
        const QString rel = modules.relativeFilePath(full);
        if (rel.startsWith(QLatin1String("setting/")) || rel.startsWith(QLatin1String("i18n/"))
            || rel.startsWith(QLatin1String("macro/")))
            files.insert(rel, dumpFile(full));
    }

    // What the program's readers get.
    {
        QSettings hw(modules.filePath("setting/HWDef.bin"), QSettings::IniFormat);
        // flat holds the two totals and then six values for each entry 0/1 to 0/total_HW. Only its
        // size is reported. An entry without exactly six values is reported by number and adds
        // nothing to flat.
        const int total = hw.value("0/total_HW", 0).toInt();
        QVariantList flat{ total, hw.value("0/total_FW", 0).toInt() };
        bool ok = true;
        for (int i = 1; i <= total; ++i) {
            const QVariantList e = hw.value(QStringLiteral("0/%1").arg(i)).toList();
            if (e.size() != 6) {
                problems << QStringLiteral("HWDef key %1 has %2 values").arg(i).arg(e.size());
                continue;
            }
            // Field 3 is the legend text, so it is not checked; field 5 must convert as an
            // unsigned number.
            bool a, b, c, d, f;
            flat << e[0].toInt(&a) << e[1].toInt(&b) << e[2].toInt(&c) << e[3].toString()
                 << e[4].toInt(&d) << e[5].toUInt(&f);
            // Once any conversion fails, ok stays false, so only one summary problem is added
            // however many numbers fail.
            ok = ok && a && b && c && d && f;
        }
        if (!ok)
            problems << "HWDef: a number does not convert";
        program.insert("loadHWDef_size", int(flat.size()));
        program.insert("maxProfile", int(hw.value("common/maxProfile").toUInt()));

        QSettings kc(modules.filePath("setting/KeyCodeDef.bin"), QSettings::IniFormat);
        const QVariantList names = kc.value("common/usbStr").toList();
        const QVariantList codes = kc.value("common/usbCode").toList();
        program.insert("usbStr_size", int(names.size()));
        program.insert("usbCode_size", int(codes.size()));
        // Every code must be an unsigned number of at most 255. A failing code is listed by its
        // raw text.
        for (const QVariant &c : codes) {
            bool okc;
            const uint u = c.toUInt(&okc);
            if (!okc || u > 255)
                problems << "KeyCodeDef: code " + c.toString();
        }

        QSettings apc(modules.filePath("setting/apConfig.bin"), QSettings::IniFormat);
        QVariantList values; // loadApConfig
        // The loop ends at common/total, which is read again on each pass. A missing total counts
        // as 0 and collects nothing.
        for (int i = 0;; ++i) {
            if (i >= apc.value("common/total", 0).toInt())
                break;
            values << apc.value(QStringLiteral("common/%1").arg(i), 0);
        }
        program.insert("apConfig_size", int(values.size()));
        program.insert("apConfig_name", apc.value("common/name").toString());

        // k = 0 reads pD.bin and k = 1 to 5 read p1.bin to p5.bin. Each result is stored under
        // that relative file path.
        for (int k = 0; k <= 5; ++k) {
            const QString f = k ? QStringLiteral("setting/p%1.bin").arg(k) : QStringLiteral("setting/pD.bin");
            QSettings p(modules.filePath(f), QSettings::IniFormat);
            QJsonObject po;
            po.insert("ledType", int(p.value("color/ledType").toList().size()));
            po.insert("color", int(p.value("color/color").toList().size()));
            int kd = 0;
            // Counts the keydefine0 entries 0 to 127 that hold exactly two values; each bool adds
            // 0 or 1.
            for (int n = 0; n < 128; ++n)
                kd += p.value(QStringLiteral("keydefine0/%1").arg(n)).toList().size() == 2;
            po.insert("keydefine_pairs", kd);
            int pics = 0;
            // Counts the userPicture slots 0 to 4 that hold exactly 512 values.
            for (int i = 0; i < 5; ++i)
                pics += p.value(QStringLiteral("userPicture/%1").arg(i)).toList().size() == 512;
            po.insert("pictures_512", pics);
            program.insert(f, po);
        }

        // getGlobalStrings for every language file
        const QStringList langs = QDir(modules.filePath("i18n")).entryList({ "lang_*.ini" }, QDir::Files, QDir::Name | QDir::IgnoreCase);
        QJsonObject lo;
        for (const QString &name : langs) {
            QSettings l(modules.filePath("i18n/" + name), QSettings::IniFormat);
            // font/total gives the number of strings, 1 to n. Their summed length q is what
            // checkValue hashes.
            const int n = l.value("font/total", 0).toInt();
            qint64 q = 0;
            QStringList strs;
            for (int i = 1; i <= n; ++i) {
                const QString s = l.value(QStringLiteral("strings/%1").arg(i)).toString();
                // UTF-16 code units; a value read back as a list (unquoted
                // commas) gives empty text here and counts 0, as in the program.
                q += s.size();
                strs << s;
            }
            QJsonObject one;
            one.insert("strings", n);
            // True only if the stored font/cs text equals checkValue of the summed length.
            one.insert("cs_matches", checkValue(q) == l.value("font/cs").toString());
            int msgs = 0;
            // Counts which of msg/0 to msg/3 are not empty.
            for (int i = 0; i < 4; ++i)
                msgs += !l.value(QStringLiteral("msg/%1").arg(i)).toString().isEmpty();
            one.insert("messages", msgs);
            const QString family = l.value("font/family").toString();
            one.insert("family", family);

            // the font: present, and holding every character of the texts
            QFont font(family);
            font.setPixelSize(11);
            // QFontInfo reports the family Qt actually matched. It differs from the requested
            // family when that font is not installed.
            const QFontInfo info(font);
            one.insert("family_resolved", info.family());
            const QFontMetrics fm(font);
            QStringList missing;
            // The messages are added only after q was summed, so their glyphs are checked but they
            // do not count toward cs.
            strs << l.value("msg/0").toString() << l.value("msg/1").toString()
                 << l.value("msg/2").toString() << l.value("msg/3").toString();
            for (const QString &s : strs)
                for (const uint c : s.toUcs4())
                    if (c != ' ' && !fm.inFontUcs4(c))
                        missing << QString::fromUcs4(reinterpret_cast<const char32_t *>(&c), 1);
            missing.removeDuplicates();
            one.insert("missing_glyphs", missing.join(""));
            lo.insert(name, one);

            // legends in this language's font, bold 11 px, as the keys draw them
            QFont bold(family);
            bold.setPixelSize(11);
            bold.setBold(true);
            const QFontMetrics bm(bold);
            QJsonObject widths;
            QStringList legendMissing;
            // The HWDef file is read again for every language. Widths are keyed by entry number. A
            // legend is listed once for each of its missing characters, so it can repeat.
            for (int i = 1; i <= hw.value("0/total_HW", 0).toInt(); ++i) {
                const QVariantList e = hw.value(QStringLiteral("0/%1").arg(i)).toList();
                if (e.size() != 6)
                    continue;
                const QString legend = e[3].toString();
                widths.insert(QString::number(i), bm.horizontalAdvance(legend));
                for (const uint c : legend.toUcs4())
                    if (!bm.inFontUcs4(c))
                        legendMissing << legend;
            }
            fonts.insert(name, QJsonObject{ { "legend_widths", widths },
                                            { "legend_missing_glyphs", legendMissing.join(" ") } });
        }
        program.insert("languages", lo);
    }

    // Four sections go to stdout: the raw dumps, what the program's readers get, the font results
    // and the list of problems.
    QJsonObject out{ { "files", files }, { "program", program }, { "fonts", fonts },
                     { "problems", QJsonArray::fromStringList(problems) } };
    QTextStream(stdout) << QJsonDocument(out).toJson(QJsonDocument::Indented);
    return 0;
}
