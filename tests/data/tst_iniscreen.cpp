// The screen every INI file passes before Qt's settings layer reads it: what
// Qt itself writes passes and reads back unchanged; binary values whose
// counts the bytes do not back, or of kinds this program never stores, are
// refused however they are spelled.
#include "app/data/IniScreen.h"
#include "app/data/SettingsFile.h"

#include <QDataStream>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>

using iniscreen::Verdict;

namespace {

QByteArray readAll(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

bool writeFile(const QString &path, const QByteArray &content)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(content) == content.size();
}

Verdict screen(const QByteArray &text)
{
    return iniscreen::screenText(std::string_view(text.constData(), size_t(text.size())));
}

// A value as Qt's settings layer streams it inside "@Variant(...)".
QByteArray streamed(const QVariant &value)
{
    QByteArray bytes;
    QDataStream out(&bytes, QIODevice::WriteOnly);
    out.setVersion(QDataStream::Qt_4_0);
    out << value;
    return bytes;
}

QVariant nestedLists(int depth)
{
    QVariant v = 1;
    for (int k = 0; k < depth; ++k)
        v = QVariantList{v};
    return v;
}

} // namespace

class TstIniScreen : public QObject
{
    Q_OBJECT
private slots:
    void qtWrittenFilesPass();
    void binaryValues_data();
    void binaryValues();
    void refusedFiles_data();
    void refusedFiles();
    void keptFuzzInputs();
    void shippedFilesPass();
    void refusedFileIsNotRead();
    void setAside();
};

// Every kind of value this program stores, written by Qt: the screen lets the
// file through and Qt reads back what was written.
void TstIniScreen::qtWrittenFilesPass()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = dir.filePath("written.ini");
    const QList<QPair<QString, QVariant>> values = {
        {"one/text", QStringList{"one"}},
        {"one/number", QVariantList{5}}, // a one-element list: binary
        {"one/comma", QVariantList{QStringLiteral("a, \"b\"; =c")}},
        {"one/unicode", QStringList{QString::fromUtf8("\xE6\x97\xA5\xE6\x9C\xAC \xC3\xA9 \\ \x01")}},
        {"one/empty", QStringList{QString()}},
        {"one/nested", QVariantList{QVariantList{1, "x"}}},
        {"plain/list", QStringList{"a", "b", "c"}},
        {"plain/numbers", QVariantList{1, 2, 3}},
        {"plain/text", QStringLiteral("@Variant(\\0\\0\\0\\v\\x7f\\xff\\xff\\xff)")}, // text that only looks binary
        {"plain/bytes", QByteArray("\x00\x01\xff@Variant(", 13)},
        {"plain/number", 42},
        {"plain/empty", QStringList{}},
        {"plain/quoted", QStringLiteral("  leading and trailing  ")},
    };
    {
        QSettings out(path, QSettings::IniFormat);
        for (const auto &v : values)
            out.setValue(v.first, v.second);
        out.sync();
        QCOMPARE(out.status(), QSettings::NoError);
    }
    const QByteArray text = readAll(path);
    QVERIFY2(text.contains("@Variant("), text.constData()); // the binary form is really exercised
    const Verdict v = screen(text);
    QVERIFY2(v.safe, v.reason.c_str());
    QCOMPARE(screenedIniPath(path), path);

    // Read in a fresh copy: the settings layer caches what this process wrote.
    const QString copy = dir.filePath("copy.ini");
    QVERIFY(writeFile(copy, text));
    const QSettings in(screenedIniPath(copy), QSettings::IniFormat);
    for (const auto &v : values) {
        const QVariant back = in.value(v.first);
        if (v.second.typeId() == QMetaType::Int)
            QCOMPARE(back.toInt(), v.second.toInt());
        else if (v.second.typeId() == QMetaType::QStringList)
            QCOMPARE(back.toStringList(), v.second.toStringList());
        else if (v.first == "plain/numbers")
            QCOMPARE(back.toStringList(), QStringList({"1", "2", "3"}));
        else
            QCOMPARE(back, v.second);
    }
}

