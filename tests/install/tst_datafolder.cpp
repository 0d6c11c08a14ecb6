// The data-folder rules: which files are the user's, where the per-user
// folder lies, the copy and refresh of the shipped modules/ and what a
// failure leaves behind.
#include "app/data/AtomicFile.h"
#include "app/data/DataFolder.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include <csignal>
#include <sys/resource.h>
#include <unistd.h>

using namespace datafolder;

namespace {

QByteArray readAll(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

bool writeFile(const QString &path, const QByteArray &content)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(content) == content.size();
}

QStringList tree(const QString &root)
{
    QStringList out;
    QDirIterator it(root, QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
    while (it.hasNext())
        out << QDir(root).relativeFilePath(it.next());
    out.sort();
    return out;
}

// A shipped modules/ with one file of every kind, made read-only like an
// installed copy.
struct Shipped
{
    Shipped()
    {
        for (const char *rel : kFiles)
            writeFile(path(QLatin1String(rel)), QByteArray("shipped ") + rel);
        QDirIterator it(dir.path(), QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext())
            QFile::setPermissions(it.next(), QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther);
    }
    QString path(const QString &rel) const { return dir.filePath(QStringLiteral("modules/") + rel); }
    QString modules() const { return dir.filePath(QStringLiteral("modules")); }
    // A per-user start from these files with its data in `workFolder`.
    Choice perUserChoice(const QString &workFolder) const
    {
        Choice c;
        c.perUser = true;
        c.shippedModules = modules();
        c.workFolder = workFolder;
        return c;
    }

    static constexpr const char *kFiles[] = {
        "setting/apConfig.bin", "setting/apConfigD.bin", "setting/HWDef.bin", "setting/KeyCodeDef.bin",
        "setting/p1.bin",       "setting/p2.bin",        "setting/pD.bin",    "macro/Macro. 001.bin",
        "i18n/lang_031000.ini", "media/01.wav",          "img/skin1/background.png",
    };
    QTemporaryDir dir;
};

} // namespace

class TestDataFolder : public QObject
{
    Q_OBJECT
private slots:
    void userFiles_data()
    {
        QTest::addColumn<QString>("relative");
        QTest::addColumn<bool>("user");
        QTest::newRow("configuration") << "setting/apConfig.bin" << true;
        QTest::newRow("profile 1") << "setting/p1.bin" << true;
        QTest::newRow("profile 10") << "setting/p10.bin" << true;
        QTest::newRow("macro") << "macro/Macro. 001.bin" << true;
        QTest::newRow("factory configuration") << "setting/apConfigD.bin" << false;
        QTest::newRow("default profile") << "setting/pD.bin" << false;
        QTest::newRow("hardware definition") << "setting/HWDef.bin" << false;
        QTest::newRow("profile-like name") << "setting/p1.bin.bak" << false;
        QTest::newRow("profile elsewhere") << "i18n/p1.bin" << false;
        QTest::newRow("language") << "i18n/lang_031000.ini" << false;
        QTest::newRow("skin") << "img/skin1/background.png" << false;
        QTest::newRow("macro-like folder") << "macros/x.bin" << false;
    }
    void userFiles()
    {
        QFETCH(QString, relative);
        QFETCH(bool, user);
        QCOMPARE(isUserFile(relative), user);
    }

    // Every file the program replaces (profiles, macros, the copied
    // modules/) goes through one writer: a write cut short half-way (a full
    // disk; here a file size limit, which holds for root too) leaves the old
    // file whole and no temporary file behind, and says so.
    void cutShortWriteKeepsTheOldFile()
    {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QString path = dir.filePath(QStringLiteral("p1.bin"));
        const QByteArray old = "[profile]\nmine=1\n";
        QVERIFY(writeFileAtomically(path, old));
        QCOMPARE(readAll(path), old);

        rlimit saved {};
        QVERIFY(getrlimit(RLIMIT_FSIZE, &saved) == 0);
        auto previous = std::signal(SIGXFSZ, SIG_IGN);
        rlimit small = saved;
        small.rlim_cur = 100;
        QVERIFY(setrlimit(RLIMIT_FSIZE, &small) == 0);
        QString error;
        const bool written = writeFileAtomically(path, QByteArray(1000, 'x'), &error);
        setrlimit(RLIMIT_FSIZE, &saved);
        std::signal(SIGXFSZ, previous);

        QVERIFY(!written);
        QVERIFY2(error.startsWith(QStringLiteral("cannot write ") + path), qPrintable(error));
        QCOMPARE(readAll(path), old);
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files), QStringList{QStringLiteral("p1.bin")});

