// Start-up time and memory of the program, side by side with ckb-next (a Qt
// configuration tool for other keyboards) when that is installed.
//
// Each run starts the program on a private Xvfb server and measures:
//   first frame: from just before exec until the X server first receives
//                drawing into a mapped top-level window of the program;
//   content:     from just before exec until that drawing first shows
//                something: for a window with an alpha channel (a
//                translucent window), a pixel that is not fully transparent;
//                for an opaque window, the first frame itself. An empty
//                translucent window is invisible under a compositor.
//   RSS:         VmRSS of the process at 2 s after exec;
//   CPU:         user + system time the process used in those 2 s.
// Programs alternate (A B, B A, ...) after one discarded warm-up run each, so
// that drift in the load of the shared machine falls on both; medians and
// the ratios of the medians are printed.
//
// "On screen" is decided by the X server, not by the program: the bench
// watches the root window with the DAMAGE extension (raw rectangles; without
// a compositor every window draws into the screen, so the root's damage
// covers all of them) and the root's MapNotify events. The first damage that
// falls inside a mapped window of at least 32 x 32 pixels is the first
// frame. This needs nothing from the program, so both tools are measured the
// same way; Qt creates its windows without a background, so mapping alone
// draws nothing and the damage is the program's own first frame.
//
// Programs never run as root (ckb-next refuses to): when the bench runs as
// root they run as --user (default "nobody") with a private HOME.
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/Xdamage.h>

#include "XBench.h"

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <grp.h>
#include <poll.h>
#include <pwd.h>
#include <sstream>
#include <string>
#include <sys/stat.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>
#include <vector>

extern char **environ;

