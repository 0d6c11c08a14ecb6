#pragma once

#include "InstanceCommand.h"

#include <QLocalServer>
#include <QLockFile>
#include <QObject>

#include <memory>

class QLocalSocket;
class QWidget;

// One running program per user and data folder: a second start asks the
// first to show its window and ends. Two programs on the same files would
// overwrite each other's configuration and fight over the keyboard.
//
// The running program holds a lock file and listens on a local socket, both
// in $XDG_RUNTIME_DIR (or, without one, a private folder of this user's in
// the temporary folder) under a name made of the user id and a hash of the
// data folder's path; a lock left by a crashed program is taken over, since
// its process no longer exists. Only this user reaches the socket: a peer
// of another user is cut off, and a lock or socket another user owns is
// never trusted. The socket also carries commands (InstanceMessage.h): a
// later start runs them here, one at a time, and prints the answer.
class SingleInstance : public QObject
{
    Q_OBJECT
public:
    explicit SingleInstance(const QString &dataFolder, QObject *parent = nullptr);
    ~SingleInstance() override;

    // True when this process is now the one instance (or when no lock could
    // be made at all: then the program runs unguarded rather than not at
    // all). False when another instance holds the lock; it has then been
    // asked to show its window.
    bool claim();

    // Path of the lock file and of the socket, without suffix; empty when
    // there is no folder to trust for them (see problem()).
    QString basePath() const { return base; }

    // Why this start runs without the guard, in plain words; empty when the
    // folder for the lock and the socket is fine.
    QString problem() const { return trouble; }

    // The name for a data folder: <runtime dir>/r7config-<uid>-<hash>.
    static QString basePathFor(const QString &dataFolder, const QString &runtimeDir);

    // The folder for the lock and the socket: $XDG_RUNTIME_DIR when it is a
    // folder of this user's that no one else may write to; else
    // <temp>/r7config-<uid>, which must be a folder (not a link) of this
    // user's with mode 0700, and is made so when missing if `create`. Empty,
    // with the reason in `problem`, when that folder is missing or cannot be
    // trusted.
    static QString runtimeFolder(bool create, QString *problem);

    // Who runs the commands another start sends (see InstanceCommand.h).
    void setCommandHandler(CommandHandler handler) { commandHandler = std::move(handler); }

signals:
    // Another start asked for the window. When it passed an activation token
    // (Wayland), $XDG_ACTIVATION_TOKEN holds it while this signal is handled,
    // where Qt's Wayland plugin takes it up on the window's activation.
    void activationRequested();

private:
    void serve(QLocalSocket *socket);
    void raise(const QByteArray &token);
    void run(QLocalSocket *socket, const QStringList &args);

    QString base;
    QString trouble;
    std::unique_ptr<QLockFile> lock;
    QLocalServer server;
    CommandHandler commandHandler;
    bool commandRunning = false;
};

// Brings a window to the front: restores it when minimised or hidden, raises
// and activates it.
void raiseWindow(QWidget *window);
