// Languages: the list built from the file names, loading one file with its
// check value, and what a failed check does to the device link.
#include "ViewFixture.h"
#include "view/lang_names.h"

#include <QtTest>

#include <unistd.h>

using namespace viewtest;

namespace {

// A language file: font family, strings by number (gaps allowed), check
// value and message texts.
QByteArray languageFile(const QString &family, const QMap<int, QString> &strings, int total,
                        const QString &cs, const QStringList &messages = {})
{
    // The sections are written as [font], then [strings], then [msg], and each string value is
    // quoted so that a comma inside it stays part of one text.
    QByteArray text = "[font]\nfamily=" + family.toUtf8() + "\n";
    // A negative total leaves the key out, which the "missing total" row relies on.
    if (total >= 0)
        text += "total=" + QByteArray::number(total) + "\n";
    // A null QString leaves the cs line out entirely, while an empty one would still write "cs=".
    // The "missing check value" row depends on this difference.
    if (!cs.isNull())
        text += "cs=" + cs.toUtf8() + "\n";
    text += "[strings]\n";
    for (auto it = strings.begin(); it != strings.end(); ++it)
        text += QByteArray::number(it.key()) + "=\"" + it.value().toUtf8() + "\"\n";
    if (!messages.isEmpty()) {
        text += "[msg]\n";
        for (int i = 0; i < messages.size(); ++i)
            text += QByteArray::number(i) + "=\"" + messages.at(i).toUtf8() + "\"\n";
    }
    return text;
}

} // namespace

// Each slot is a Qt Test case, and every *_data slot supplies the rows for the slot of the same
// name without the suffix.
class TstViewLanguages : public QObject
{
    Q_OBJECT
private slots:
    void listing_data();
    void listing();
    void unreadableFileNotListed();
    void displayNames_data();
    void displayNames();
    void loading_data();
    void loading();
    void failedCheckBlocksEveryExchange();
    void shippedLanguagesPassTheirCheck();
};

void TstViewLanguages::listing_data()
{
    QTest::addColumn<QStringList>("files");
    QTest::addColumn<QVariantMap>("expected");

    QTest::newRow("three shipped kinds")
        << QStringList{"lang_031000.ini", "lang_025208.ini", "lang_025044.ini"}
        << QVariantMap{{"CHINESE (Simp)", "025044"}, {"CHINESE (Trad)", "025208"}, {"ENGLISH", "031000"}};
    // "031abc" sorts after "031000", and its letters read as 0, so both files map to ENGLISH and
    // only the later code is kept.
    QTest::newRow("same display name: later file wins")
        << QStringList{"lang_031abc.ini", "lang_031000.ini"} << QVariantMap{{"ENGLISH", "031abc"}};
    // Here "lang_031000.txt" fails only on its extension.
    QTest::newRow("other country, other files ignored")
        << QStringList{"lang_031225.ini", "lang_042082.ini", "readme.txt", "lang_031000.txt"}
        << QVariantMap{{"ENGLISH (UNITEDSTATES)", "031225"}, {"GERMAN (GERMANY)", "042082"}};
    QTest::newRow("letters count as 0") << QStringList{"lang_xx0000.ini"} << QVariantMap{{"DEFAULT", "xx0000"}};
    // Listed only when the code leads back to the file: "lang_" + code + ".ini".
    QTest::newRow("other case or other length: not listed")
        << QStringList{"lang_en.ini", "LANG_025.ini", "LANG_025044.ini", "Lang_025208.ini", "lang_031000.INI",
                       "lang_0310001.ini", "lang_042082.ini"}
        << QVariantMap{{"GERMAN (GERMANY)", "042082"}};
    // With no files there is no entry at all, not even DEFAULT.
    QTest::newRow("empty folder") << QStringList{} << QVariantMap{};
}

void TstViewLanguages::listing()
{
    QFETCH(QStringList, files);
    QFETCH(QVariantMap, expected);
    Scratch scratch(false);
    // Each file needs only a [font] header because listing depends on the file name and on being
    // able to read the file.
    for (const QString &f : files)
        QVERIFY(scratch.write(QStringLiteral("i18n/") + f, "[font]\n"));
    myQQuickView view;
    const QVariantMap languages = view.chkLanguages();
    QCOMPARE(languages, expected);
    QCOMPARE(languages.keys(), expected.keys()); // key order is the list order

    // chkLanguages reads the folder again on each call, so removing the folder after the view
    // exists must empty the list.
    QVERIFY(QDir(scratch.path(QStringLiteral("i18n"))).removeRecursively());
    QVERIFY(view.chkLanguages().isEmpty());
}

