// "Start with the desktop": where the autostart entry goes, what it runs,
// that desktop-file-validate accepts it for awkward program paths, and that
// removing it leaves the other entries alone.
#include "app/Autostart.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

using namespace autostart;

namespace {
// An unopenable file reads as empty bytes, so the content checks below fail rather than stop the
// test.
QByteArray readAll(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}
} // namespace

class TestAutostart : public QObject
{
    Q_OBJECT

private slots:
    // Each row gives XDG_CONFIG_HOME, HOME and the entry path entryPath is expected to build from
    // them.
    void entryPathFollowsXdg_data()
    {
        QTest::addColumn<QString>("xdgConfigHome");
        QTest::addColumn<QString>("home");
        QTest::addColumn<QString>("path");
        QTest::newRow("XDG_CONFIG_HOME") << "/x/cfg" << "/home/u" << "/x/cfg/autostart/r7config.desktop";
        QTest::newRow("unset") << "" << "/home/u" << "/home/u/.config/autostart/r7config.desktop";
        // Only an absolute XDG_CONFIG_HOME counts; a relative one falls back to HOME plus
        // "/.config", as in the unset row.
        QTest::newRow("relative is ignored") << "cfg" << "/home/u" << "/home/u/.config/autostart/r7config.desktop";
        // The trailing slash is not doubled, and an empty HOME does not matter while
        // XDG_CONFIG_HOME is usable.
        QTest::newRow("trailing slash") << "/x/cfg/" << "" << "/x/cfg/autostart/r7config.desktop";
        // With no absolute base at all the path is empty, which setEnabled then refuses (see
        // unwritableFolderIsReported).
        QTest::newRow("nothing absolute") << "cfg" << "" << "";
    }
    void entryPathFollowsXdg()
    {
        QFETCH(QString, xdgConfigHome);
        QFETCH(QString, home);
        QFETCH(QString, path);
        QCOMPARE(entryPath(xdgConfigHome, home), path);
    }

    // The Exec value as a desktop environment reads it back.
    void execLineQuotes_data()
    {
        QTest::addColumn<QString>("program");
        QTest::addColumn<QString>("exec");
        QTest::newRow("bare name") << "r7config" << "r7config --background";
        QTest::newRow("plain path") << "/usr/bin/r7config" << "/usr/bin/r7config --background";
        // A blank forces the whole program into double quotes; a plain path stays bare.
        QTest::newRow("blank") << "/opt/R7 Tool/bin/r7config" << "\"/opt/R7 Tool/bin/r7config\" --background";
        // Percent is doubled so the desktop environment does not take it for a field code, and it
        // needs no quotes.
        QTest::newRow("percent") << "/opt/100%/r7config" << "/opt/100%%/r7config --background";
        // Inside the quotes the quote and dollar each get a backslash, and every backslash is then
        // doubled again for the desktop file's string escaping, so the file holds two backslashes
        // before each.
        QTest::newRow("quote and dollar") << "/opt/a\"$b/r7config" << "\"/opt/a\\\\\"\\\\$b/r7config\" --background";
        // One backslash becomes two for Exec quoting and four after string escaping.
        QTest::newRow("backslash") << "/opt/a\\b/r7config" << "\"/opt/a\\\\\\\\b/r7config\" --background";
    }
    void execLineQuotes()
    {
        QFETCH(QString, program);
        QFETCH(QString, exec);
        QCOMPARE(execLine(program), exec);
    }

    // The installed program is named by its absolute path; anything else
    // (a build folder, the demo) by the name found on PATH.
    void programForEntry()
    {
        QTemporaryDir dir;
        QVERIFY(QDir(dir.path()).mkpath("usr/bin"));
        QVERIFY(QDir(dir.path()).mkpath("usr/share/r7config/modules"));
        QVERIFY(QDir(dir.path()).mkpath("build/bin"));
        const QString installed = dir.path() + "/usr/bin/r7config";
        // Only this path keeps its absolute form: it is named r7config and its folder plus the
        // relative modules path exists.
        QCOMPARE(autostart::programForEntry(installed, "../share/r7config/modules"), installed);
        // The demo sits beside the same modules folder and still gets the bare name.
        QCOMPARE(autostart::programForEntry(dir.path() + "/usr/bin/r7config-demo", "../share/r7config/modules"),
                 QString("r7config"));
        QCOMPARE(autostart::programForEntry(dir.path() + "/build/bin/r7config", "../share/r7config/modules"),
                 QString("r7config"));
        QCOMPARE(autostart::programForEntry("r7config", "../share/r7config/modules"), QString("r7config"));
    }

