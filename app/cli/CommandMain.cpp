/*
 * Runs one subcommand from the command line: help and a wrong command line are answered at once,
 * anything else first goes to a program already running for the same data folder. Only when none
 * answers does this process take the instance lock, enter the data folder and run the command
 * itself on an OfflineTarget. Every path ends in finish, which prints the reply and returns its
 * exit code.
 */
#include "CommandMain.h"

#include "app/InstanceCommand.h"
#include "app/SingleInstance.h"
#include "app/Startup.h"
#include "app/cli/CliCommand.h"
#include "app/cli/CommandRunner.h"
#include "app/cli/OfflineTarget.h"

#include <QCoreApplication>
#include <QDir>
#include <QLockFile>

#include <cstdio>

namespace {

int finish(const CommandReply &reply)
{
    // Standard output is flushed before the message goes to stderr, so both keep this order when
    // they share one terminal or file.
    std::fwrite(reply.out.constData(), 1, size_t(reply.out.size()), stdout);
    std::fflush(stdout);
    std::fwrite(reply.err.constData(), 1, size_t(reply.err.size()), stderr);
    return reply.exitCode;
}

CommandReply failure(int code, const QString &text)
{
    CommandReply r;
    r.exitCode = code;
    r.err = "r7config: " + text.toUtf8() + '\n';
    return r;
}

} // namespace

QString versionText(bool demo)
{
    if (demo)
        return QStringLiteral("r7config-demo " R7_VERSION
                              " (demo build: talks to a virtual R7 keyboard, never to a real one)\n");
    return QStringLiteral("r7config " R7_VERSION "\n");
}

int runCommandLine(int argc, char **argv, const QStringList &words, void (*installBackend)())
{
    // Parsing comes before any application object, so usage errors and help touch no data folder.
    cli::Parsed parsed = cli::parse(words);
    if (!parsed.ok)
        return finish(failure(cli::ExitUsage, parsed.error + QStringLiteral(" (see r7config --help)")));
    if (parsed.command.verb == cli::Command::Help) {
        CommandReply help;
        help.exitCode = cli::ExitDone;
        help.out = cli::helpText(QStringLiteral("r7config")).toUtf8();
        return finish(help);
    }

    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("r7config"));
    QCoreApplication::setApplicationVersion(QStringLiteral(R7_VERSION));

    // A file name means the file where the command is typed, wherever the
    // command then runs.
    QStringList sent = words;
    if (!parsed.command.file.isEmpty()) {
        // The last word equal to the file name becomes its absolute form, so a running program
        // with another working directory still finds the file where the command was typed.
        const int at = int(sent.lastIndexOf(parsed.command.file));
        parsed.command.file = QDir::cleanPath(QDir::current().absoluteFilePath(parsed.command.file));
        if (at >= 0)
            sent[at] = parsed.command.file;
    }

    const datafolder::Choice data = chooseDataFolder();
    if (!data.error.isEmpty())
        return finish(failure(cli::ExitFailed, data.error));

    if (const std::optional<CommandReply> reply = sendToRunningInstance(data.workFolder, sent, 60000))
        return finish(*reply);

    // No program runs: this process is the one that uses the keyboard and
    // the files until the command is done. Another command (or a program
    // starting) meanwhile holds the lock.
    QLockFile lock(SingleInstance(data.workFolder).basePath() + QStringLiteral(".lock"));
    // A stale-lock time of 0 keeps an old lock from being taken over as stale, and tryLock(0) does
    // not wait; only a lock held elsewhere refuses the command, other lock errors let it go on.
    lock.setStaleLockTime(0);
    if (!lock.tryLock(0) && lock.error() == QLockFile::LockFailedError)
        return finish(failure(cli::ExitFailed, QStringLiteral("another r7config command is still running, or the "
                                                              "program is starting; try again in a moment")));
    if (!enterDataFolder(data))
        return cli::ExitFailed;
    // The backend goes in before OfflineTarget is built, since its constructor scans for devices.
    if (installBackend)
        installBackend();
    OfflineTarget target(QDir::currentPath());
    return finish(cli::run(parsed.command, target));
}
