// What the program costs while it waits in the background, and how fast it
// answers from there, on a private Xvfb server with a window manager that
// keeps _NET_ACTIVE_WINDOW (openbox) and a tray (trayer, an XEmbed tray).
//
// The demo build (virtual keyboard) is copied with its modules/ into a
// private folder, where it works beside its executable, with these rules:
// background mode on, a window of class "benchgame" asks for P03, one of
// class "benchother" for P02. Then:
//   RSS --background  VmRSS 3 s after `r7config-demo --background`;
//   CPU hidden        its user + system time over --idle seconds (default
//                     60) while nothing happens, in % of one core;
//   switch            from a _NET_ACTIVE_WINDOW request for one of the two
//                     test windows to the 21H the virtual keyboard receives
//                     (traced through R7_DEMO_TRACE_FD); the 200 ms the
//                     program waits for the focus to settle is included;
//   Open              from a "raise" on the program's local socket (what a
//                     second start and the tray's Open do) to the first
//                     frame of its window, seen through DAMAGE on the root;
//                     the window is then closed through the window manager
//                     (_NET_CLOSE_WINDOW), which in background mode hides it;
//   RSS after         VmRSS 3 s after the window was shown and hidden again;
//   CPU hidden again  as above, after that, and the RSS at its end (caches
//                     the scene left may be given back only after a while).
// Qt before Xlib: Xlib's macros (Status, Bool, ...) break Qt's headers.
#include "app/SingleInstance.h"

#include <QDir>
#include <QString>

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/Xdamage.h>

#include "Figures.h"
#include "XBench.h"

#include <filesystem>
#include <functional>
#include <sys/socket.h>
#include <sys/un.h>
#include <vector>

using namespace xbench;