namespace {

using namespace xbench;

double median(std::vector<double> v)
{
    if (v.empty())
        return 0;
    std::sort(v.begin(), v.end());
    const size_t n = v.size();
    return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

struct Program
{
    std::string label;
    std::string path;
    std::vector<std::string> env; // extra NAME=VALUE entries
    std::vector<double> firstFrameMs, contentMs, rssMb, cpuMs, idleCpuPct;
    int failures = 0;
};

struct Options
{
    int runs = 7;
    double rssAt = 2.0;
    double idleFrom = 0, idleTo = 0; // idle CPU window, 0: not measured
    double timeout = 20;
    std::string user = "nobody";
    bool verbose = false;
};

// --- The X server ---------------------------------------------------------

// --- One run --------------------------------------------------------------

struct Run
{
    double firstFrameMs = -1, contentMs = -1, rssMb = -1, cpuMs = -1, idleCpuPct = -1;
};

struct Account
{
    bool drop = false;
    uid_t uid = 0;
    gid_t gid = 0;
    std::string home;
};

std::vector<std::string> childEnvironment(const Program &p, int display, const Account &acct)
{
    std::vector<std::string> env;
    for (char **e = environ; *e; ++e) {
        const std::string v = *e;
        const std::string name = v.substr(0, v.find('='));
        // The bench's own shell may point Qt at the offscreen platform or
        // at a session bus that belongs to someone else.
        if (name == "DISPLAY" || name == "QT_QPA_PLATFORM" || name == "HOME" || name == "XAUTHORITY"
            || name == "XDG_RUNTIME_DIR" || name == "DBUS_SESSION_BUS_ADDRESS" || name == "WAYLAND_DISPLAY"
            || name == "USER" || name == "LOGNAME")
            continue;
        env.push_back(v);
    }
    env.push_back("DISPLAY=:" + std::to_string(display));
    env.push_back("HOME=" + acct.home);
    env.push_back("XDG_RUNTIME_DIR=" + acct.home + "/run");
    for (const std::string &e : p.env)
        env.push_back(e);
    return env;
}

Run runOnce(Display *dpy, int damageEvent, const Program &p, int display, const Account &acct,
            const Options &opt, const std::string &logPath)
{
    Run r;
    const Window root = DefaultRootWindow(dpy);
    // Drain what the previous run left.
    XSync(dpy, False);
    while (XPending(dpy)) {
        XEvent ev;
        XNextEvent(dpy, &ev);
    }
    Damage damage = XDamageCreate(dpy, root, XDamageReportRawRectangles);
    XSync(dpy, False);

    const std::vector<std::string> env = childEnvironment(p, display, acct);
    std::vector<char *> envp;
    for (const std::string &e : env)
        envp.push_back(const_cast<char *>(e.c_str()));
    envp.push_back(nullptr);
    const std::string dir = p.path.substr(0, p.path.rfind('/') + 1);

    const double t0 = now();
    const pid_t pid = fork();
    if (pid == 0) {
        setpgid(0, 0);
        const int log = open(logPath.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0644);
        const int devnull = open("/dev/null", O_RDONLY);
        dup2(devnull, 0);
        dup2(log, 1);
        dup2(log, 2);
        if (acct.drop && (setgroups(0, nullptr) != 0 || setgid(acct.gid) != 0 || setuid(acct.uid) != 0))
            _exit(126);
        if (chdir(acct.home.c_str()) != 0)
            _exit(126);
        char *argv[] = {const_cast<char *>(p.path.c_str()), nullptr};
        execve(p.path.c_str(), argv, envp.data());
        _exit(127);
    }
    setpgid(pid, pid);

    struct Mapped { Window w; int x, y, width, height, depth; };
    std::vector<Mapped> mapped;
    const double rssAt = t0 + opt.rssAt;
    const double idleFrom = t0 + opt.idleFrom, idleTo = t0 + opt.idleTo;
    const bool idle = opt.idleTo > opt.idleFrom;
    const double end = std::max(rssAt, idle ? idleTo : 0.0);
    double idleStartCpu = -1;
    bool exited = false;
    const int xfd = ConnectionNumber(dpy);

    while (!exited) {
        const double t = now();
        if (r.rssMb < 0 && t >= rssAt) {
            const long kb = readStatusKb(pid, "VmRSS");
            r.rssMb = kb >= 0 ? kb / 1024.0 : -1;
            r.cpuMs = cpuMsOf(pid);
            if (r.rssMb < 0)
                r.rssMb = 0; // gone before the mark: counted as a failure below
        }
        if (idle && idleStartCpu < 0 && t >= idleFrom)
            idleStartCpu = cpuMsOf(pid);
        if (idle && r.idleCpuPct < 0 && t >= idleTo && idleStartCpu >= 0)
            r.idleCpuPct = (cpuMsOf(pid) - idleStartCpu) / ((opt.idleTo - opt.idleFrom) * 10.0);
        if (t >= end && r.contentMs >= 0)
            break;
        if (t >= t0 + opt.timeout)
            break;
        int status;
        if (waitpid(pid, &status, WNOHANG) == pid) {
            exited = true;
            break;
        }
        double next = end;
        if (r.rssMb < 0)
            next = std::min(next, rssAt);
        if (idle && idleStartCpu < 0)
            next = std::min(next, idleFrom);
        if (r.contentMs < 0)
            next = std::min(next, t + 0.05);
        pollfd pfd{xfd, POLLIN, 0};
        if (!XPending(dpy))
            poll(&pfd, 1, std::max(1, int((next - now()) * 1000)));
        while (XPending(dpy)) {
            XEvent ev;
            XNextEvent(dpy, &ev);
            const double at = now();
            if (ev.type == MapNotify && ev.xmap.event == root) {
                XWindowAttributes a;
                if (XGetWindowAttributes(dpy, ev.xmap.window, &a) && a.width >= 32 && a.height >= 32)
                    mapped.push_back({ev.xmap.window, a.x, a.y, a.width, a.height, a.depth});
            } else if (ev.type == UnmapNotify && ev.xunmap.event == root) {
                mapped.erase(std::remove_if(mapped.begin(), mapped.end(),
                                            [&](const Mapped &m) { return m.w == ev.xunmap.window; }),
                             mapped.end());
            } else if (ev.type == damageEvent + XDamageNotify && r.contentMs < 0) {
                const auto *d = reinterpret_cast<XDamageNotifyEvent *>(&ev);
                for (const Mapped &m : mapped) {
                    if (!intersects(d->area, m.x, m.y, m.width, m.height))
                        continue;
                    if (r.firstFrameMs < 0)
                        r.firstFrameMs = (at - t0) * 1000;
                    if (m.depth != 32 || showsContent(dpy, m.w, m.x, m.y, m.width, m.height, d->area)) {
                        r.contentMs = (at - t0) * 1000;
                        XDamageDestroy(dpy, damage);
                        damage = 0;
                        break;
                    }
                }
            }
        }
    }

    if (damage)
        XDamageDestroy(dpy, damage);
    if (!exited) {
        kill(-pid, SIGTERM);
        const double stopBy = now() + 0.5;
        while (waitpid(pid, nullptr, WNOHANG) != pid) {
            if (now() > stopBy) {
                kill(-pid, SIGKILL);
                waitpid(pid, nullptr, 0);
                break;
            }
            usleep(10000);
        }
    }
    kill(-pid, SIGKILL); // anything the program left behind
    // Let the server close the program's windows before the next run.
    XSync(dpy, False);
    usleep(200000);
    if (exited && r.contentMs < 0)
        fprintf(stderr, "  %s ended before showing a window (see %s)\n", p.label.c_str(), logPath.c_str());
    if (r.rssMb <= 0)
        r.rssMb = -1;
    return r;
}

void usage()
{
    fprintf(stderr,
            "usage: r7startbench [-n RUNS] [--program PATH] [--compare PATH|none]\n"
            "                    [--env NAME=VALUE]... [--user NAME] [--cpu FROM:TO] [-v]\n"
            "  --program  the program to measure (default: r7config-demo beside this bench)\n"
            "  --compare  the program to compare with (default: ckb-next from PATH, if installed)\n"
            "  --env      extra environment for the measured program only (e.g. QT_QUICK_BACKEND=rhi)\n"
            "  --user     account the programs run as when the bench runs as root (default nobody)\n"
            "  --cpu      also measure the CPU load (%% of one core) between FROM and TO s after exec\n");
}

std::string findInPath(const char *name)
{
    const char *path = getenv("PATH");
    std::istringstream dirs(path ? path : "/usr/bin");
    std::string d;
    while (std::getline(dirs, d, ':')) {
        const std::string f = d + "/" + name;
        if (access(f.c_str(), X_OK) == 0)
            return f;
    }
    return {};
}

std::string baseName(const std::string &path)
{
    return path.substr(path.rfind('/') + 1);
}

int labelWidth = 22;

void printRow(const Program &p, bool idle)
{
    printf("%-*s %10.0f ms %10.0f ms %9.1f MB %9.0f ms", labelWidth, p.label.c_str(), median(p.firstFrameMs),
           median(p.contentMs), median(p.rssMb), median(p.cpuMs));
    if (idle)
        printf(" %10.1f %%", median(p.idleCpuPct));
    if (p.failures)
        printf("   (%d failed runs)", p.failures);
    printf("\n");
}

} // namespace

int main(int argc, char **argv)
{
    Options opt;
    Program ours, other;
    ours.path = selfDir() + "/r7config-demo";
    std::string compare = "auto";
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        auto value = [&]() -> std::string {
            if (i + 1 >= argc) {
                usage();
                exit(2);
            }
            return argv[++i];
        };
        if (a == "-n")
            opt.runs = std::max(1, atoi(value().c_str()));
        else if (a == "--program")
            ours.path = value();
        else if (a == "--compare")
            compare = value();
        else if (a == "--env")
            ours.env.push_back(value());
        else if (a == "--user")
            opt.user = value();
        else if (a == "--cpu") {
            const std::string v = value();
            if (sscanf(v.c_str(), "%lf:%lf", &opt.idleFrom, &opt.idleTo) != 2 || opt.idleTo <= opt.idleFrom) {
                usage();
                return 2;
            }
        } else if (a == "-v")
            opt.verbose = true;
        else {
            usage();
            return a == "-h" || a == "--help" ? 0 : 2;
        }
    }
    // The programs start in a private home: every path must be absolute.
    auto absolute = [](const std::string &path) {
        if (path.find('/') == std::string::npos)
            return findInPath(path.c_str());
        char *real = realpath(path.c_str(), nullptr);
        const std::string out = real ? real : "";
        free(real);
        return out;
    };
    ours.path = absolute(ours.path);
    if (ours.path.empty() || access(ours.path.c_str(), X_OK) != 0) {
        fprintf(stderr, "r7startbench: no program to measure (build r7config-demo first, or --program)\n");
        return 1;
    }
    ours.label = baseName(ours.path);
    for (const std::string &e : ours.env)
        ours.label += " " + e;
    const bool compareAuto = compare == "auto";
    const std::string argCompare = compare;
    if (compareAuto)
        compare = findInPath("ckb-next");
    else if (compare == "none")
        compare.clear();
    else if (!(compare = absolute(compare)).empty() && access(compare.c_str(), X_OK) != 0)
        compare.clear();
    if (!compareAuto && compare.empty() && argCompare != "none") {
        fprintf(stderr, "r7startbench: no program at %s\n", argCompare.c_str());
        return 1;
    }
    const bool comparing = !compare.empty();
    if (comparing) {
        other.path = compare;
        other.label = baseName(compare);
        if (other.label == baseName(ours.path)) { // two builds of the program
            other.label = compare;
            ours.label = ours.path + ours.label.substr(baseName(ours.path).size());
        }
    }