void TstIniScreen::binaryValues_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("refusal"); // empty: passes

    // Everything this program (through Qt) writes in binary form.
    const QList<QPair<const char *, QVariant>> good = {
        {"texts", QStringList{"one", "two"}},
        {"empty list of texts", QStringList{}},
        {"list", QVariantList{1, "x", 2.5, true}},
        {"text", QStringLiteral("t\xe9xt")},
        {"null text", QString()},
        {"bytes", QByteArray("\x00\xff", 2)},
        {"number", 7},
        {"unsigned", 7u},
        {"long", qlonglong(-7)},
        {"unsigned long", qulonglong(7)},
        {"double", 0.5},
        {"truth", true},
        {"character", QChar(u'\u00e9')},
        {"lists 8 deep", nestedLists(8)},
    };
    for (const auto &g : good)
        QTest::newRow(g.first) << streamed(g.second) << QString();

    const auto row = [](const char *name, const QByteArray &bytes, const char *refusal) {
        QTest::newRow(name) << bytes << QString::fromLatin1(refusal);
    };
    row("texts claiming 2^31", QByteArray("\0\0\0\x0b\x7f\xff\xff\xff", 8), "claims 2147483647 items");
    row("texts claiming 2 with 1", streamed(QStringList{"a"}).replace(7, 1, "\x02"), "claims 2 items");
    row("list claiming 2^32-1", QByteArray("\0\0\0\x09\xff\xff\xff\xfe", 8), "claims 4294967294 items");
    row("list of 4 in 12 bytes", QByteArray("\0\0\0\x09\0\0\0\x04\0\0\0\x02\0\0\0\x01\0\0\0\x02", 20),
        "claims 4 items");
    row("list item cut short", QByteArray("\0\0\0\x09\0\0\0\x02\0\0\0\x02\0\0\0\x01\0\0\0\x02", 20),
        "ends inside a number");
    row("text of 1 MB", QByteArray("\0\0\0\x0a\0\x10\0\0", 8), "claims 1048576 bytes");
    row("bytes of 1 MB", QByteArray("\0\0\0\x0c\0\x10\0\0abc", 11), "claims 1048576 bytes");
    row("text of odd length", QByteArray("\0\0\0\x0a\0\0\0\x01x", 9), "odd number of bytes");
    row("map", streamed(QVariantMap{{"a", 1}}), "type 8");
    row("user type", QByteArray("\0\0\0\x7f\0\0\0\x01\0", 9), "type 127");
    row("picture", QByteArray("\0\0\0\x45\0\0\0\0", 8), "type 69");
    row("invalid", QByteArray("\0\0\0\0", 4), "type 0");
    row("lists 9 deep", streamed(nestedLists(9)), "nested more than 8");
    row("number cut short", QByteArray("\0\0\0\x02\0\0", 6), "ends inside");
    row("type cut short", QByteArray("\0\0", 2), "ends inside its type");
    row("nothing", QByteArray(), "ends inside its type");
}

void TstIniScreen::binaryValues()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, refusal);
    const Verdict v = iniscreen::screenVariantBytes(std::string_view(bytes.constData(), size_t(bytes.size())));
    if (refusal.isEmpty()) {
        QVERIFY2(v.safe, v.reason.c_str());
    } else {
        QVERIFY(!v.safe);
        QVERIFY2(QString::fromStdString(v.reason).contains(refusal), v.reason.c_str());
    }
}

void TstIniScreen::refusedFiles_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<int>("line");
    QTest::addColumn<QString>("reason");

    const QByteArray head = "[common]\ntotal=3\n0=1\n";
    const QByteArray bomb = "\\0\\0\\0\\v\\x7f\\xff\\xff\\xff)"; // 2^31 texts, no bytes
    const auto row = [&](const char *name, const QByteArray &value, const char *reason, int line = 4) {
        QTest::newRow(name) << head + "1=" + value + "\n2=a\n" << line << QString::fromLatin1(reason);
    };
    row("plain", "@Variant(" + bomb, "claims 2147483647 items");
    row("quoted", "\"@Variant(" + bomb + "\"", "claims 2147483647 items");
    row("blanks before", "   @Variant(" + bomb, "claims 2147483647 items");
    row("'@' as hex escape", "\\x40Variant(" + bomb, "claims 2147483647 items");
    row("'@' as octal escape", "\\100Variant(" + bomb, "claims 2147483647 items");
    row("escapes that stand for nothing", "\\q\\x@\\\nVariant(" + bomb, "claims 2147483647 items");
    row("quotes in the tag", "@Var\"\"iant(" + bomb, "claims 2147483647 items");
    row("second item of a list", "a, @Variant(" + bomb, "claims 2147483647 items");
    row("quoted second item", "a,\"@Variant(" + bomb + "\"", "claims 2147483647 items");
    row("count spelled in octal", "@Variant(\\0\\0\\0\\v\\177\\377\\377\\377)", "claims 2147483647 items");
    row("count with a wide escape", "@Variant(\\0\\0\\0\\v\\x17f\\xff\\xff\\xff)", "not a byte");
    row("raw UTF-8 in the value", "@Variant(\\0\\0\\0\\v\xc3\xbf\\xff\\xff\\xff)", "not a byte");
    row("a date", "@DateTime(\\0\\0\\0\\0\\0\\0\\0\\0)", "date");
    row("a map", "@Variant(\\0\\0\\0\\b\\0\\0\\0\\0)", "type 8");
    // The first value of a line continued by an escaped line end.
    QTest::newRow("continued line") << head + "1=x\\\n,@Variant(" + bomb + "\n" << 5 << "claims 2147483647 items";
    // Starts hidden behind thousands of escaped commas: refused as a whole
    // rather than checked start by start.
    QByteArray many = head + "1=";
    for (int k = 0; k < 200000; ++k)
        many += "\\,";
    QTest::newRow("too intricate") << many + "\n" << 4 << "too intricate";
}

