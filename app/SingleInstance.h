#pragma once

#include "InstanceCommand.h"

#include <QLocalServer>
#include <QLockFile>
#include <QObject>

#include <memory>

class QWidget;

// One running program per user and data folder: a second start asks the
// first to show its window and ends. Two programs on the same files would
// overwrite each other's configuration and fight over the keyboard.
//
// The running program holds a lock file and listens on a local socket, both
// in $XDG_RUNTIME_DIR (or the temporary folder) under a name made of the
// user id and a hash of the data folder's path; a lock left by a crashed
// program is taken over, since its process no longer exists.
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

    // Path of the lock file and of the socket, without suffix (for tests).
    QString basePath() const { return base; }

    // The name for a data folder: <runtime dir>/r7config-<uid>-<hash>.
    static QString basePathFor(const QString &dataFolder, const QString &runtimeDir);

    // Who runs the commands another start sends (see InstanceCommand.h).
    void setCommandHandler(CommandHandler handler) { commandHandler = std::move(handler); }

signals:
    // Another start asked for the window.
    void activationRequested();

private:
    QString base;
    std::unique_ptr<QLockFile> lock;
    QLocalServer server;
    CommandHandler commandHandler;
};

// Brings a window to the front: restores it when minimised or hidden, raises
// and activates it.
void raiseWindow(QWidget *window);