    void writtenEntryIsValid_data()
    {
        QTest::addColumn<QString>("program");
        QTest::newRow("bare name") << "r7config";
        QTest::newRow("path") << "/usr/bin/r7config";
        QTest::newRow("blank, percent, quote, dollar, backslash") << "/opt/R7 100% \"a\" $x \\y/r7config";
    }
    void writtenEntryIsValid()
    {
        QFETCH(QString, program);
        // The row is skipped, not failed, when the validator is not on PATH.
        const QString validate = QStandardPaths::findExecutable("desktop-file-validate");
        if (validate.isEmpty())
            QSKIP("desktop-file-validate is not installed (package desktop-file-utils)");
        QTemporaryDir dir;
        // With an empty HOME the entry goes under dir/autostart, as the trailing-slash row shows.
        const QString path = entryPath(dir.path(), QString());
        QString error;
        QVERIFY2(setEnabled(path, true, program, &error), qPrintable(error));
        QVERIFY(isEnabled(path));
        QProcess process;
        process.start(validate, {path});
        QVERIFY(process.waitForFinished(30000));
        const QByteArray output = process.readAllStandardOutput() + process.readAllStandardError();
        // Any printed message fails the row, even with exit code 0, so warnings count as well as
        // errors.
        QVERIFY2(process.exitCode() == 0 && output.trimmed().isEmpty(), output.constData());
        // The newlines on both sides make the whole Exec line match, not a prefix of a longer
        // value.
        QVERIFY(readAll(path).contains("\nExec=" + execLine(program).toUtf8() + "\n"));
        // Only the entry: no temporary file beside it.
        QCOMPARE(QDir(dir.path() + "/autostart").entryList(QDir::Files), QStringList{"r7config.desktop"});
    }

    void removingLeavesOtherEntries()
    {
        QTemporaryDir dir;
        const QString path = entryPath(dir.path(), QString());
        QString error;
        // Disabling when no entry exists is treated as success.
        QVERIFY(setEnabled(path, false, "r7config", &error)); // nothing there: fine
        QVERIFY(!isEnabled(path));
        QVERIFY(setEnabled(path, true, "r7config", &error));
        // This folder exists only because the enable call above created it.
        QFile other(dir.path() + "/autostart/other.desktop");
        QVERIFY(other.open(QIODevice::WriteOnly));
        other.write("[Desktop Entry]\nType=Application\nName=other\nExec=other\n");
        other.close();
        QVERIFY(setEnabled(path, false, "r7config", &error));
        QVERIFY(!isEnabled(path));
        QCOMPARE(QDir(dir.path() + "/autostart").entryList(QDir::Files), QStringList{"other.desktop"});
        // The neighbouring entry keeps its exact bytes after the r7config entry is removed.
        QCOMPARE(readAll(other.fileName()), QByteArray("[Desktop Entry]\nType=Application\nName=other\nExec=other\n"));
    }

    void unwritableFolderIsReported()
    {
        QTemporaryDir dir;
        QFile blocker(dir.path() + "/autostart");
        QVERIFY(blocker.open(QIODevice::WriteOnly)); // a file where the folder should be
        blocker.close();
        QString error;
        // A file in place of the autostart folder makes the write fail, and the error text is
        // filled in.
        QVERIFY(!setEnabled(entryPath(dir.path(), QString()), true, "r7config", &error));
        QVERIFY(!error.isEmpty());
        // An empty entry path, as entryPath returns when nothing is absolute, is refused with a
        // message naming XDG_CONFIG_HOME.
        QVERIFY(!setEnabled(QString(), true, "r7config", &error));
        QVERIFY(error.contains("XDG_CONFIG_HOME"));
    }
};

// The tests run with a core application only, with no GUI.
QTEST_GUILESS_MAIN(TestAutostart)
#include "tst_autostart.moc"
