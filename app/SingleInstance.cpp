#include "SingleInstance.h"

#include "InstanceMessage.h"

#include <QCryptographicHash>
#include <QDeadlineTimer>
#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocalSocket>
#include <QPointer>
#include <QThread>
#include <QWidget>

#include <atomic>
#include <cerrno>
#include <climits>
#include <csignal>
#include <memory>

#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <unistd.h>

namespace {

const QString lockSuffix = QStringLiteral(".lock");
const QString socketSuffix = QStringLiteral(".sock");

// The user at the other end of a connected local socket.
std::optional<uid_t> peerUid(qintptr descriptor)
{
    struct ucred cred = {};
    socklen_t length = sizeof cred;
    if (descriptor < 0 || ::getsockopt(int(descriptor), SOL_SOCKET, SO_PEERCRED, &cred, &length) != 0)
        return std::nullopt;
    return cred.uid;
}

bool lstatPath(const QString &path, struct stat *st)
{
    return ::lstat(QFile::encodeName(path).constData(), st) == 0;
}

// A lock or socket file at `path` that this program must not use: another
// user's, or not of the kind it should be. It is removed (the folder is
// ours); false when that fails.
bool removeUntrusted(const QString &path, mode_t kind)
{
    struct stat st;
    if (!lstatPath(path, &st) || (st.st_uid == ::geteuid() && (st.st_mode & S_IFMT) == kind))
        return true;
    qWarning().noquote() << QStringLiteral("r7config: not trusting %1 (owner: user %2); removing it")
                                .arg(path)
                                .arg(uint(st.st_uid));
    if (::unlink(QFile::encodeName(path).constData()) != 0 && errno != ENOENT) {
        qWarning().noquote() << QStringLiteral("r7config: cannot remove %1: %2").arg(path, qt_error_string(errno));
        return false;
    }
    return true;
}

// Whether the lock at `lockPath` is this user's and held by a live process
// of this user's. Read-only: a start that takes the lock at this moment is
// not disturbed.
bool lockHeld(const QString &lockPath)
{
    struct stat st;
    if (!lstatPath(lockPath, &st) || !S_ISREG(st.st_mode) || st.st_uid != ::geteuid())
        return false;
    qint64 pid = 0;
    QString host, app;
    if (!QLockFile(lockPath).getLockInfo(&pid, &host, &app) || pid <= 0 || pid > INT_MAX)
        return false;
    // A process of another user (EPERM) is no instance of ours.
    return ::kill(pid_t(pid), 0) == 0;
}

enum class Reach {
    Connected, // to a live instance of this user's
    NotRunning, // no instance holds the lock
    NotYet,    // the lock is held but the socket does not answer (yet)
    Untrusted, // the socket or its listener is not this user's
};

// One attempt to reach the instance at `base`.
Reach tryConnect(QLocalSocket &socket, const QString &base, QString *why)
{
    if (!lockHeld(base + lockSuffix))
        return Reach::NotRunning;
    const QString socketPath = base + socketSuffix;
    struct stat st;
    if (!lstatPath(socketPath, &st))
        return Reach::NotYet;
    if (!S_ISSOCK(st.st_mode) || st.st_uid != ::geteuid()) {
        *why = QStringLiteral("%1 is not a socket of this user's (owner: user %2)").arg(socketPath).arg(uint(st.st_uid));
        return Reach::Untrusted;
    }
    socket.abort();
    socket.connectToServer(socketPath);
    if (socket.state() != QLocalSocket::ConnectedState && !socket.waitForConnected(100)) {
        socket.abort();
        return Reach::NotYet;
    }
    const std::optional<uid_t> peer = peerUid(socket.socketDescriptor());
    if (!peer || *peer != ::geteuid()) {
        *why = QStringLiteral("the program listening on %1 runs as user %2").arg(socketPath).arg(peer ? qlonglong(*peer) : -1);
        socket.abort();
        return Reach::Untrusted;
    }
    return Reach::Connected;
}

CommandReply failure(const QString &message)
{
    CommandReply reply;
    reply.exitCode = 1;
    reply.err = QStringLiteral("r7config: %1\n").arg(message).toUtf8();
    return reply;
}

} // namespace

QString SingleInstance::basePathFor(const QString &dataFolder, const QString &runtimeDir)
{
    const QByteArray hash = QCryptographicHash::hash(QDir::cleanPath(dataFolder).toUtf8(), QCryptographicHash::Sha256)
                                .toHex()
                                .left(16);
    return QDir::cleanPath(runtimeDir) + QStringLiteral("/r7config-%1-%2").arg(uint(::getuid())).arg(QLatin1String(hash));
}