    // The account the programs run as, and its private home.
    Account acct;
    char tmpl[] = "/tmp/r7startbench.XXXXXX";
    if (!mkdtemp(tmpl)) {
        perror("mkdtemp");
        return 1;
    }
    acct.home = tmpl;
    if (geteuid() == 0) {
        const passwd *pw = getpwnam(opt.user.c_str());
        if (!pw || pw->pw_uid == 0) {
            fprintf(stderr, "r7startbench: need a non-root account to run the programs as (--user)\n");
            return 1;
        }
        acct.drop = true;
        acct.uid = pw->pw_uid;
        acct.gid = pw->pw_gid;
    } else {
        acct.uid = getuid();
        acct.gid = getgid();
    }
    const std::string run = acct.home + "/run";
    mkdir(run.c_str(), 0700);
    if (acct.drop && (chown(acct.home.c_str(), acct.uid, acct.gid) != 0 || chown(run.c_str(), acct.uid, acct.gid) != 0)) {
        perror("chown");
        return 1;
    }
    chmod(acct.home.c_str(), 0755);

    const int display = startXvfb();
    if (display < 0) {
        fprintf(stderr, "r7startbench: could not start Xvfb\n");
        stopXvfb();
        return 1;
    }
    const std::string name = ":" + std::to_string(display);
    Display *dpy = nullptr;
    for (int i = 0; i < 100 && !(dpy = XOpenDisplay(name.c_str())); ++i)
        usleep(50000);
    int damageEvent = 0, damageError = 0;
    if (!dpy || !XDamageQueryExtension(dpy, &damageEvent, &damageError)) {
        fprintf(stderr, "r7startbench: no X server with DAMAGE on %s\n", name.c_str());
        stopXvfb();
        return 1;
    }
    XSelectInput(dpy, DefaultRootWindow(dpy), SubstructureNotifyMask);

