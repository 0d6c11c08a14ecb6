#pragma once

// A headless sway session (wlroots, no screen, no input devices) for the
// tests of the program on a native Wayland desktop.
//
//   swaytest::Sway sway;            // starts it; sway.failure says why not
//   sway.enterAsClient();           // this process: Wayland only, before QGuiApplication
//   QProcess app; app.setProcessEnvironment(sway.clientEnvironment());
//   sway.startPointer(bin + "/r7vpointer");   // the seat gets a pointer
//   sway.cursorSet(x, y); sway.press(); sway.move(dx, dy); sway.release();
//   sway.rectOf("io.github.r7config");   // where sway put a window
//
// sway refuses to run as root: run as root (CI), it runs as the user nobody
// in a runtime folder of its own, and the clients reach it by the absolute
// path of its socket, keeping their own private XDG_RUNTIME_DIR. Xwayland is
// off unless asked for (Sway(true)); xDisplay() then says where it is.
//
// Usable before any Qt application object exists (plain POSIX below; Qt Core
// only for JSON and paths), so a test's main() can start sway first and then
// make a QGuiApplication on the wayland platform.

#include <QByteArray>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcessEnvironment>
#include <QRect>
#include <QStringList>
#include <QTemporaryDir>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <functional>
#include <grp.h>
#include <optional>
#include <pwd.h>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace swaytest {

// Runs `argv` with `env` (a list of NAME=value), stdout to `out` (or
// /dev/null), stderr to `err`, optionally as `uid`/`gid`; returns its pid.
inline pid_t spawn(const std::vector<std::string> &argv, const std::vector<std::string> &env,
                   const QString &outFile, const QString &errFile, int stdinFd = -1, uid_t uid = uid_t(-1),
                   gid_t gid = gid_t(-1))
{
    std::vector<char *> args, envp;
    for (const std::string &a : argv)
        args.push_back(const_cast<char *>(a.c_str()));
    args.push_back(nullptr);
    for (const std::string &e : env)
        envp.push_back(const_cast<char *>(e.c_str()));
    envp.push_back(nullptr);
    const QByteArray out = outFile.isEmpty() ? QByteArray("/dev/null") : QFile::encodeName(outFile);
    const QByteArray err = errFile.isEmpty() ? QByteArray("/dev/null") : QFile::encodeName(errFile);
    const pid_t pid = fork();
    if (pid != 0)
        return pid;
    setpgid(0, 0);
    const int o = open(out.constData(), O_WRONLY | O_CREAT | O_APPEND, 0644);
    const int e = open(err.constData(), O_WRONLY | O_CREAT | O_APPEND, 0644);
    const int i = stdinFd >= 0 ? stdinFd : open("/dev/null", O_RDONLY);
    dup2(i, 0);
    dup2(o, 1);
    dup2(e, 2);
    if (uid != uid_t(-1)) {
        if (setgroups(0, nullptr) != 0 || setgid(gid) != 0 || setuid(uid) != 0)
            _exit(126);
    }
    execve(args[0], args.data(), envp.data());
    _exit(127);
}

inline std::string which(const char *program)
{
    for (const QString &dir : QString::fromLocal8Bit(qgetenv("PATH")).split(QLatin1Char(':'))) {
        const QString candidate = dir + QLatin1Char('/') + QLatin1String(program);
        if (!dir.isEmpty() && QFileInfo(candidate).isExecutable())
            return candidate.toStdString();
    }
    for (const char *dir : {"/usr/bin", "/bin", "/usr/local/bin"}) {
        const std::string candidate = std::string(dir) + "/" + program;
        if (access(candidate.c_str(), X_OK) == 0)
            return candidate;
    }
    return {};
}

// Waits for `pid` up to `ms`; kills it (its process group) after that.
inline void stop(pid_t pid, int ms = 3000)
{
    if (pid <= 0)
        return;
    kill(-pid, SIGTERM);
    kill(pid, SIGTERM);
    QElapsedTimer timer;
    timer.start();
    while (timer.elapsed() < ms) {
        if (waitpid(pid, nullptr, WNOHANG) == pid)
            return;
        usleep(20 * 1000);
    }
    kill(-pid, SIGKILL);
    kill(pid, SIGKILL);
    waitpid(pid, nullptr, 0);
}

