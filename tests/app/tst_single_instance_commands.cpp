// Commands sent to the running program over its socket: they run there one
// at a time and their answers come back whole; malformed ones run nothing;
// only this user's programs talk to each other, and a lock, socket or folder
// of another user is never trusted.
//
// The tests run as root and play the other user with "nobody": files
// chowned to it, and child processes that switch to it.
#include "app/SingleInstance.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLocalSocket>
#include <QLockFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

#include <future>
#include <thread>

#include <grp.h>
#include <pwd.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

Q_DECLARE_METATYPE(CommandReply)

namespace {

const QString dataFolder = QStringLiteral("/data/a");

uid_t nobodyUid()
{
    const passwd *pw = ::getpwnam("nobody");
    return pw ? pw->pw_uid : 65534;
}

gid_t nobodyGid()
{
    const passwd *pw = ::getpwnam("nobody");
    return pw ? pw->pw_gid : 65534;
}

#define NEEDS_ROOT()                                                                                         \
    do {                                                                                                   \
        if (::geteuid() != 0)                                                                              \
            QSKIP("needs root, to play another user");                                                     \
    } while (false)

bool chownToNobody(const QString &path)
{
    return ::lchown(QFile::encodeName(path).constData(), nobodyUid(), nobodyGid()) == 0;
}

// Sends a command from another thread while this one serves it.
std::optional<CommandReply> send(const QStringList &args, int timeoutMs = 20000)
{
    auto answer = std::async(std::launch::async, sendToRunningInstance, dataFolder, args, timeoutMs);
    while (answer.wait_for(std::chrono::milliseconds(0)) != std::future_status::ready)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    return answer.get();
}

// Runs `child` in a child process as user nobody; returns its pid.
template<typename F>
pid_t asNobody(F child)
{
    const pid_t pid = ::fork();
    if (pid == 0) {
        if (::setgroups(0, nullptr) != 0 || ::setresgid(nobodyGid(), nobodyGid(), nobodyGid()) != 0
            || ::setresuid(nobodyUid(), nobodyUid(), nobodyUid()) != 0)
            ::_exit(90);
        ::_exit(child());
    }
    return pid;
}

// The child's exit code, serving events meanwhile; -1 if it is still
// running after a generous while (then it is killed).
int waitForChild(pid_t pid)
{
    QElapsedTimer watchdog;
    watchdog.start();
    int status = 0;
    while (::waitpid(pid, &status, WNOHANG) == 0) {
        if (watchdog.elapsed() > 30000) {
            ::kill(pid, SIGKILL);
            ::waitpid(pid, &status, 0);
            return -1;
        }
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    }
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

sockaddr_un addressOf(const QByteArray &path)
{
    sockaddr_un address = {};
    address.sun_family = AF_UNIX;
    qstrncpy(address.sun_path, path.constData(), sizeof address.sun_path);
    return address;
}

} // namespace

class TestSingleInstanceCommands : public QObject
{
    Q_OBJECT
private slots:
    void init()
    {
        runtime = std::make_unique<QTemporaryDir>();
        QVERIFY(runtime->isValid());
        qputenv("XDG_RUNTIME_DIR", runtime->path().toLocal8Bit());
    }

    void cleanup()
    {
        runtime.reset();
        qunsetenv("TMPDIR");
    }

    void commandsRoundTrip_data()
    {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<CommandReply>("reply");
        QTest::addColumn<QString>("answered");

        QTest::newRow("no arguments, answered at once") << QStringList() << CommandReply{0, "usage\n", {}} << "now";
        QTest::newRow("a profile, answered later") << QStringList{"profile", "2"} << CommandReply{0, "P2\n", {}}
                                                   << "later";
        QTest::newRow("no keyboard, answered from a worker thread")
            << QStringList{"status"} << CommandReply{3, {}, "r7config: no keyboard\n"} << "thread";
        QTest::newRow("odd words and bytes")
            << QStringList{" a b\n", "", QStringLiteral("é\U0001F3B9"), "%41+"}
            << CommandReply{2, QByteArray("\x00\xffout\n", 6), "err 1\nerr 2\n"} << "later";
    }

