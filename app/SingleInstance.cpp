#include "SingleInstance.h"

#include "InstanceMessage.h"

#include <QCryptographicHash>
#include <QDebug>
#include <QDir>
#include <QFileInfo>
#include <QLocalSocket>
#include <QWidget>

#include <unistd.h>


QString SingleInstance::basePathFor(const QString &dataFolder, const QString &runtimeDir)
{
    const QByteArray hash = QCryptographicHash::hash(QDir::cleanPath(dataFolder).toUtf8(), QCryptographicHash::Sha256)
                                .toHex()
                                .left(16);
    return QDir::cleanPath(runtimeDir) + QStringLiteral("/r7config-%1-%2").arg(uint(::getuid())).arg(QLatin1String(hash));
}

SingleInstance::SingleInstance(const QString &dataFolder, QObject *parent)
    : QObject(parent)
{
    QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    if (runtime.isEmpty() || !QFileInfo(runtime).isDir())
        runtime = QDir::tempPath();
    base = basePathFor(QFileInfo(dataFolder).absoluteFilePath(), runtime);
    server.setSocketOptions(QLocalServer::UserAccessOption);
    connect(&server, &QLocalServer::newConnection, this, [this] {
        while (QLocalSocket *s = server.nextPendingConnection()) {
            connect(s, &QLocalSocket::disconnected, s, &QObject::deleteLater);
            // Every line counts, however the bytes arrive; a peer that
            // sends no end of line within a request's length is cut off.
            connect(s, &QLocalSocket::readyRead, this, [this, s, pending = QByteArray()]() mutable {
                const instancemessage::Taken taken = instancemessage::take(pending, s->readAll());
                if (taken.raises > 0) {
                    qDebug() << "Another start: showing the window";
                    emit activationRequested();
                }
                if (taken.tooLong)
                    s->abort();
            });
        }
    });
}

SingleInstance::~SingleInstance()
{
    server.close();
}

bool SingleInstance::claim()
{
    lock = std::make_unique<QLockFile>(base + QStringLiteral(".lock"));
    lock->setStaleLockTime(0); // stale only when its process is gone
    if (lock->tryLock(0)) {
        // A socket left by a crashed instance would make listen() fail.
        QLocalServer::removeServer(base + QStringLiteral(".sock"));
        if (!server.listen(base + QStringLiteral(".sock")))
            qWarning() << "Single instance: cannot listen on" << server.fullServerName() << server.errorString();
        return true;
    }
    if (lock->error() != QLockFile::LockFailedError) {
        qWarning() << "Single instance: cannot create" << base + QStringLiteral(".lock") << "- running unguarded";
        lock.reset();
        return true;
    }
    lock.reset();

    // The running instance may still be starting: it listens right after
    // taking the lock, so a few tries suffice.
    QLocalSocket socket;
    for (int attempt = 0; attempt < 20; ++attempt) {
        socket.connectToServer(base + QStringLiteral(".sock"));
        if (socket.waitForConnected(250))
            break;
        socket.abort();
        ::usleep(100 * 1000);
    }
    if (socket.state() == QLocalSocket::ConnectedState) {
        socket.write(instancemessage::raiseLine);
        socket.waitForBytesWritten(1000);
        socket.disconnectFromServer();
    } else {
        qWarning() << "r7config already runs for this data folder but does not answer";
    }
    return false;
}

void raiseWindow(QWidget *window)
{
    if (!window)
        return;
    if (window->isMinimized() || !window->isVisible())
        window->showNormal();
    window->raise();
    window->activateWindow();
}

std::optional<CommandReply> sendToRunningInstance(const QString &, const QStringList &, int)
{
    return std::nullopt; // no command channel yet
}