namespace {

// Run settings; main reads only idle, program and -v from the command line, so each run makes 6
// profile switches and 3 opens.
struct Options
{
    double idle = 60;
    int switches = 6;
    int opens = 3;
    std::string program;
    bool verbose = false;
};

// Pids of openbox and trayer, stopped by cleanUp after the program itself.
std::vector<pid_t> helpers;

// Starts a process with exactly the given environment, stdin on /dev/null and stdout and stderr
// appended to the log; a trace descriptor, when given, ends up as descriptor 3.
pid_t spawn(const std::vector<std::string> &args, const std::vector<std::string> &env, const std::string &log,
            int traceFd = -1)
{
    std::vector<char *> argv, envp;
    for (const std::string &a : args)
        argv.push_back(const_cast<char *>(a.c_str()));
    argv.push_back(nullptr);
    for (const std::string &e : env)
        envp.push_back(const_cast<char *>(e.c_str()));
    envp.push_back(nullptr);
    const pid_t pid = fork();
    if (pid == 0) {
        // The child leads its own process group, so stop() can signal it together with anything it
        // starts.
        setpgid(0, 0);
        const int out = open(log.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0644);
        const int devnull = open("/dev/null", O_RDONLY);
        dup2(devnull, 0);
        dup2(out, 1);
        dup2(out, 2);
        // A descriptor that already is 3 keeps the close-on-exec flag pipe2 set, since dup2 onto
        // itself changes nothing; it is cleared here. Any other descriptor is copied to 3, and
        // dup2's copy has no close-on-exec flag.
        if (traceFd == 3)
            fcntl(3, F_SETFD, 0); // kept across exec
        else if (traceFd >= 0)
            dup2(traceFd, 3);
        execvpe(argv[0], argv.data(), envp.data());
        _exit(127);
    }
    // The parent sets the group as well, so a stop() that comes before the child has run setpgid
    // still reaches a group.
    setpgid(pid, pid);
    return pid;
}

// Sends SIGTERM to the whole group, polls every 10 ms for up to 2 s, then kills the group; the -1
// of a program never started is ignored.
void stop(pid_t pid)
{
    if (pid <= 0)
        return;
    kill(-pid, SIGTERM);
    const double by = now() + 2;
    while (waitpid(pid, nullptr, WNOHANG) != pid) {
        if (now() > by) {
            kill(-pid, SIGKILL);
            waitpid(pid, nullptr, 0);
            break;
        }
        usleep(10000);
    }
}

Atom atom(Display *d, const char *name)
{
    return XInternAtom(d, name, False);
}

// Reads a window-list property of the given window, up to 4096 entries; a missing or malformed
// property gives an empty list.
std::vector<Window> windowList(Display *d, Window w, const char *property)
{
    std::vector<Window> out;
    Atom type;
    int format;
    unsigned long n = 0, after;
    unsigned char *data = nullptr;
    if (XGetWindowProperty(d, w, atom(d, property), 0, 4096, False, XA_WINDOW, &type, &format, &n, &after, &data)
            == Success
        && data && format == 32) {
        // Xlib hands format-32 data back as an array of longs.
        const auto *ids = reinterpret_cast<const unsigned long *>(data);
        out.assign(ids, ids + n);
    }
    if (data)
        XFree(data);
    return out;
}

// The _NET_WM_PID of a window, or -1 when it has none.
long windowPid(Display *d, Window w)
{
    Atom type;
    int format;
    unsigned long n = 0, after;
    unsigned char *data = nullptr;
    long pid = -1;
    // The window may be destroyed between listing and asking; errors are swallowed, and XSync
    // makes them arrive before the old handler is back.
    XErrorHandler old = XSetErrorHandler([](Display *, XErrorEvent *) { return 0; });
    if (XGetWindowProperty(d, w, atom(d, "_NET_WM_PID"), 0, 1, False, XA_CARDINAL, &type, &format, &n, &after, &data)
            == Success
        && data && n == 1)
        pid = long(*reinterpret_cast<unsigned long *>(data));
    XSync(d, False);
    XSetErrorHandler(old);
    if (data)
        XFree(data);
    return pid;
}

// What a task bar sends to bring a window to the front or to close it.
void sendToRoot(Display *d, Window w, const char *message, long l0, long l1)
{
    XEvent ev = {};
    ev.xclient.type = ClientMessage;
    ev.xclient.window = w;
    ev.xclient.message_type = atom(d, message);
    ev.xclient.format = 32;
    ev.xclient.data.l[0] = l0;
    ev.xclient.data.l[1] = l1;
    // EWMH requests go to the root with these masks so the window manager gets them; 2 is the
    // pager source indication, in l0 for _NET_ACTIVE_WINDOW and in l1 for _NET_CLOSE_WINDOW.
    XSendEvent(d, DefaultRootWindow(d), False, SubstructureRedirectMask | SubstructureNotifyMask, &ev);
    XFlush(d);
}

Window makeTestWindow(Display *d, int x, const char *wmClass, const char *title)
{
    const Window w = XCreateSimpleWindow(d, DefaultRootWindow(d), x, 300, 240, 160, 0, 0, 0x336699);
    // res_name and res_class both carry the class, which the autoprofile.conf rules match.
    XClassHint hint{const_cast<char *>(wmClass), const_cast<char *>(wmClass)};
    XSetClassHint(d, w, &hint);
    XStoreName(d, w, title);
    // The bench's own pid, so programWindow, which looks for the program's pid, never takes a test
    // window.
    const unsigned long pid = unsigned(getpid());
    XChangeProperty(d, w, atom(d, "_NET_WM_PID"), XA_CARDINAL, 32, PropModeReplace,
                    reinterpret_cast<const unsigned char *>(&pid), 1);
    XMapWindow(d, w);
    XFlush(d);
    return w;
}

// The bench's view of the session: X events and the keyboard's trace.
struct Session
{
    Display *dpy = nullptr;
    // First event number of the DAMAGE extension; a damage notification arrives as this plus
    // XDamageNotify.
    int damageEvent = 0;
    int traceRead = -1;
    // Trace bytes after the last newline, kept until their line is complete.
    std::string pending;
    struct Sent { double at; std::string hex; };
    std::vector<Sent> sent;          // 21H requests the keyboard received
    struct Mapped { Window w; int x, y, width, height, depth; double at; };
    // Top-level windows now mapped on the root, at least 32 by 32, with where they are and when
    // they appeared.
    std::vector<Mapped> mapped;
    Damage damage = 0;
    double frameAt = -1; // first damage inside a window mapped after `watchFrom`
    double watchFrom = 0;
    bool verbose = false;