    // Arguments in, the answer out, exit code kept, however the handler
    // answers.
    void commandsRoundTrip()
    {
        QFETCH(QStringList, args);
        QFETCH(CommandReply, reply);
        QFETCH(QString, answered);

        SingleInstance running(dataFolder);
        QVERIFY(running.claim());
        QList<QStringList> received;
        std::thread worker;
        running.setCommandHandler([&](const QStringList &got, std::function<void(const CommandReply &)> done) {
            received << got;
            if (answered == "now")
                done(reply);
            else if (answered == "later")
                QTimer::singleShot(10, &running, [done, reply] { done(reply); });
            else {
                if (worker.joinable())
                    worker.join();
                worker = std::thread([done, reply] { done(reply); });
            }
        });

        const std::optional<CommandReply> answer = send(args);
        if (worker.joinable())
            worker.join();
        QCOMPARE(received, QList<QStringList>{args});
        QVERIFY(answer);
        QCOMPARE(answer->exitCode, reply.exitCode);
        QCOMPARE(answer->out, reply.out);
        QCOMPARE(answer->err, reply.err);

        // The program takes the next command once the last one answered.
        QVERIFY(send({"again"}));
        if (worker.joinable())
            worker.join();
        QCOMPARE(received.size(), 2);
    }

    // A second command while one runs is refused with a plain message; the
    // first still gets its own answer, and then the next command runs.
    void secondCommandWhileOneRunsIsRefused()
    {
        SingleInstance running(dataFolder);
        QVERIFY(running.claim());
        QList<QStringList> received;
        std::function<void(const CommandReply &)> pending;
        running.setCommandHandler([&](const QStringList &args, std::function<void(const CommandReply &)> done) {
            received << args;
            pending = done;
        });

        auto first = std::async(std::launch::async, sendToRunningInstance, dataFolder, QStringList{"macro", "upload"}, 20000);
        QTRY_VERIFY(pending);

        const std::optional<CommandReply> second = send({"profile", "3"});
        QVERIFY(second);
        QCOMPARE(second->exitCode, 1);
        QVERIFY(second->out.isEmpty());
        QCOMPARE(second->err, QByteArray("r7config: another command is still running; try again when it has finished\n"));
        QCOMPARE(received, (QList<QStringList>{{"macro", "upload"}}));

        pending(CommandReply{0, "uploaded\n", {}});
        pending(CommandReply{1, "twice\n", {}}); // a second answer is dropped
        while (first.wait_for(std::chrono::milliseconds(0)) != std::future_status::ready)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        const std::optional<CommandReply> firstAnswer = first.get();
        QVERIFY(firstAnswer);
        QCOMPARE(firstAnswer->exitCode, 0);
        QCOMPARE(firstAnswer->out, QByteArray("uploaded\n"));

        pending = nullptr;
        auto third = std::async(std::launch::async, sendToRunningInstance, dataFolder, QStringList{"status"}, 20000);
        QTRY_VERIFY(pending);
        QCOMPARE(received.size(), 2);
        pending(CommandReply{0, {}, {}});
        while (third.wait_for(std::chrono::milliseconds(0)) != std::future_status::ready)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        QCOMPARE(third.get()->exitCode, 0);
    }

    void withoutHandlerCommandsFail()
    {
        SingleInstance running(dataFolder);
        QVERIFY(running.claim());
        const std::optional<CommandReply> answer = send({"status"});
        QVERIFY(answer);
        QCOMPARE(answer->exitCode, 1);
        QCOMPARE(answer->err, QByteArray("r7config: the running program cannot run commands\n"));
    }

    void malformedRequestsRunNothing_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<bool>("answered"); // an error answer before the cut
        QTest::newRow("bad escape") << QByteArray("run status %zz\nraise\n") << true;
        QTest::newRow("invalid UTF-8") << QByteArray("run %C3%28\nraise\n") << true;
        QTest::newRow("bad token") << QByteArray("raise a b\nrun status\n") << true;
        QTest::newRow("over-long line") << QByteArray(200 * 1024, 'r') << false;
    }

    // Refused whole: the handler never runs, no window is raised, nothing
    // after the refused line is read, and the sender is cut off.
    void malformedRequestsRunNothing()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(bool, answered);

        SingleInstance running(dataFolder);
        QVERIFY(running.claim());
        int runs = 0;
        running.setCommandHandler([&](const QStringList &, std::function<void(const CommandReply &)> done) {
            ++runs;
            done(CommandReply{0, {}, {}});
        });
        QSignalSpy raised(&running, &SingleInstance::activationRequested);
        QTest::ignoreMessage(QtWarningMsg, "r7config: refused a malformed request from another start");