class Sway
{
public:
    explicit Sway(bool xwayland = false, const QByteArray &extraConfig = {})
    {
        if (!dir.isValid()) {
            failure = QStringLiteral("no temporary folder");
            return;
        }
        const std::string sway = which("sway");
        if (sway.empty()) {
            failure = QStringLiteral("sway is not installed (tools/deps.sh installs it)");
            return;
        }
        runtime = dir.filePath(QStringLiteral("run"));
        clientRuntime = dir.filePath(QStringLiteral("client"));
        QDir().mkpath(runtime);
        QDir().mkpath(clientRuntime);
        ::chmod(QFile::encodeName(dir.path()).constData(), 0711);
        ::chmod(QFile::encodeName(runtime).constData(), 0700);
        ::chmod(QFile::encodeName(clientRuntime).constData(), 0700);

        uid_t uid = uid_t(-1);
        gid_t gid = gid_t(-1);
        if (geteuid() == 0) {
            const passwd *nobody = getpwnam("nobody");
            if (!nobody) {
                failure = QStringLiteral("sway does not run as root, and there is no user nobody");
                return;
            }
            uid = nobody->pw_uid;
            gid = nobody->pw_gid;
            if (::chown(QFile::encodeName(runtime).constData(), uid, gid) != 0) {
                failure = QStringLiteral("cannot hand the runtime folder to nobody");
                return;
            }
        }
        const QString config = dir.filePath(QStringLiteral("config"));
        QFile file(config);
        if (!file.open(QIODevice::WriteOnly)) {
            failure = QStringLiteral("cannot write sway's configuration");
            return;
        }
        file.write("output HEADLESS-1 resolution 1920x1080 position 0 0\n"
                   "default_border none\n"
                   "for_window [app_id=\"io.github.r7config\"] floating enable\n");
        file.write(xwayland ? "xwayland enable\n" : "xwayland disable\n");
        file.write(extraConfig);
        file.close();
        ::chmod(QFile::encodeName(config).constData(), 0644);

        logFile = dir.filePath(QStringLiteral("sway.log"));
        const std::string r = runtime.toStdString();
        pid = spawn({sway, "-c", config.toStdString()},
                    {"PATH=/usr/bin:/bin", "HOME=" + r, "XDG_RUNTIME_DIR=" + r, "WLR_BACKENDS=headless",
                     "WLR_LIBINPUT_NO_DEVICES=1", "WLR_RENDERER=pixman"},
                    logFile, logFile, -1, uid, gid);
        QElapsedTimer timer;
        timer.start();
        while (timer.elapsed() < 20000) {
            const QStringList sockets = QDir(runtime).entryList({QStringLiteral("wayland-*")}, QDir::System);
            const QStringList ipc = QDir(runtime).entryList({QStringLiteral("sway-ipc.*.sock")}, QDir::System);
            for (const QString &s : sockets)
                if (!s.endsWith(QLatin1String(".lock")))
                    socket = runtime + QLatin1Char('/') + s;
            if (!socket.isEmpty() && !ipc.isEmpty()) {
                ipcSocket = runtime + QLatin1Char('/') + ipc.first();
                if (msg({QStringLiteral("-t"), QStringLiteral("get_outputs")}).contains("HEADLESS"))
                    return;
            }
            if (waitpid(pid, nullptr, WNOHANG) == pid) {
                pid = 0;
                break;
            }
            usleep(50 * 1000);
        }
        failure = QStringLiteral("sway did not start:\n") + QString::fromLocal8Bit(log());
    }

    ~Sway()
    {
        stop(pointerPid);
        if (pointerFd >= 0)
            ::close(pointerFd);
        stop(pid);
    }

    Sway(const Sway &) = delete;
    Sway &operator=(const Sway &) = delete;

    bool ok() const { return failure.isEmpty(); }
    QString failure;