QString SingleInstance::runtimeFolder(bool create, QString *problem)
{
    problem->clear();
    const QByteArray runtime = qgetenv("XDG_RUNTIME_DIR");
    struct stat st;
    if (!runtime.isEmpty() && ::stat(runtime.constData(), &st) == 0 && S_ISDIR(st.st_mode) && st.st_uid == ::geteuid()
        && !(st.st_mode & (S_IWGRP | S_IWOTH)))
        return QFile::decodeName(runtime);

    // The temporary folder is shared: another user could make our names
    // there first. So they live in a folder only we can enter, which is
    // checked each time, as someone may have made it before us.
    const QString folder = QDir::cleanPath(QDir::tempPath()) + QStringLiteral("/r7config-%1").arg(uint(::geteuid()));
    const QByteArray path = QFile::encodeName(folder);
    if (create) {
        if (::mkdir(path.constData(), 0700) == 0) {
            ::chmod(path.constData(), 0700); // whatever the umask
        } else if (errno != EEXIST) {
            *problem = QStringLiteral("cannot make the folder %1: %2").arg(folder, qt_error_string(errno));
            return QString();
        }
    }
    if (::lstat(path.constData(), &st) != 0) {
        if (create)
            *problem = QStringLiteral("cannot read the folder %1: %2").arg(folder, qt_error_string(errno));
        return QString(); // not made: then nothing runs there either
    }
    QString reason;
    if (S_ISLNK(st.st_mode))
        reason = QStringLiteral("it is a link");
    else if (!S_ISDIR(st.st_mode))
        reason = QStringLiteral("it is not a folder");
    else if (st.st_uid != ::geteuid())
        reason = QStringLiteral("it belongs to user %1").arg(uint(st.st_uid));
    else if ((st.st_mode & 07777) != 0700)
        reason = QStringLiteral("its mode is %1, not 0700").arg(uint(st.st_mode & 07777), 4, 8, QLatin1Char('0'));
    if (!reason.isEmpty()) {
        *problem = QStringLiteral("%1 is not a private folder of this user (%2)").arg(folder, reason);
        return QString();
    }
    return folder;
}

SingleInstance::SingleInstance(const QString &dataFolder, QObject *parent)
    : QObject(parent)
{
    const QString runtime = runtimeFolder(true, &trouble);
    if (!runtime.isEmpty())
        base = basePathFor(QFileInfo(dataFolder).absoluteFilePath(), runtime);
    server.setSocketOptions(QLocalServer::UserAccessOption);
    connect(&server, &QLocalServer::newConnection, this, [this] {
        while (QLocalSocket *s = server.nextPendingConnection())
            serve(s);
    });
}

SingleInstance::~SingleInstance()
{
    server.close();
}

void SingleInstance::serve(QLocalSocket *socket)
{
    const std::optional<uid_t> peer = peerUid(socket->socketDescriptor());
    if (!peer || *peer != ::geteuid()) {
        qWarning().noquote() << QStringLiteral("r7config: refused a connection from user %1 to %2")
                                    .arg(peer ? qlonglong(*peer) : -1)
                                    .arg(server.fullServerName());
        socket->abort();
        socket->deleteLater();
        return;
    }
    connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
    // Every line counts, however the bytes arrive; a request that breaks the
    // rules is refused whole, and its sender cut off.
    connect(socket, &QLocalSocket::readyRead, this, [this, socket = QPointer<QLocalSocket>(socket), pending = QByteArray()]() mutable {
        if (!socket)
            return;
        const instancemessage::Taken taken = instancemessage::take(pending, socket->readAll());
        for (const instancemessage::Request &request : taken.requests) {
            if (request.kind == instancemessage::Request::Kind::Raise)
                raise(request.token);
            else
                run(socket, request.args);
            if (!socket)
                return; // closed while a handler ran
        }
        if (taken.refused) {
            qWarning("r7config: refused a malformed request from another start");
            socket->write(instancemessage::replyLine(failure(QStringLiteral("the running program refused a malformed request"))));
            socket->flush();
            socket->abort();
        }
    });
}

void SingleInstance::raise(const QByteArray &token)
{
    qDebug() << "Another start: showing the window";
    if (token.isEmpty()) {
        emit activationRequested();
        return;
    }
    // Qt's Wayland plugin activates a window with the token it finds here and
    // then removes it; the compositor lets a window come forward only with a
    // token of the start the user just made. A token left unused is removed
    // too: it was for this activation, not for the programs this one starts.
    const bool had = qEnvironmentVariableIsSet("XDG_ACTIVATION_TOKEN");
    const QByteArray before = qgetenv("XDG_ACTIVATION_TOKEN");
    qputenv("XDG_ACTIVATION_TOKEN", token);
    emit activationRequested();
    if (qgetenv("XDG_ACTIVATION_TOKEN") == token) {
        if (had)
            qputenv("XDG_ACTIVATION_TOKEN", before);
        else
            qunsetenv("XDG_ACTIVATION_TOKEN");
    }
}

void SingleInstance::run(QLocalSocket *socket, const QStringList &args)
{
    auto answer = [to = QPointer<QLocalSocket>(socket)](const CommandReply &reply) {
        if (!to)
            return; // the sender gave up waiting
        to->write(instancemessage::replyLine(reply));
        to->flush();
    };
    if (!commandHandler) {
        answer(failure(QStringLiteral("the running program cannot run commands")));
        return;
    }
    if (commandRunning) {
        answer(failure(QStringLiteral("another command is still running; try again when it has finished")));
        return;
    }
    commandRunning = true;
    auto answered = std::make_shared<std::atomic_bool>(false);
    commandHandler(args, [self = QPointer<SingleInstance>(this), answered, answer](const CommandReply &reply) {
        if (answered->exchange(true) || !self)
            return; // one answer per command
        // Called from whatever thread finished the work: answer on ours.
        QMetaObject::invokeMethod(
            self.data(),
            [self, answer, reply] {
                if (self)
                    self->commandRunning = false;
                answer(reply);
            },
            Qt::AutoConnection);
    });
}