        QLocalSocket peer;
        peer.connectToServer(running.basePath() + QStringLiteral(".sock"));
        QVERIFY(peer.waitForConnected(5000));
        for (qsizetype at = 0; at < bytes.size() && peer.state() == QLocalSocket::ConnectedState; at += 4096) {
            peer.write(bytes.mid(at, 4096));
            peer.flush();
            QCoreApplication::processEvents();
        }
        QTRY_COMPARE(peer.state(), QLocalSocket::UnconnectedState);
        if (answered)
            QCOMPARE(peer.readAll(), QByteArray("reply 1  r7config%3A%20the%20running%20program%20refused%20a%20malformed%20request%0A\n"));
        QCOMPARE(runs, 0);
        QCOMPARE(raised.count(), 0);
    }

    // Arguments that cannot travel are not cut to fit: nothing is sent.
    void tooLongCommandIsNotSent()
    {
        SingleInstance running(dataFolder);
        QVERIFY(running.claim());
        int runs = 0;
        running.setCommandHandler([&](const QStringList &, std::function<void(const CommandReply &)> done) {
            ++runs;
            done(CommandReply{0, {}, {}});
        });
        const std::optional<CommandReply> answer = send(QStringList(100, QStringLiteral("x")));
        QVERIFY(answer);
        QCOMPARE(answer->exitCode, 1);
        QVERIFY(answer->err.contains("too long"));
        QCOMPARE(runs, 0);
    }

    void nothingRunningAnswersAtOnce_data()
    {
        QTest::addColumn<QString>("left");
        QTest::newRow("nothing there") << "";
        QTest::newRow("lock and socket of a crashed program") << "crashed";
        QTest::newRow("a program for another data folder") << "other";
    }

    // std::nullopt, and at once, not after waiting out the timeout: the
    // command line then does the work itself.
    void nothingRunningAnswersAtOnce()
    {
        QFETCH(QString, left);
        std::unique_ptr<SingleInstance> other;
        if (left == "crashed") {
            SingleInstance probe(dataFolder);
            QFile lock(probe.basePath() + QStringLiteral(".lock"));
            QVERIFY(lock.open(QIODevice::WriteOnly));
            lock.write(QByteArray::number(0x3ffffffe) + "\nr7config\n" + QSysInfo::machineHostName().toUtf8() + "\n");
            lock.close();
            QFile socket(probe.basePath() + QStringLiteral(".sock"));
            QVERIFY(socket.open(QIODevice::WriteOnly));
        } else if (left == "other") {
            other = std::make_unique<SingleInstance>(QStringLiteral("/data/b"));
            QVERIFY(other->claim());
        }
        QElapsedTimer watchdog;
        watchdog.start();
        QVERIFY(!sendToRunningInstance(dataFolder, {"status"}, 10 * 60 * 1000));
        QVERIFY2(watchdog.elapsed() < 60 * 1000, "waited for a program that does not run");
    }

    // Without $XDG_RUNTIME_DIR the lock and socket go into a folder of this
    // user's in the temporary folder that no one else can enter; starts and
    // commands find each other there.
    void privateFolderWithoutRuntimeDir()
    {
        QTemporaryDir temp;
        QVERIFY(temp.isValid());
        qunsetenv("XDG_RUNTIME_DIR");
        qputenv("TMPDIR", temp.path().toLocal8Bit());
        const QString folder = temp.path() + QStringLiteral("/r7config-%1").arg(::geteuid());

        SingleInstance running(dataFolder);
        QVERIFY(running.problem().isEmpty());
        QCOMPARE(QFileInfo(running.basePath()).absolutePath(), folder);
        struct stat st = {};
        QCOMPARE(::lstat(QFile::encodeName(folder).constData(), &st), 0);
        QVERIFY(S_ISDIR(st.st_mode));
        QCOMPARE(st.st_mode & 07777, mode_t(0700));
        QCOMPARE(st.st_uid, ::geteuid());

        QVERIFY(running.claim());
        QSignalSpy raised(&running, &SingleInstance::activationRequested);
        SingleInstance second(dataFolder);
        QVERIFY(!second.claim());
        QTRY_COMPARE(raised.count(), 1);
        running.setCommandHandler([](const QStringList &args, std::function<void(const CommandReply &)> done) {
            done(CommandReply{0, args.join(' ').toUtf8(), {}});
        });
        const std::optional<CommandReply> answer = send({"profile", "1"});
        QVERIFY(answer);
        QCOMPARE(answer->out, QByteArray("profile 1"));

        // A runtime folder someone else may write to is not used either.
        QTemporaryDir shared;
        QVERIFY(::chmod(QFile::encodeName(shared.path()).constData(), 01777) == 0);
        qputenv("XDG_RUNTIME_DIR", shared.path().toLocal8Bit());
        SingleInstance third(dataFolder);
        QCOMPARE(third.basePath(), running.basePath());
    }

    void untrustedPrivateFolderIsNotUsed_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("reason");
        QTest::newRow("made by another user") << "foreign" << "it belongs to user " + QString::number(nobodyUid());
        QTest::newRow("open to others") << "open" << "its mode is 0755, not 0700";
        QTest::newRow("a link to a private folder") << "link" << "it is a link";
        QTest::newRow("a file") << "file" << "it is not a folder";
    }

    // The start says so plainly and runs without the guard; it makes and
    // trusts nothing in that folder, and a command finds no program there.
    void untrustedPrivateFolderIsNotUsed()
    {
        NEEDS_ROOT();
        QFETCH(QString, kind);
        QFETCH(QString, reason);
        QTemporaryDir temp;
        QVERIFY(temp.isValid());
        qunsetenv("XDG_RUNTIME_DIR");
        qputenv("TMPDIR", temp.path().toLocal8Bit());
        const QString folder = temp.path() + QStringLiteral("/r7config-%1").arg(::geteuid());
        const QByteArray path = QFile::encodeName(folder);
        if (kind == "foreign") {
            QCOMPARE(::mkdir(path.constData(), 0700), 0);
            QVERIFY(chownToNobody(folder));
        } else if (kind == "open") {
            QCOMPARE(::mkdir(path.constData(), 0700), 0);
            QCOMPARE(::chmod(path.constData(), 0755), 0);
        } else if (kind == "link") {
            QCOMPARE(::mkdir(QFile::encodeName(temp.path() + "/elsewhere").constData(), 0700), 0);
            QCOMPARE(::symlink("elsewhere", path.constData()), 0);
        } else {
            QFile file(folder);
            QVERIFY(file.open(QIODevice::WriteOnly));
        }

        SingleInstance start(dataFolder);
        QVERIFY(start.basePath().isEmpty());
        const QString problem = folder + " is not a private folder of this user (" + reason + ")";
        QCOMPARE(start.problem(), problem);
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("^r7config: " + QRegularExpression::escape(problem)
                                                              + "; not using it, so this start cannot tell"));
        QVERIFY(start.claim());
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QRegularExpression::escape(problem)));
        QVERIFY(!sendToRunningInstance(dataFolder, {"status"}, 1000));
        if (kind != "file") {
            QCOMPARE(QDir(folder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System),
                     QStringList());
        }
    }

    // A lock another user owns is not honoured: a command does not take it
    // for a running program, and a start takes over.
    void foreignLockIsNotTrusted()
    {
        NEEDS_ROOT();
        SingleInstance start(dataFolder);
        const QString lockPath = start.basePath() + QStringLiteral(".lock");
        // A live process holds it (this one)...
        QFile foreign(lockPath);
        QVERIFY(foreign.open(QIODevice::WriteOnly));
        foreign.write(QByteArray::number(QCoreApplication::applicationPid()) + '\n'
                      + QCoreApplication::applicationName().toUtf8() + '\n' + QSysInfo::machineHostName().toUtf8() + '\n');
        foreign.close();
        QVERIFY(QLockFile(lockPath).tryLock(0) == false);
        QVERIFY(chownToNobody(lockPath)); // ...but the file is not ours

        QVERIFY(!sendToRunningInstance(dataFolder, {"status"}, 1000));
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("^r7config: not trusting .*\\.lock \\(owner: user "
                                                              + QString::number(nobodyUid()) + "\\); removing it$"));
        QVERIFY(start.claim());
        struct stat st = {};
        QCOMPARE(::lstat(QFile::encodeName(lockPath).constData(), &st), 0);
        QCOMPARE(st.st_uid, ::geteuid());
    }

    // A socket file of another user's, or a listener that runs as another
    // user, gets no command and no raise.
    void foreignSocketIsNotTalkedTo_data()
    {
        QTest::addColumn<bool>("foreignListener");
        QTest::newRow("socket file of another user") << false;
        QTest::newRow("listener of another user") << true;
    }

    void foreignSocketIsNotTalkedTo()
    {
        NEEDS_ROOT();
        QFETCH(bool, foreignListener);
        SingleInstance running(dataFolder);
        QVERIFY(running.claim());
        int runs = 0;
        running.setCommandHandler([&](const QStringList &, std::function<void(const CommandReply &)> done) {
            ++runs;
            done(CommandReply{0, {}, {}});
        });
        QSignalSpy raised(&running, &SingleInstance::activationRequested);
        const QString socketPath = running.basePath() + QStringLiteral(".sock");

        pid_t listener = 0;
        int channel[2] = {-1, -1};
        if (!foreignListener) {
            QVERIFY(chownToNobody(socketPath));
        } else {
            // Another user's program listens at a place of its own; its
            // socket is then put where ours was, and made to look ours.
            QTemporaryDir theirs;
            QCOMPARE(::chmod(QFile::encodeName(theirs.path()).constData(), 0777), 0);
            const QByteArray theirPath = QFile::encodeName(theirs.path() + "/s");
            QCOMPARE(::pipe(channel), 0);
            listener = asNobody([&] {
                ::close(channel[0]);
                const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
                const sockaddr_un address = addressOf(theirPath);
                if (fd < 0 || ::bind(fd, reinterpret_cast<const sockaddr *>(&address), sizeof address) != 0
                    || ::listen(fd, 4) != 0)
                    return 91;
                char ready = 'r';
                (void)!::write(channel[1], &ready, 1);
                // A command, then a start: 0 when both went away without a word.
                for (int i = 0; i < 2; ++i) {
                    const int peer = ::accept(fd, nullptr, nullptr);
                    char byte;
                    if (peer < 0 || ::read(peer, &byte, 1) != 0)
                        return 92;
                    ::close(peer);
                }
                return 0;
            });
            ::close(channel[1]);
            char ready = 0;
            QCOMPARE(::read(channel[0], &ready, 1), ssize_t(1));
            ::close(channel[0]);
            QCOMPARE(::rename(theirPath.constData(), QFile::encodeName(socketPath).constData()), 0);
            QCOMPARE(::lchown(QFile::encodeName(socketPath).constData(), ::geteuid(), ::getegid()), 0);
        }

        const std::optional<CommandReply> answer = send({"status"});
        QVERIFY(answer);
        QCOMPARE(answer->exitCode, 1);
        QVERIFY2(answer->err.contains("not talking to it"), answer->err.constData());
        QVERIFY2(answer->err.contains(foreignListener ? "runs as user " : "is not a socket of this user's"),
                 answer->err.constData());

        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("not talking to it$"));
        SingleInstance second(dataFolder);
        QVERIFY(!second.claim());
        if (foreignListener)
            QCOMPARE(waitForChild(listener), 0);
        QCoreApplication::processEvents();
        QCOMPARE(runs, 0);
        QCOMPARE(raised.count(), 0);
    }

    // A program of another user that reaches the socket (here: its folder
    // and file opened to everyone) is cut off before anything it says counts.
    void foreignPeerIsCutOff()
    {
        NEEDS_ROOT();
        SingleInstance running(dataFolder);
        QVERIFY(running.claim());
        int runs = 0;
        running.setCommandHandler([&](const QStringList &, std::function<void(const CommandReply &)> done) {
            ++runs;
            done(CommandReply{0, "ran\n", {}});
        });
        QSignalSpy raised(&running, &SingleInstance::activationRequested);
        const QByteArray socketPath = QFile::encodeName(running.basePath() + QStringLiteral(".sock"));
        QCOMPARE(::chmod(QFile::encodeName(runtime->path()).constData(), 0711), 0);
        QCOMPARE(::chmod(socketPath.constData(), 0777), 0);

        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("^r7config: refused a connection from user "
                                                              + QString::number(nobodyUid())));
        const pid_t peer = asNobody([&] {
            const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
            const sockaddr_un address = addressOf(socketPath);
            if (fd < 0 || ::connect(fd, reinterpret_cast<const sockaddr *>(&address), sizeof address) != 0)
                return 93;
            const char request[] = "raise\nrun status\n";
            (void)!::write(fd, request, sizeof request - 1);
            char byte;
            const ssize_t got = ::read(fd, &byte, 1);
            return got <= 0 ? 0 : 94; // 94: it got an answer
        });
        QCOMPARE(waitForChild(peer), 0);
        QCoreApplication::processEvents();
        QCOMPARE(runs, 0);
        QCOMPARE(raised.count(), 0);

        // This user still gets through.
        QCOMPARE(send({"status"})->out, QByteArray("ran\n"));
    }

private:
    std::unique_ptr<QTemporaryDir> runtime;
};

QTEST_MAIN(TestSingleInstanceCommands)
#include "tst_single_instance_commands.moc"
