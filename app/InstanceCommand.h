#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

// A command of the command line (r7config status, profile 2, ...) run by the
// program that already runs for this user and data folder, so that its
// window follows and the two never fight over the keyboard.

// What a command answers: what a script sees of it.
struct CommandReply
{
    int exitCode = 1;  // 0 done, 2 usage error, 3 no keyboard or no access, 1 anything else
    QByteArray out;    // for stdout
    QByteArray err;    // for stderr, plain words
};

// Runs `args` (the words after the program's name) in the running program
// and calls `done` once with the answer, possibly later (device exchanges
// take time) and from any thread; a second call is ignored. Until `done` is
// called, further commands are refused as busy. Set on SingleInstance by the
// program.
using CommandHandler =
    std::function<void(const QStringList &args, std::function<void(const CommandReply &)> done)>;

// Sends `args` to the program running for `dataFolder` (the working data
// folder, as SingleInstance takes it) and waits up to `timeoutMs` for its
// answer. std::nullopt when no program runs for it (the caller then runs
// the command itself); an answer with exit code 1 when one runs but does
// not answer in time.
std::optional<CommandReply> sendToRunningInstance(const QString &dataFolder, const QStringList &args,
                                                  int timeoutMs);