bool SingleInstance::claim()
{
    if (base.isEmpty()) {
        qWarning().noquote() << QStringLiteral("r7config: %1; not using it, so this start cannot tell whether r7config "
                                               "already runs. Remove or mend that folder.")
                                    .arg(trouble);
        return true;
    }
    const QString lockPath = base + lockSuffix;
    if (!removeUntrusted(lockPath, S_IFREG)) {
        qWarning("r7config: running unguarded");
        return true;
    }
    lock = std::make_unique<QLockFile>(lockPath);
    lock->setStaleLockTime(0); // stale only when its process is gone
    auto listen = [this] {
        // A socket left by a crashed instance (or anyone's) would make
        // listen() fail.
        QLocalServer::removeServer(base + socketSuffix);
        if (!server.listen(base + socketSuffix))
            qWarning() << "Single instance: cannot listen on" << server.fullServerName() << server.errorString();
    };
    if (lock->tryLock(0)) {
        listen();
        return true;
    }
    if (lock->error() != QLockFile::LockFailedError) {
        qWarning() << "Single instance: cannot create" << lockPath << "- running unguarded";
        lock.reset();
        return true;
    }

    // The running instance may still be starting (it listens right after
    // taking the lock) or just ending (then the lock comes free).
    QLocalSocket socket;
    QString why;
    const QDeadlineTimer deadline(5000);
    Reach reach = Reach::NotYet;
    while (!deadline.hasExpired()) {
        reach = tryConnect(socket, base, &why);
        if (reach == Reach::Connected || reach == Reach::Untrusted)
            break;
        if (lock->tryLock(0)) {
            listen();
            return true;
        }
        QThread::msleep(50);
    }
    lock.reset();
    if (reach == Reach::Connected) {
        socket.write(instancemessage::raiseRequest(qgetenv("XDG_ACTIVATION_TOKEN")));
        socket.waitForBytesWritten(1000);
        socket.disconnectFromServer();
    } else if (reach == Reach::Untrusted) {
        qWarning().noquote() << QStringLiteral("r7config already runs for this data folder, but %1: not talking to it").arg(why);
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

std::optional<CommandReply> sendToRunningInstance(const QString &dataFolder, const QStringList &args, int timeoutMs)
{
    QString problem;
    const QString runtime = SingleInstance::runtimeFolder(false, &problem);
    if (runtime.isEmpty()) {
        if (!problem.isEmpty())
            qWarning().noquote() << QStringLiteral("r7config: %1; not looking there for a running r7config").arg(problem);
        return std::nullopt;
    }
    const QString base = SingleInstance::basePathFor(QFileInfo(dataFolder).absoluteFilePath(), runtime);
    const QDeadlineTimer deadline(qMax(0, timeoutMs));

    // Nothing runs: answered from the lock file alone, at once. A program
    // that holds the lock listens a moment later and is waited for that
    // long; a lock held longer without a listener is another command
    // running by itself (it holds the lock while it uses the keyboard).
    const QDeadlineTimer listenDeadline(qMin(qMax(0, timeoutMs), 2000));
    QLocalSocket socket;
    QString why;
    Reach reach;
    while ((reach = tryConnect(socket, base, &why)) == Reach::NotYet && !listenDeadline.hasExpired())
        QThread::msleep(10);
    switch (reach) {
    case Reach::NotRunning:
        return std::nullopt;
    case Reach::Untrusted:
        return failure(QStringLiteral("an r7config runs for this data folder, but %1: not talking to it").arg(why));
    case Reach::NotYet:
        return failure(QStringLiteral("another r7config command is still running, or the program is starting "
                                      "or does not answer; try again in a moment"));
    case Reach::Connected:
        break;
    }

    const std::optional<QByteArray> request = instancemessage::runRequest(args);
    if (!request)
        return failure(QStringLiteral("the command cannot be passed to the running program: too long, or not valid text"));
    socket.write(*request);
    socket.flush();
    QByteArray pending;
    while (true) {
        const instancemessage::ReplyTaken taken = instancemessage::takeReply(pending, socket.readAll());
        if (taken.reply)
            return *taken.reply;
        if (taken.refused)
            return failure(QStringLiteral("the running program gave an answer that makes no sense"));
        if (socket.state() != QLocalSocket::ConnectedState && socket.bytesAvailable() == 0)
            return failure(QStringLiteral("the running program ended the connection without an answer"));
        if (deadline.hasExpired())
            return failure(QStringLiteral("the running program did not answer within %1 ms").arg(timeoutMs));
        socket.waitForReadyRead(int(qMin<qint64>(deadline.remainingTime(), 1000)));
    }
}