    // Reads all the trace has (the pipe is non-blocking, so the loop ends when it is empty), then
    // handles each complete line "<time> <hex>".
    void readTrace()
    {
        char buf[4096];
        for (;;) {
            const ssize_t n = read(traceRead, buf, sizeof buf);
            if (n <= 0)
                break;
            pending.append(buf, size_t(n));
        }
        size_t nl;
        while ((nl = pending.find('\n')) != std::string::npos) {
            const std::string line = pending.substr(0, nl);
            pending.erase(0, nl + 1);
            const size_t space = line.find(' ');
            if (space == std::string::npos)
                continue;
            const std::string hex = line.substr(space + 1);
            if (verbose)
                fprintf(stderr, "  keyboard got %s\n", hex.c_str());
            // Only 21H requests are kept; the time is divided by 1e9 and later set against now(),
            // e.g. "12500000000 0021..." gives at = 12.5 s.
            if (hex.compare(0, 4, "0021") == 0)
                sent.push_back({std::stoll(line.substr(0, space)) / 1e9, hex});
        }
    }

    // Handles trace lines and X events until `until`, at least once even when that time has
    // already passed.
    void pump(double until)
    {
        const int xfd = ConnectionNumber(dpy);
        do {
            pollfd p[2] = {{xfd, POLLIN, 0}, {traceRead, POLLIN, 0}};
            // Events Xlib has already queued would not wake poll on the socket, so it waits only
            // when none are queued; a past deadline gives a zero timeout.
            if (!XPending(dpy))
                poll(p, 2, std::max(0, int((until - now()) * 1000)));
            readTrace();
            while (XPending(dpy)) {
                XEvent ev;
                XNextEvent(dpy, &ev);
                const double at = now();
                const Window root = DefaultRootWindow(dpy);
                // The root selects SubstructureNotify, so its maps and unmaps of top-level windows
                // arrive with event == root.
                if (ev.type == MapNotify && ev.xmap.event == root) {
                    XWindowAttributes a;
                    if (XGetWindowAttributes(dpy, ev.xmap.window, &a) && a.width >= 32 && a.height >= 32)
                        mapped.push_back({ev.xmap.window, a.x, a.y, a.width, a.height, a.depth, at});
                } else if (ev.type == UnmapNotify && ev.xunmap.event == root) {
                    mapped.erase(std::remove_if(mapped.begin(), mapped.end(),
                                                [&](const Mapped &m) { return m.w == ev.xunmap.window; }),
                                 mapped.end());
                } else if (ev.type == damageEvent + XDamageNotify && frameAt < 0) {
                    const auto *d = reinterpret_cast<XDamageNotifyEvent *>(&ev);
                    for (const Mapped &m : mapped)
                        if (m.at >= watchFrom && intersects(d->area, m.x, m.y, m.width, m.height)
                            && (m.depth != 32 || showsContent(dpy, m.w, m.x, m.y, m.width, m.height, d->area))) {
                            frameAt = at;
                            break;
                        }
                }
            }
        } while (now() < until);
    }
};

// CPU ms used over the span, pumping events meanwhile, in percent of one core: 60 ms over 60 s is
// 60 / (60 × 10) = 0.1 %.
double cpuPercentOver(Session &s, pid_t pid, double seconds)
{
    const double c0 = cpuMsOf(pid), t0 = now();
    s.pump(t0 + seconds);
    return (cpuMsOf(pid) - c0) / ((now() - t0) * 10.0);
}

double rssMb(pid_t pid)
{
    const long kb = readStatusKb(pid, "VmRSS");
    // -1 when /proc has no VmRSS for the pid, which printTarget reports as FAILED.
    return kb >= 0 ? kb / 1024.0 : -1;
}

// Of the RSS, how much is the program's own memory and how much is mapped
// from files (libraries, fonts, caches) that other programs share.
std::string rssParts(pid_t pid)
{
    char text[96];
    snprintf(text, sizeof text, "anonymous %.1f MB, from files %.1f MB", readStatusKb(pid, "RssAnon") / 1024.0,
             (readStatusKb(pid, "RssFile") + readStatusKb(pid, "RssShmem")) / 1024.0);
    return text;
}

// The program's top-level client window (the window manager's list).
Window programWindow(Display *d, pid_t pid)
{
    // The first managed client window whose _NET_WM_PID is the program's, or 0.
    for (Window w : windowList(d, DefaultRootWindow(d), "_NET_CLIENT_LIST"))
        if (windowPid(d, w) == pid)
            return w;
    return 0;
}

// Writes "raise" to the program's Unix socket; false when the socket cannot be made, reached or
// written.
bool sendRaise(const std::string &socketPath)
{
    const int fd = socket(AF_UNIX, SOCK_STREAM, 0);
    if (fd < 0)
        return false;
    sockaddr_un addr{};
    addr.sun_family = AF_UNIX;
    // Paths longer than sun_path are cut to fit, keeping the final NUL.
    strncpy(addr.sun_path, socketPath.c_str(), sizeof addr.sun_path - 1);
    const bool ok = connect(fd, reinterpret_cast<sockaddr *>(&addr), sizeof addr) == 0 && write(fd, "raise\n", 6) == 6;
    close(fd);
    return ok;
}

// Polls every 50 ms; the condition is checked before the deadline, so one that becomes true at the
// last moment still counts.
bool waitFor(const std::function<bool()> &done, double seconds)
{
    const double by = now() + seconds;
    while (!done()) {
        if (now() > by)
            return false;
        usleep(50000);
    }
    return true;
}

void usage()
{
    fprintf(stderr,
            "usage: r7backgroundbench [--idle SECONDS] [--program PATH] [-v]\n"
            "  --idle     how long the CPU use while hidden is measured, each time (default 60)\n"
            "  --program  the demo build to measure (default: r7config-demo beside this bench)\n");
}

// A negative value is what callers pass when nothing was measured, printed as FAILED; above the
// target it is OVER.
void printTarget(const char *what, double value, const char *unit, double target)
{
    printf("%-34s %9.2f %-3s  (target at most %g %s)%s\n", what, value, unit, target, unit,
           value < 0 ? "  FAILED" : value > target ? "  OVER" : "");
}

} // namespace