void TstIniScreen::refusedFiles()
{
    QFETCH(QByteArray, text);
    QFETCH(int, line);
    QFETCH(QString, reason);
    const Verdict v = screen(text);
    QVERIFY(!v.safe);
    QCOMPARE(int(v.line), line);
    QVERIFY2(QString::fromStdString(v.reason).contains(reason), v.reason.c_str());
}

// The inputs the fuzzers found: each made Qt allocate gigabytes.
void TstIniScreen::keptFuzzInputs()
{
    const QString source = qEnvironmentVariable("R7_SOURCE_DIR");
    if (source.isEmpty())
        QSKIP("R7_SOURCE_DIR is not set (run through ctest)");
    for (const char *input : {"fuzz_apconfig/known-variant-oom", "fuzz_profile/known-variant-alloc"}) {
        const QByteArray text = readAll(source + "/tests/fuzz/corpus/" + input);
        QVERIFY2(text.contains("Variant("), input);
        QVERIFY2(!screen(text).safe, input);
    }
}

// Every settings, profile, macro and language file the program ships.
void TstIniScreen::shippedFilesPass()
{
    const QString source = qEnvironmentVariable("R7_SOURCE_DIR");
    if (source.isEmpty())
        QSKIP("R7_SOURCE_DIR is not set (run through ctest)");
    int screened = 0;
    QDirIterator it(source + "/modules", {"*.bin", "*.ini", "*.mc", "*.pf"}, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        QString why;
        QVERIFY2(iniFileIsSafe(path, &why), qPrintable(why));
        ++screened;
    }
    QVERIFY(screened > 10);
}

// A refused file reads as empty and stays as it is.
void TstIniScreen::refusedFileIsNotRead()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = dir.filePath("p1.bin");
    const QByteArray text = "[color]\nledType=1\ncolor=@Variant(\\0\\0\\0\\v\\x7f\\xff\\xff\\xff)\n";
    QVERIFY(writeFile(path, text));
    QString why;
    QVERIFY(!iniFileIsSafe(path, &why));
    QVERIFY2(why.startsWith("p1.bin, line 3: "), qPrintable(why));
    QCOMPARE(screenedIniPath(path), QString());
    const QSettings in(screenedIniPath(path), QSettings::IniFormat);
    QCOMPARE(in.value("color/ledType"), QVariant());
    QCOMPARE(readAll(path), text);
    // Missing and unreadable files are Qt's to read as empty.
    QVERIFY(iniFileIsSafe(dir.filePath("missing.bin")));
    QVERIFY(iniFileIsSafe(dir.path()));
}

// The files kept open and written back: a broken one is set aside, its bytes
// kept, and the factory copy takes its place.
void TstIniScreen::setAside()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = dir.filePath("p1.bin");
    const QString factory = dir.filePath("pD.bin");
    const QByteArray bad1 = "[color]\ncolor=@Variant(\\0\\0\\0\\t\\xff\\xff\\xff\\xff)\n";
    const QByteArray bad2 = "[color]\ncolor=@DateTime(\\0)\n";
    const QByteArray good = "[color]\nledType=1\ncolor=@Variant(\\0\\0\\0\\v\\0\\0\\0\\x1\\0\\0\\0\\x2\\0\\x31)\n";
    QVERIFY(writeFile(factory, good));

    QVERIFY(writeFile(path, good));
    QVERIFY(!setAsideUnsafeIni(path, factory)); // a good file stays
    QCOMPARE(readAll(path), good);

    QVERIFY(writeFile(path, bad1));
    QVERIFY(setAsideUnsafeIni(path, factory));
    QCOMPARE(readAll(path + ".broken"), bad1);
    QCOMPARE(readAll(path), good);
    QCOMPARE(QSettings(path, QSettings::IniFormat).value("color/color").toStringList(), QStringList{"1"});

    QVERIFY(writeFile(path, bad2)); // a second broken file does not replace the first one set aside
    QVERIFY(setAsideUnsafeIni(path, factory));
    QCOMPARE(readAll(path + ".broken"), bad1);
    QCOMPARE(readAll(path + ".broken.1"), bad2);

    // A broken factory copy is not brought in: the file is simply missing.
    QVERIFY(writeFile(factory, bad1));
    QVERIFY(writeFile(path, bad2));
    QVERIFY(setAsideUnsafeIni(path, factory));
    QVERIFY(!QFile::exists(path));
    QCOMPARE(readAll(path + ".broken.2"), bad2);
}

QTEST_GUILESS_MAIN(TstIniScreen)
#include "tst_iniscreen.moc"
