#include "FuzzSupport.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>

#include <cstdlib>

namespace fuzz {

namespace {

// Made once and kept to the end of the process (the clean-up at exit
// needs it after other statics are gone).
const QString &privateFolder()
{
    static const QString *folder = [] {
        // Memory-backed when there is one: a file per input is written.
        const QByteArray base = QDir(QStringLiteral("/dev/shm")).exists() ? QByteArray("/dev/shm")
                                                                           : QDir::tempPath().toLocal8Bit();
        QByteArray pattern = base + "/r7fuzz-XXXXXX";
        const char *made = ::mkdtemp(pattern.data());
        if (!made)
            std::abort();
        auto *path = new QString(QString::fromLocal8Bit(made));
        std::atexit([] { QDir(privateFolder()).removeRecursively(); });
        return path;
    }();
    return *folder;
}

} // namespace

QString writeFile(const QByteArray &content)
{
    // One name for every input, so that the settings layer's per-process
    // cache keeps one entry rather than growing (which would also make the
    // fuzzer's leak check run after every input). That cache reads a file
    // again when its size or time stamp changed: each input gets a later
    // time stamp than the one before.
    static qint64 serial = 0;
    const QString path = privateFolder() + QStringLiteral("/input.ini");
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(content) != content.size())
        std::abort();
    if (!file.setFileTime(QDateTime::fromSecsSinceEpoch(1000000000 + ++serial), QFileDevice::FileModificationTime))
        std::abort();
    file.close();
    return path;
}

void removeFile(const QString &path)
{
    QFile::remove(path);
}

void makeApplication(int *argc, char ***argv)
{
    // Never deleted: libFuzzer ends the process with exit(), after which
    // tearing down the application would meet Qt's statics already gone.
    static QCoreApplication *app = nullptr;
    if (!app)
        app = new QCoreApplication(*argc, *argv);
}

} // namespace fuzz

#include <QSettings>
#include <QVariant>

namespace fuzz {

void readEverything(const QSettings &settings)
{
    for (const QString &key : settings.allKeys()) {
        const QVariant value = settings.value(key);
        (void)value.toString();
        (void)value.toInt();
        (void)value.toList();
    }
}

} // namespace fuzz