int main(int argc, char **argv)
{
    Options opt;
    opt.program = selfDir() + "/r7config-demo";
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        // The idle span is at least 1 s; an unknown word or a flag missing its value prints usage
        // and ends with 2.
        if (a == "--idle" && i + 1 < argc)
            opt.idle = std::max(1.0, atof(argv[++i]));
        else if (a == "--program" && i + 1 < argc)
            opt.program = argv[++i];
        else if (a == "-v")
            opt.verbose = true;
        else {
            usage();
            return 2;
        }
    }
    // Each tool is looked up through the shell's command -v.
    for (const char *tool : {"Xvfb", "openbox", "trayer"})
        if (system((std::string("command -v ") + tool + " >/dev/null").c_str()) != 0) {
            fprintf(stderr, "r7backgroundbench needs %s (Debian packages xvfb, openbox, trayer)\n", tool);
            return 2;
        }

    // A private copy of the demo build: it works beside its executable.
    char pattern[] = "/tmp/r7bgbench-XXXXXX";
    if (!mkdtemp(pattern)) {
        perror("mkdtemp");
        return 1;
    }
    const std::string work = pattern;
    namespace fs = std::filesystem;
    std::error_code ec;
    const fs::path source = fs::path(opt.program).parent_path();
    // Both copies share ec, so the modules copy is skipped once the executable copy has failed.
    fs::copy_file(opt.program, work + "/r7config-demo", ec);
    if (!ec)
        fs::copy(source / "modules", work + "/modules", fs::copy_options::recursive, ec);
    if (ec) {
        fprintf(stderr, "cannot copy %s and its modules/: %s\n", opt.program.c_str(), ec.message().c_str());
        return 1;
    }
    {
        std::ofstream rules(work + "/modules/setting/autoprofile.conf");
        // Background mode on, and the two test window classes mapped to profiles 3 and 2.
        rules << "background = on\nclass benchgame = 3\nclass benchother = 2\n";
    }
    fs::create_directories(work + "/home");
    fs::create_directories(work + "/run");
    // The runtime folder is owner-only, the mode XDG_RUNTIME_DIR is expected to have.
    fs::permissions(work + "/run", fs::perms::owner_all, ec);
    const std::string log = work + "/session.log";

    const int display = startXvfb();
    if (display < 0) {
        fprintf(stderr, "Xvfb did not start\n");
        return 1;
    }
    std::vector<std::string> env;
    // Display, session, home and trace variables are dropped and set again below, so the helpers
    // and program see only the private server and folders.
    for (char **e = environ; *e; ++e) {
        const std::string v = *e;
        const std::string name = v.substr(0, v.find('='));
        if (name == "DISPLAY" || name == "QT_QPA_PLATFORM" || name == "HOME" || name == "XDG_RUNTIME_DIR"
            || name == "WAYLAND_DISPLAY" || name == "DBUS_SESSION_BUS_ADDRESS" || name == "XDG_SESSION_TYPE"
            || name == "R7_DEMO_TRACE_FD")
            continue;
        env.push_back(v);
    }
    env.push_back("DISPLAY=:" + std::to_string(display));
    env.push_back("HOME=" + work + "/home");
    env.push_back("XDG_RUNTIME_DIR=" + work + "/run");
    env.push_back("XDG_SESSION_TYPE=x11");

    Session s;
    s.verbose = opt.verbose;
    s.dpy = XOpenDisplay((":" + std::to_string(display)).c_str());
    if (!s.dpy) {
        fprintf(stderr, "cannot open the private display\n");
        stopXvfb();
        return 1;
    }
    Display *d = s.dpy;
    const Window root = DefaultRootWindow(d);
    int damageError = 0;
    if (!XDamageQueryExtension(d, &s.damageEvent, &damageError)) {
        fprintf(stderr, "the X server has no DAMAGE extension\n");
        return 1;
    }
    // Map and unmap events of top-level windows arrive from here on, feeding Session::mapped.
    XSelectInput(d, root, SubstructureNotifyMask);

    int status = 0;
    pid_t program = -1;
    // Ends the program before its helpers, then the display and Xvfb; the work folder is removed
    // unless verbose, which keeps it and its log.
    const auto cleanUp = [&] {
        stop(program);
        for (pid_t h : helpers)
            stop(h);
        XCloseDisplay(d);
        stopXvfb();
        if (!opt.verbose)
            fs::remove_all(work, ec);
        else
            fprintf(stderr, "kept %s\n", work.c_str());
    };

    helpers.push_back(spawn({"openbox"}, env, log));
    // Openbox is taken as ready once it has set _NET_SUPPORTING_WM_CHECK on the root; on failure
    // the folder is kept for its log.
    if (!waitFor([&] { return !windowList(d, root, "_NET_SUPPORTING_WM_CHECK").empty(); }, 15)) {
        fprintf(stderr, "openbox did not start (see %s)\n", log.c_str());
        opt.verbose = true;
        cleanUp();
        return 1;
    }
    helpers.push_back(spawn({"trayer", "--edge", "top", "--align", "right", "--widthtype", "request", "--height", "24",
                             "--SetDockType", "true"},
                            env, log));
    const Atom traySelection = atom(d, ("_NET_SYSTEM_TRAY_S" + std::to_string(DefaultScreen(d))).c_str());
    // trayer is ready once it owns the screen's _NET_SYSTEM_TRAY_S selection.
    if (!waitFor([&] { return XGetSelectionOwner(d, traySelection) != None; }, 15)) {
        fprintf(stderr, "trayer did not start (see %s)\n", log.c_str());
        opt.verbose = true;
        cleanUp();
        return 1;
    }
    const Window game = makeTestWindow(d, 100, "benchgame", "Bench game");
    const Window other = makeTestWindow(d, 400, "benchother", "Bench other");
    auto managed = [&](Window w) {
        const std::vector<Window> list = windowList(d, root, "_NET_CLIENT_LIST");
        return std::find(list.begin(), list.end(), w) != list.end();
    };
    // Both test windows must be in the manager's client list before activation requests can work.
    if (!waitFor([&] { return managed(game) && managed(other); }, 15)) {
        fprintf(stderr, "openbox did not take the test windows\n");
        cleanUp();
        return 1;
    }
    // "Bench other" starts in front, so the first switch, to the game window, is a change.
    sendToRoot(d, other, "_NET_ACTIVE_WINDOW", 2, CurrentTime);

    int trace[2];
    // Close-on-exec keeps the pipe out of every exec except the program's, where spawn puts the
    // write end on descriptor 3.
    if (pipe2(trace, O_CLOEXEC) != 0) {
        perror("pipe");
        cleanUp();
        return 1;
    }
    s.traceRead = trace[0];
    // Non-blocking, so readTrace's loop ends when the pipe is empty.
    fcntl(trace[0], F_SETFL, O_NONBLOCK);
    std::vector<std::string> programEnv = env;
    programEnv.push_back("R7_DEMO_TRACE_FD=3");
    const double started = now();
    program = spawn({work + "/r7config-demo", "--background"}, programEnv, log, trace[1]);
    // The bench keeps only the read end; the program holds the write end.
    close(trace[1]);

    // --- In the background from the start -----------------------------------
    s.pump(started + 3);
    // Measured after 3 s of pumping, which also records any 21H sent at startup.
    const double rssBackground = rssMb(program);
    const std::string partsBackground = rssParts(program);
    XWindowAttributes startAttributes;
    const Window atStart = programWindow(d, program);
    // A window that exists and is viewable after --background only yields a note, not a failure.
    const bool shownAtStart = atStart && XGetWindowAttributes(d, atStart, &startAttributes)
                              && startAttributes.map_state == IsViewable;
    const double cpuHidden = cpuPercentOver(s, program, opt.idle);

    // --- The profile following the application in front ---------------------
    Figures switches;
    int wrongProfile = 0, missed = 0;
    // Even rounds activate the game window, odd ones the other; each waits up to 3 s, in 50 ms
    // slices, for a new 21H.
    for (int k = 0; k < opt.switches; ++k) {
        const bool toGame = k % 2 == 0;
        // Only 21H received after this count belongs to this switch.
        const size_t before = s.sent.size();
        const double t0 = now();
        sendToRoot(d, toGame ? game : other, "_NET_ACTIVE_WINDOW", 2, CurrentTime);
        const double by = t0 + 3;
        while (s.sent.size() == before && now() < by)
            s.pump(std::min(by, now() + 0.05));
        if (s.sent.size() == before) {
            ++missed;
            continue;
        }
        // The first 21H after the request is the answer; its time minus t0 is the switch time.
        const Session::Sent &got = s.sent[before];
        switches.ms.push_back((got.at - t0) * 1000);
        // 21H carries the profile counted from 0: P03 is 02, P02 is 01.
        if (got.hex.compare(4, 2, toGame ? "02" : "01") != 0)
            ++wrongProfile;
        // Lets late trace lines arrive now, so the next round's `before` already counts them.
        s.pump(now() + 0.5);
    }

    // --- Open and hide again --------------------------------------------------
    const std::string socketPath =
        SingleInstance::basePathFor(QDir(QString::fromStdString(work)).absolutePath(),
                                    QString::fromStdString(work + "/run"))
            .toStdString()
        + ".sock";
    // Each round makes a fresh raw-rectangle Damage on the root, raises the program, times its
    // first frame, then closes it.
    Figures opens;
    int notHidden = 0;
    for (int k = 0; k < opt.opens; ++k) {
        s.damage = XDamageCreate(d, root, XDamageReportRawRectangles);
        // XSync makes the server create the Damage before the raise, so no frame is missed.
        XSync(d, False);
        s.frameAt = -1;
        // Windows mapped before this moment are not counted as the opened window.
        s.watchFrom = now();
        const double t0 = now();
        if (!sendRaise(socketPath)) {
            fprintf(stderr, "cannot reach the program's socket %s\n", socketPath.c_str());
            XDamageDestroy(d, s.damage);
            // A socket failure ends the rounds; the missing opens then fail the run.
            break;
        }
        while (s.frameAt < 0 && now() < t0 + 10)
            s.pump(std::min(t0 + 10, now() + 0.05));
        XDamageDestroy(d, s.damage);
        if (s.frameAt >= 0)
            opens.ms.push_back((s.frameAt - t0) * 1000);
        s.pump(now() + 1.0); // let the opening finish
        const Window w = programWindow(d, program);
        if (w)
            sendToRoot(d, w, "_NET_CLOSE_WINDOW", CurrentTime, 2);
        // Up to 5 s for the window to leave the client list or stop being viewable.
        const double by = now() + 5;
        while (now() < by) {
            s.pump(now() + 0.1);
            XWindowAttributes a;
            const Window again = programWindow(d, program);
            if (!again || (XGetWindowAttributes(d, again, &a) && a.map_state != IsViewable))
                break;
        }
        const Window left = programWindow(d, program);
        XWindowAttributes a;
        if (left && XGetWindowAttributes(d, left, &a) && a.map_state == IsViewable)
            ++notHidden;
    }
    // 3 s to settle before the RSS after opening is read.
    s.pump(now() + 3);
    const double rssAfter = rssMb(program);
    const std::string partsAfter = rssParts(program);
    const double cpuHiddenAgain = cpuPercentOver(s, program, opt.idle);
    const double rssLater = rssMb(program);
    // waitpid with WNOHANG gives 0 while the child still runs.
    const bool alive = waitpid(program, &status, WNOHANG) == 0;

    printf("r7backgroundbench: %s, openbox and trayer on a private Xvfb, idle %g s\n", opt.program.c_str(), opt.idle);
    printTarget("RSS after --background", rssBackground, "MB", 40);
    printf("%-34s %s\n", "", partsBackground.c_str());
    printTarget("CPU while hidden", cpuHidden, "%", 0.1);
    printTarget("switch, median", switches.ms.empty() ? -1 : switches.median(), "ms", 300);
    printTarget("switch, worst", switches.ms.empty() ? -1 : switches.worst(), "ms", 300);
    printTarget("Open to first frame, median", opens.ms.empty() ? -1 : opens.median(), "ms", 300);
    printTarget("Open to first frame, worst", opens.ms.empty() ? -1 : opens.worst(), "ms", 300);
    printTarget("RSS after shown and hidden", rssAfter, "MB", 60);
    printf("%-34s %s\n", "", partsAfter.c_str());
    printTarget("CPU while hidden again", cpuHiddenAgain, "%", 0.1);
    printTarget("RSS at the end of that", rssLater, "MB", 60);
    printf("switches: %zu of %d reached the keyboard, %d with the wrong profile\n", switches.ms.size(),
           opt.switches, wrongProfile);
    printf("opens: %zu of %d drew a frame; %d left the window shown after closing\n", opens.ms.size(), opt.opens,
           notHidden);
    if (shownAtStart)
        printf("note: a window was shown after --background\n");
    if (!alive)
        printf("the program ended during the run (see the log)\n");
    // Only missed or wrong switches, missing opens or the program's death fail the run; RSS and
    // CPU over target just print OVER.
    const bool failed = missed || wrongProfile || opens.ms.size() != size_t(opt.opens) || !alive;
    if (failed)
        opt.verbose = true; // keep the folder and its log
    cleanUp();
    return failed ? 1 : 0;
}