    printf("r7startbench: %d runs each on Xvfb %s%s, medians\n", opt.runs, name.c_str(),
           comparing ? ", alternating" : "");
    if (!comparing && compareAuto)
        printf("(ckb-next is not installed: no comparison; apt-get install ckb-next to get the ratios)\n");
    fflush(stdout);

    std::vector<Program *> order{&ours};
    if (comparing)
        order.push_back(&other);
    auto logOf = [&](const Program &p) {
        return acct.home + "/" + (&p == &ours ? "ours" : "other") + ".log";
    };
    auto record = [&](Program &p, const Run &r, int i) {
        if (opt.verbose)
            fprintf(stderr, "  run %d %-20s first frame %7.1f ms  content %7.1f ms  RSS %6.1f MB  CPU %5.0f ms  idle %5.1f %%\n",
                    i, p.label.c_str(), r.firstFrameMs, r.contentMs, r.rssMb, r.cpuMs, r.idleCpuPct);
        if (r.contentMs < 0 || r.rssMb < 0) {
            ++p.failures;
            return;
        }
        p.firstFrameMs.push_back(r.firstFrameMs);
        p.contentMs.push_back(r.contentMs);
        p.rssMb.push_back(r.rssMb);
        p.cpuMs.push_back(r.cpuMs);
        p.idleCpuPct.push_back(r.idleCpuPct);
    };
    // Warm-up: caches, first-run files.
    for (Program *p : order)
        runOnce(dpy, damageEvent, *p, display, acct, opt, logOf(*p));
    for (int i = 0; i < opt.runs; ++i) {
        std::vector<Program *> round = order;
        if (i % 2)
            std::reverse(round.begin(), round.end());
        for (Program *p : round)
            record(*p, runOnce(dpy, damageEvent, *p, display, acct, opt, logOf(*p)), i);
    }

    const bool idle = opt.idleTo > opt.idleFrom;
    labelWidth = std::max<int>({labelWidth, int(ours.label.size()), int(other.label.size())});
    printf("%-*s %13s %13s %12s %12s", labelWidth, "", "first frame", "content", "RSS at 2 s", "CPU in 2 s");
    if (idle) {
        char head[32];
        snprintf(head, sizeof head, "CPU %g-%g s", opt.idleFrom, opt.idleTo);
        printf(" %11s", head);
    }
    printf("\n");
    printRow(ours, idle);
    if (comparing) {
        printRow(other, idle);
        auto ratio = [](const std::vector<double> &a, const std::vector<double> &b) {
            const double mb = median(b);
            return mb > 0 ? median(a) / mb : 0.0;
        };
        printf("%-*s %12.2fx %12.2fx %11.2fx %11.2fx\n", labelWidth, "ratio",
               ratio(ours.firstFrameMs, other.firstFrameMs), ratio(ours.contentMs, other.contentMs),
               ratio(ours.rssMb, other.rssMb), ratio(ours.cpuMs, other.cpuMs));
    }

    XCloseDisplay(dpy);
    stopXvfb();
    const bool failed = ours.failures || other.failures;
    // The private home holds the programs' output: kept when a run failed
    // or with -v, removed otherwise.
    if (failed || opt.verbose) {
        printf("program output kept in %s\n", acct.home.c_str());
    } else {
        std::error_code ignored;
        std::filesystem::remove_all(acct.home, ignored);
    }
    return failed ? 1 : 0;
}