        // Whole writes replace it.
        QVERIFY(writeFileAtomically(path, QByteArray(64 * 1024, 'y'), &error));
        QCOMPARE(readAll(path), QByteArray(64 * 1024, 'y'));
    }

    void userDataFolder_data()
    {
        QTest::addColumn<QString>("xdg");
        QTest::addColumn<QString>("home");
        QTest::addColumn<QString>("expected");
        QTest::newRow("XDG_DATA_HOME") << "/data/u" << "/home/u" << "/data/u/r7config";
        QTest::newRow("default") << "" << "/home/u" << "/home/u/.local/share/r7config";
        QTest::newRow("relative XDG_DATA_HOME ignored") << "data" << "/home/u" << "/home/u/.local/share/r7config";
        QTest::newRow("trailing slash") << "/data/u/" << "/home/u" << "/data/u/r7config";
        QTest::newRow("no home") << "" << "" << "";
        QTest::newRow("relative home") << "" << "home" << "";
    }
    void userDataFolder()
    {
        QFETCH(QString, xdg);
        QFETCH(QString, home);
        QFETCH(QString, expected);
        QCOMPARE(datafolder::userDataFolder(xdg, home), expected);
    }

    void chooseBesideOrPerUser()
    {
        QTemporaryDir root;
        const QString bin = root.filePath(QStringLiteral("usr/bin"));
        QDir().mkpath(bin);

        // Nothing shipped anywhere: a clear error.
        Choice none = choose(bin, QStringLiteral("../share/r7config/modules"), QString(), QStringLiteral("/home/u"));
        QVERIFY(!none.error.isEmpty());

        // Installed layout: per-user folder, shipped data under share/.
        QDir().mkpath(root.filePath(QStringLiteral("usr/share/r7config/modules")));
        Choice installed = choose(bin, QStringLiteral("../share/r7config/modules"), QString(), QStringLiteral("/home/u"));
        QVERIFY2(installed.error.isEmpty(), qPrintable(installed.error));
        QVERIFY(installed.perUser);
        QCOMPARE(installed.workFolder, QStringLiteral("/home/u/.local/share/r7config"));
        QCOMPARE(installed.shippedModules, root.filePath(QStringLiteral("usr/share/r7config/modules")));

        // A writable modules/ beside the executable wins: a build or portable copy.
        QDir().mkpath(bin + QStringLiteral("/modules"));
        Choice beside = choose(bin, QStringLiteral("../share/r7config/modules"), QString(), QStringLiteral("/home/u"));
        QVERIFY(!beside.perUser);
        QCOMPARE(beside.workFolder, bin);
        QCOMPARE(QDir(bin + QStringLiteral("/modules")).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
                 QStringList());

        // No place for per-user data.
        QDir(bin + QStringLiteral("/modules")).removeRecursively();
        Choice homeless = choose(bin, QStringLiteral("../share/r7config/modules"), QString(), QString());
        QVERIFY(!homeless.error.isEmpty());
    }

    // The build's and the first start's rule on a folder that already holds
    // the user's changes and old definitions.
    void syncRefreshesShippedAndKeepsUserFiles()
    {
        Shipped shipped;
        QTemporaryDir target;
        const QString dst = target.filePath(QStringLiteral("modules"));
        const auto at = [&](const char *rel) { return dst + QLatin1Char('/') + QLatin1String(rel); };
        QVERIFY(writeFile(at("setting/apConfig.bin"), "mine"));
        QVERIFY(writeFile(at("setting/p1.bin"), "my profile"));
        QVERIFY(writeFile(at("macro/Macro. 001.bin"), "my macro"));
        QVERIFY(writeFile(at("macro/own.bin"), "own"));
        QVERIFY(writeFile(at("setting/HWDef.bin"), "old definitions"));
        QVERIFY(writeFile(at("i18n/lang_031000.ini"), "old language"));

        QString error;
        QVERIFY2(syncModules(shipped.modules(), dst, &error), qPrintable(error));

        for (const char *rel : {"setting/apConfig.bin", "setting/p1.bin", "macro/Macro. 001.bin", "macro/own.bin"})
            QVERIFY2(readAll(at(rel)) != QByteArray("shipped ") + rel, rel);
        QCOMPARE(readAll(at("setting/apConfig.bin")), QByteArray("mine"));
        QCOMPARE(readAll(at("macro/own.bin")), QByteArray("own"));
        for (const char *rel : {"setting/HWDef.bin", "i18n/lang_031000.ini", "setting/p2.bin", "setting/pD.bin",
                                "media/01.wav", "img/skin1/background.png"})
            QCOMPARE(readAll(at(rel)), QByteArray("shipped ") + rel);
        // Copies of read-only shipped files are the user's to change.
        QVERIFY(QFileInfo(at("setting/p2.bin")).permissions() & QFile::WriteOwner);
        QVERIFY(QFileInfo(at("setting/HWDef.bin")).permissions() & QFile::WriteOwner);
        // No temporary files left.
        for (const QString &rel : tree(dst))
            QVERIFY2(!rel.contains(QLatin1Char('~')) && !rel.contains(QStringLiteral(".tmp")), qPrintable(rel));

        // An unchanged file is not rewritten (the build keeps its time stamp).
        const QDateTime before = QFileInfo(at("setting/HWDef.bin")).lastModified();
        QTest::qWait(20);
        QVERIFY(syncModules(shipped.modules(), dst, &error));
        QCOMPARE(QFileInfo(at("setting/HWDef.bin")).lastModified(), before);
    }

    void syncWithoutShippedDataMakesTheMacroFolder()
    {
        QTemporaryDir target;
        QString error;
        QVERIFY(syncModules(target.filePath(QStringLiteral("absent")), target.filePath(QStringLiteral("m")), &error));
        QVERIFY(QFileInfo(target.filePath(QStringLiteral("m/macro"))).isDir());
    }

    void firstStartThenVersionChange()
    {
        Shipped shipped;
        QTemporaryDir home;
        Choice c = shipped.perUserChoice(home.filePath(QStringLiteral("data/r7config")));
        const QString modules = c.workFolder + QStringLiteral("/modules");

        QString error;
        QVERIFY2(prepare(c, QStringLiteral("1.0"), &error), qPrintable(error));
        QStringList expected;
        for (const QString &rel : tree(shipped.modules()))
            expected << rel;
        expected << versionFileName();
        expected.sort();
        QCOMPARE(tree(modules), expected);
        QCOMPARE(readAll(modules + QStringLiteral("/setting/apConfig.bin")), QByteArray("shipped setting/apConfig.bin"));
        QCOMPARE(QDir(c.workFolder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), QStringList{"modules"});

        // The user changes things; an old definition stands in for the
        // previous version's.
        QVERIFY(writeFile(modules + QStringLiteral("/setting/apConfig.bin"), "changed"));
        QVERIFY(writeFile(modules + QStringLiteral("/setting/p1.bin"), "changed profile"));
        QVERIFY(QFile::remove(modules + QStringLiteral("/macro/Macro. 001.bin")));
        QVERIFY(writeFile(modules + QStringLiteral("/setting/HWDef.bin"), "old"));

        // Same version: nothing is looked at.
        QVERIFY(prepare(c, QStringLiteral("1.0"), &error));
        QCOMPARE(readAll(modules + QStringLiteral("/setting/HWDef.bin")), QByteArray("old"));

        // Another version: definitions refreshed, the user's files kept.
        QVERIFY2(prepare(c, QStringLiteral("1.1"), &error), qPrintable(error));
        QCOMPARE(readAll(modules + QStringLiteral("/setting/HWDef.bin")), QByteArray("shipped setting/HWDef.bin"));
        QCOMPARE(readAll(modules + QStringLiteral("/setting/apConfig.bin")), QByteArray("changed"));
        QCOMPARE(readAll(modules + QStringLiteral("/setting/p1.bin")), QByteArray("changed profile"));
        QVERIFY(!QFileInfo::exists(modules + QStringLiteral("/macro/Macro. 001.bin"))); // stays deleted
        QCOMPARE(readAll(modules + QLatin1Char('/') + versionFileName()), QByteArray("1.1"));
    }

    // A first start that fails leaves neither modules/ nor its staging copy,
    // so the next start begins afresh instead of trusting half a copy.
    void failedFirstCopyLeavesNothing()
    {
        Shipped shipped;
        QTemporaryDir home;
        Choice c = shipped.perUserChoice(home.filePath(QStringLiteral("r7config")));
        QDir().mkpath(c.workFolder);
        // The final rename cannot replace a (dangling) link with a folder.
        QVERIFY(QFile::link(home.filePath(QStringLiteral("nowhere")), c.workFolder + QStringLiteral("/modules")));

        QString error;
        QVERIFY(!prepare(c, QStringLiteral("1.0"), &error));
        QVERIFY2(error.contains(c.workFolder + QStringLiteral("/modules")), qPrintable(error));
        QCOMPARE(QDir(c.workFolder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::System),
                 QStringList{"modules"});
        QVERIFY(QFileInfo(c.workFolder + QStringLiteral("/modules")).isSymLink());

        // A shipped file that cannot be read stops the copy half-way.
        QFile::remove(c.workFolder + QStringLiteral("/modules"));
        if (::geteuid() == 0)
            QSKIP("running as root: file permissions cannot make a shipped file unreadable");
        QFile::setPermissions(shipped.path(QStringLiteral("setting/pD.bin")), QFileDevice::Permissions());
        QVERIFY(!prepare(c, QStringLiteral("1.0"), &error));
        QVERIFY2(error.contains(QStringLiteral("pD.bin")), qPrintable(error));
        QCOMPARE(QDir(c.workFolder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), QStringList());
    }

    // A refresh that fails keeps the recorded version, so the next start
    // tries again; every file is either the old or the new one.
    void failedRefreshIsRepeated()
    {
        Shipped shipped;
        QTemporaryDir home;
        Choice c = shipped.perUserChoice(home.path());
        const QString modules = c.workFolder + QStringLiteral("/modules");
        QString error;
        QVERIFY(prepare(c, QStringLiteral("1.0"), &error));
        // A folder where a shipped file belongs cannot be replaced by it.
        QVERIFY(QFile::remove(modules + QStringLiteral("/media/01.wav")));
        QVERIFY(QDir().mkpath(modules + QStringLiteral("/media/01.wav/x")));
        QVERIFY(writeFile(modules + QStringLiteral("/setting/HWDef.bin"), "old"));

        QVERIFY(!prepare(c, QStringLiteral("1.1"), &error));
        QVERIFY2(error.contains(QStringLiteral("01.wav")), qPrintable(error));
        QCOMPARE(readAll(modules + QLatin1Char('/') + versionFileName()), QByteArray("1.0"));

        QDir(modules + QStringLiteral("/media/01.wav")).removeRecursively();
        QVERIFY2(prepare(c, QStringLiteral("1.1"), &error), qPrintable(error));
        QCOMPARE(readAll(modules + QStringLiteral("/media/01.wav")), QByteArray("shipped media/01.wav"));
        QCOMPARE(readAll(modules + QLatin1Char('/') + versionFileName()), QByteArray("1.1"));
    }
};

QTEST_GUILESS_MAIN(TestDataFolder)
#include "tst_datafolder.moc"