void TstViewLanguages::unreadableFileNotListed()
{
    // Root bypasses permission bits, so the unreadable file would be listed and the expectation
    // would fail.
    if (::geteuid() == 0)
        QSKIP("root reads every file");
    Scratch scratch(false);
    QVERIFY(scratch.write(QStringLiteral("i18n/lang_031000.ini"), "[font]\n"));
    QVERIFY(scratch.write(QStringLiteral("i18n/lang_042082.ini"), "[font]\n"));
    // Owner-write only removes read access, so lang_042082 must drop out while lang_031000 stays.
    QVERIFY(QFile::setPermissions(scratch.path(QStringLiteral("i18n/lang_042082.ini")), QFileDevice::WriteOwner));
    myQQuickView view;
    QCOMPARE(view.chkLanguages(), (QVariantMap{{"ENGLISH", "031000"}}));
}

void TstViewLanguages::displayNames_data()
{
    QTest::addColumn<QString>("code");
    QTest::addColumn<QString>("name");
    // Qt 4.8 numbers these differently from Qt 6.
    QTest::newRow("German, Austria") << "042014" << "GERMAN (AUSTRIA)";
    QTest::newRow("Japanese") << "059000" << "JAPANESE";
    QTest::newRow("Korean, Korea") << "066114" << "KOREAN (REPUBLICOFKOREA)";
    // A code beyond the table falls back to UNKNOWN for both the language and the country.
    QTest::newRow("past the table") << "999999" << "UNKNOWN (UNKNOWN)";
}

void TstViewLanguages::displayNames()
{
    QFETCH(QString, code);
    QFETCH(QString, name);
    QCOMPARE(languageDisplayName(code), name);
}

void TstViewLanguages::loading_data()
{
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<QStringList>("strings");
    QTest::addColumn<bool>("valid");
    QTest::addColumn<QStringList>("messages");

    // With no [msg] section, or with no file at all, messageTexts still ends up as four empty
    // strings.
    const QStringList noMessages{"", "", "", ""};
    QTest::newRow("abc matches 771902100")
        << languageFile("Liberation Sans", {{1, "abc"}}, 1, "771902100", {"a", "b", "c", "d"})
        << QStringList{"Liberation Sans", "abc"} << true << QStringList{"a", "b", "c", "d"};
    QTest::newRow("abc with 771902101")
        << languageFile("F", {{1, "abc"}}, 1, "771902101") << QStringList{"F", "abc"} << false << noMessages;
    // With no strings, Q is 0.
    QTest::newRow("no strings match 7418700")
        << languageFile("F", {}, 0, "7418700") << QStringList{"F"} << true << noMessages;
    QTest::newRow("missing total matches 7418700 and ignores strings")
        << languageFile("F", {{1, "abc"}}, -1, "7418700") << QStringList{"F"} << true << noMessages;
    QTest::newRow("missing check value")
        << languageFile("F", {}, 0, QString()) << QStringList{"F"} << false << noMessages;
    // Q = 1 + 0 + 2 = 3: the gap counts as an empty text.
    QTest::newRow("gap in the strings")
        << languageFile("F", {{1, "x"}, {3, "yz"}}, 3, "771902100")
        << QStringList{"F", "x", "", "yz"} << true << noMessages;
    // Three UTF-16 units (one outside the BMP counts twice), commas kept.
    QTest::newRow("UTF-16 length, quoted comma")
        << languageFile("WenQuanYi Micro Hei", {{1, QString::fromUtf8("\xe4\xb8\xad\xf0\x9f\x98\x80")}, {2, "a, b"}},
                        2, languageCheckValue(3 + 4))
        << QStringList{"WenQuanYi Micro Hei", QString::fromUtf8("\xe4\xb8\xad\xf0\x9f\x98\x80"), "a, b"} << true
        << noMessages;
    // Unquoted commas: Qt reads the value back as a list, whose byte-array
    // form is empty, so it adds 0 to Q (= 4) though "PLAY, PAUSE" is shown.
    const QByteArray listFile = "[font]\nfamily=F\ntotal=5\ncs=%1\n[strings]\n1=a\n2=b\n3=c\n4=d\n5=PLAY, PAUSE\n";
    const QStringList listStrings{"F", "a", "b", "c", "d", "PLAY, PAUSE"};
    QTest::newRow("unquoted commas count 0")
        << QByteArray(listFile).replace("%1", "78191240") << listStrings << true << noMessages;
    QTest::newRow("unquoted commas do not count their text")
        << QByteArray(listFile).replace("%1", "89202260") << listStrings << false << noMessages;
    // A stored byte array counts its bytes: 3 + 1.
    QTest::newRow("byte array")
        << QByteArray("[font]\nfamily=F\ntotal=2\ncs=" + languageCheckValue(4).toLatin1()
                      + "\n[strings]\n1=@ByteArray(abc)\n2=z\n")
        << QStringList{"F", "abc", "z"} << true << noMessages;
    // A null file is never written. The family reads as empty, giving {""}, and the check fails.
    QTest::newRow("missing file") << QByteArray() << QStringList{""} << false << noMessages;
}