    // The absolute path of the Wayland socket (WAYLAND_DISPLAY).
    QString waylandDisplay() const { return socket; }
    QString ipcPath() const { return ipcSocket; }
    // A private runtime folder for the clients, owned by this process.
    QString clientRuntimeDir() const { return clientRuntime; }
    QByteArray log() const
    {
        QFile f(logFile);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

    // What a native Wayland client of this session sees: no X display.
    QProcessEnvironment clientEnvironment() const
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.remove(QStringLiteral("DISPLAY"));
        env.insert(QStringLiteral("WAYLAND_DISPLAY"), socket);
        env.insert(QStringLiteral("XDG_RUNTIME_DIR"), clientRuntime);
        env.insert(QStringLiteral("XDG_SESSION_TYPE"), QStringLiteral("wayland"));
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("wayland"));
        env.insert(QStringLiteral("SWAYSOCK"), ipcSocket);
        return env;
    }

    // Makes this process such a client (call before the application object).
    void enterAsClient() const
    {
        const QProcessEnvironment env = clientEnvironment();
        qunsetenv("DISPLAY");
        for (const char *name :
             {"WAYLAND_DISPLAY", "XDG_RUNTIME_DIR", "XDG_SESSION_TYPE", "QT_QPA_PLATFORM", "SWAYSOCK"})
            qputenv(name, env.value(QLatin1String(name)).toLocal8Bit());
    }

    // swaymsg with `args`; its standard output.
    QByteArray msg(const QStringList &args) const
    {
        QString command = QStringLiteral("SWAYSOCK='%1' swaymsg").arg(ipcSocket);
        for (const QString &a : args)
            command += QStringLiteral(" '") + QString(a).replace(QLatin1Char('\''), QLatin1String("'\\''")) +
                       QLatin1Char('\'');
        QByteArray out;
        if (FILE *p = ::popen(command.toLocal8Bit().constData(), "r")) {
            char buffer[4096];
            size_t n;
            while ((n = std::fread(buffer, 1, sizeof buffer, p)) > 0)
                out.append(buffer, qsizetype(n));
            ::pclose(p);
        }
        return out;
    }
    // Runs a sway command; true when sway says it succeeded.
    bool command(const QString &text) const
    {
        const QJsonArray results = QJsonDocument::fromJson(msg({text})).array();
        if (results.isEmpty())
            return false;
        for (const QJsonValue &r : results)
            if (!r.toObject().value(QStringLiteral("success")).toBool())
                return false;
        return true;
    }

    QJsonObject tree() const
    {
        return QJsonDocument::fromJson(msg({QStringLiteral("-t"), QStringLiteral("get_tree")})).object();
    }

    // The first window (tiled or floating) whose app_id is `appId`.
    std::optional<QJsonObject> window(const QString &appId) const
    {
        std::function<std::optional<QJsonObject>(const QJsonObject &)> find =
            [&](const QJsonObject &node) -> std::optional<QJsonObject> {
            if (node.value(QStringLiteral("app_id")).toString() == appId)
                return node;
            for (const char *key : {"nodes", "floating_nodes"})
                for (const QJsonValue &child : node.value(QLatin1String(key)).toArray())
                    if (auto found = find(child.toObject()))
                        return found;
            return std::nullopt;
        };
        return find(tree());
    }
    std::optional<QRect> rectOf(const QString &appId) const
    {
        const auto w = window(appId);
        if (!w)
            return std::nullopt;
        const QJsonObject r = w->value(QStringLiteral("rect")).toObject();
        return QRect(r.value(QStringLiteral("x")).toInt(), r.value(QStringLiteral("y")).toInt(),
                     r.value(QStringLiteral("width")).toInt(), r.value(QStringLiteral("height")).toInt());
    }

    // Gives the seat a pointer (a virtual one, by r7vpointer beside the test
    // executable): the headless backend has no input devices of its own.
    bool startPointer(const QString &tool)
    {
        if (pointerPid > 0)
            return true;
        std::signal(SIGPIPE, SIG_IGN); // a pointer that died fails its command instead
        int in[2];
        if (::pipe2(in, O_CLOEXEC) != 0)
            return false;
        const QString out = dir.filePath(QStringLiteral("pointer.out"));
        std::vector<std::string> env = {"WAYLAND_DISPLAY=" + socket.toStdString(),
                                        "XDG_RUNTIME_DIR=" + clientRuntime.toStdString()};
        pointerPid = spawn({tool.toStdString()}, env, out, out, in[0]);
        ::close(in[0]);
        pointerFd = in[1];
        QElapsedTimer timer;
        timer.start();
        while (timer.elapsed() < 10000) {
            QFile f(out);
            if (f.open(QIODevice::ReadOnly) && f.readAll().contains("ready"))
                return true;
            usleep(20 * 1000);
        }
        return false;
    }
    // The pointer (layout coordinates), as a mouse would move it; each call
    // returns once sway has taken the event.
    bool cursorSet(int x, int y)
    {
        const QJsonObject root = tree().value(QStringLiteral("rect")).toObject();
        return pointer(QStringLiteral("abs %1 %2 %3 %4")
                           .arg(x)
                           .arg(y)
                           .arg(root.value(QStringLiteral("width")).toInt())
                           .arg(root.value(QStringLiteral("height")).toInt()));
    }
    bool cursorMove(int dx, int dy) { return pointer(QStringLiteral("move %1 %2").arg(dx).arg(dy)); }
    bool press() { return pointer(QStringLiteral("press")); }
    bool release() { return pointer(QStringLiteral("release")); }

    // Where Xwayland listens (":1"), when it is on: asked of sway's own
    // environment, which it sets for the programs it starts.
    QString xDisplay() const
    {
        const QString file = runtime + QStringLiteral("/display");
        command(QStringLiteral("exec printenv DISPLAY > %1").arg(file));
        QElapsedTimer timer;
        timer.start();
        while (timer.elapsed() < 10000) {
            QFile f(file);
            if (f.open(QIODevice::ReadOnly)) {
                const QByteArray d = f.readAll().trimmed();
                if (!d.isEmpty())
                    return QString::fromLatin1(d);
            }
            usleep(50 * 1000);
        }
        return {};
    }

private:
    bool pointer(const QString &line)
    {
        if (pointerFd < 0)
            return false;
        const QByteArray bytes = line.toLatin1() + '\n';
        if (::write(pointerFd, bytes.constData(), size_t(bytes.size())) != bytes.size())
            return false;
        ++pointerCommands;
        QElapsedTimer timer;
        timer.start();
        while (timer.elapsed() < 10000) {
            QFile f(dir.filePath(QStringLiteral("pointer.out")));
            if (f.open(QIODevice::ReadOnly) && f.readAll().count("ok\n") >= pointerCommands)
                return true;
            usleep(5 * 1000);
        }
        return false;
    }

    QTemporaryDir dir;
    QString runtime, clientRuntime, socket, ipcSocket, logFile;
    pid_t pid = 0;
    pid_t pointerPid = 0;
    int pointerFd = -1;
    int pointerCommands = 0;
};

} // namespace swaytest