void TstViewLanguages::loading()
{
    QFETCH(QByteArray, file);
    QFETCH(QStringList, strings);
    QFETCH(bool, valid);
    QFETCH(QStringList, messages);
    Scratch scratch(false);
    // Only a null QByteArray skips the write, so the "missing file" row really has no file.
    if (!file.isNull())
        QVERIFY(scratch.write(QStringLiteral("i18n/lang_031000.ini"), file));
    myQQuickView view;
    // This shows that messageTexts is filled by getGlobalStrings and not by the constructor.
    QVERIFY(view.messageTexts.isEmpty());
    // Starting from the opposite of the expected flag proves that getGlobalStrings itself sets
    // langFileValid.
    langFileValid = !valid;
    QCOMPARE(view.getGlobalStrings(QStringLiteral("031000")), strings);
    QCOMPARE(bool(langFileValid), valid);
    QCOMPARE(view.messageTexts, messages);
    // The flag is restored because a false langFileValid blocks device exchanges in later tests.
    langFileValid = true;
}

void TstViewLanguages::failedCheckBlocksEveryExchange()
{
    Scratch scratch(false);
    QVERIFY(scratch.write(QStringLiteral("i18n/lang_031000.ini"), languageFile("F", {{1, "abc"}}, 1, "771902100")));
    // "abd!" has four UTF-16 units but carries the check value of "abc", which has three, so
    // loading 031001 must fail the check.
    QVERIFY(scratch.write(QStringLiteral("i18n/lang_031001.ini"), languageFile("F", {{1, "abd!"}}, 1, "771902100")));
    Device device;
    QVERIFY(langFileValid); // before any language is loaded
    myQQuickView view;
    // The view talks to the simulated device through its hid, so every exchange shows up in
    // device.kb's log.
    view.hid = device.hid;

    const auto everyOperation = [&] {
        view.ui_13H_SetRecoveryData(); // first: it may restore factory state
        view.ui_02H_SetKeyboardMode(1);
        view.ui_04H_SetButtonSensitivity(1);
        view.ui_08H_SetLEDType(1, 2, 3, 4, 5, 6, 7);
        view.ui_0C0DH_SetKeyMatrix(QVariantList(256, 1));
        view.ui_12H_SetUserPicture(0, 0, QVariantList(512, 4));
        view.ui_21H_SetCurrentProfile(0);
        view.ui_30H_SetColor(QVariantList(21, 8));
        view.ui_80H_GetFWVersion();
        view.ui_84H_GetButtonSensitivity();
        view.ui_8C8DH_GetKeyMatrix();
        view.syncFW();
        view.syncLed();
        // Waiting here lets any queued exchange reach the device before its log is inspected.
        device.hid->waitForExchange();
    };

    view.getGlobalStrings(QStringLiteral("031001"));
    QVERIFY(!langFileValid);
    // Clearing the log means only exchanges attempted while the check has failed are counted.
    device.kb.clearLog();
    everyOperation();
    QVERIFY(device.kb.log().isEmpty());
    // A blocked read returns "unknown" instead of a version.
    QCOMPARE(view.ui_80H_GetFWVersion(), QStringLiteral("unknown"));
    // The key matrix of ones was never written, so it is still all zero.
    QCOMPARE(device.kb.firmware(0).keyMatrix, QByteArray(256, 0));

    // A file that passes its check lifts the block without anything else being reset.
    view.getGlobalStrings(QStringLiteral("031000"));
    QVERIFY(langFileValid);
    everyOperation();
    QVERIFY(!device.kb.log().isEmpty());
    QCOMPARE(view.ui_80H_GetFWVersion(), QStringLiteral("01.0A"));
    QCOMPARE(device.kb.firmware(0).keyMatrix, QByteArray(256, 1));
}

void TstViewLanguages::shippedLanguagesPassTheirCheck()
{
    Scratch scratch;
    // The remaining checks read the language files in the scratch folder, so the scratch setup
    // must have succeeded.
    QVERIFY(scratch.ok);
    myQQuickView view;
    const QVariantMap languages = view.chkLanguages();
    QCOMPARE(languages.keys(), (QStringList{"CHINESE (Simp)", "CHINESE (Trad)", "ENGLISH"}));
    // The factory configuration's language is ENGLISH's position in the list.
    QCOMPARE(languages.keys().indexOf(QStringLiteral("ENGLISH")), view.loadApConfig().value(4).toInt());
    for (auto it = languages.begin(); it != languages.end(); ++it) {
        // Clearing the flag before each file means a passing check must be set by that file's own
        // load.
        langFileValid = false;
        const QStringList strings = view.getGlobalStrings(it.value().toString());
        QVERIFY2(langFileValid, qPrintable(it.key()));
        // The font family, then strings 1 to 127 (the last three: the macro
        // page's capture notice).
        QCOMPARE(strings.size(), 128);
        for (const QString &s : strings)
            QVERIFY2(!s.isEmpty(), qPrintable(it.key()));
        QCOMPARE(view.messageTexts.size(), 4);
        for (const QString &m : view.messageTexts)
            QVERIFY2(!m.isEmpty(), qPrintable(it.key()));
    }
    // The flag is left true so that any later exchange is not blocked.
    langFileValid = true;
}

QTEST_MAIN(TstViewLanguages)
#include "tst_view_languages.moc"
