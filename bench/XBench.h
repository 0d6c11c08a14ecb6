#pragma once

// Pieces the benches that start the real program on a private X server
// share: the clock, what /proc says of a process, the Xvfb server, and
// whether damage drawn into a window shows something.
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <fstream>
#include <poll.h>
#include <sstream>
#include <string>
#include <sys/types.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

namespace xbench {

// Seconds on the monotonic clock.
inline double now()
{
    timespec ts;
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return ts.tv_sec + ts.tv_nsec / 1e9;
}

// A field of /proc/<pid>/status in kB (VmRSS, ...); -1 when not there.
inline long readStatusKb(pid_t pid, const char *field)
{
    std::ifstream in("/proc/" + std::to_string(pid) + "/status");
    std::string line;
    const size_t n = strlen(field);
    while (std::getline(in, line))
        if (line.compare(0, n, field) == 0 && line.size() > n && line[n] == ':')
            return atol(line.c_str() + n + 1);
    return -1;
}

// utime + stime of the process, in milliseconds.
inline double cpuMsOf(pid_t pid)
{
    std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
    std::string s((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const size_t close = s.rfind(')');
    if (close == std::string::npos)
        return -1;
    std::istringstream fields(s.substr(close + 2));
    std::string f;
    unsigned long long utime = 0, stime = 0;
    // Fields after the command: state is field 3; utime 14, stime 15.
    for (int i = 3; i <= 15 && fields >> f; ++i) {
        if (i == 14)
            utime = std::stoull(f);
        if (i == 15)
            stime = std::stoull(f);
    }
    return (utime + stime) * 1000.0 / sysconf(_SC_CLK_TCK);
}

// --- The X server ---------------------------------------------------------

inline pid_t xvfbPid = 0;

inline void stopXvfb()
{
    if (xvfbPid > 0) {
        kill(xvfbPid, SIGTERM);
        waitpid(xvfbPid, nullptr, 0);
        xvfbPid = 0;
    }
}

// Starts Xvfb on a display number it picks itself (-displayfd); returns
// the number, or -1.
inline int startXvfb()
{
    int fds[2];
    if (pipe(fds) != 0)
        return -1;
    xvfbPid = fork();
    if (xvfbPid == 0) {
        close(fds[0]);
        const int devnull = open("/dev/null", O_RDWR);
        dup2(devnull, 1);
        dup2(devnull, 2);
        const std::string fd = std::to_string(fds[1]);
        // -ac: the programs may run as another user than the bench.
        execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", "1280x1024x24",
               "-nolisten", "tcp", "-ac", "-noreset", (char *)nullptr);
        _exit(127);
    }
    close(fds[1]);
    char buf[32] = {};
    ssize_t got = 0;
    pollfd p{fds[0], POLLIN, 0};
    while (got < (ssize_t)sizeof buf - 1 && poll(&p, 1, 10000) > 0) {
        const ssize_t r = read(fds[0], buf + got, sizeof buf - 1 - got);
        if (r <= 0)
            break;
        got += r;
        if (memchr(buf, '\n', got))
            break;
    }
    close(fds[0]);
    return got > 0 ? atoi(buf) : -1;
}

// Whether rectangle `a` meets the window at x, y of width w and height h.
inline bool intersects(const XRectangle &a, int x, int y, int w, int h)
{
    return a.x < x + w && x < a.x + a.width && a.y < y + h && y < a.y + a.height;
}

// Whether the part of window `w` (at x, y on the root) under the damaged
// rectangle `a` holds a pixel that is not fully transparent. Only asked for
// windows of depth 32, whose pixels carry alpha in the top byte.
inline bool showsContent(Display *dpy, Window w, int x, int y, int width, int height, const XRectangle &a)
{
    const int left = std::max<int>(a.x, x), top = std::max<int>(a.y, y);
    const int right = std::min<int>(a.x + a.width, x + width), bottom = std::min<int>(a.y + a.height, y + height);
    if (right <= left || bottom <= top)
        return false;
    XErrorHandler old = XSetErrorHandler([](Display *, XErrorEvent *) { return 0; }); // window may be gone
    XImage *img = XGetImage(dpy, w, left - x, top - y, right - left, bottom - top, AllPlanes, ZPixmap);
    XSync(dpy, False);
    XSetErrorHandler(old);
    if (!img)
        return false;
    bool shown = false;
    for (int row = 0; row < img->height && !shown; ++row)
        for (int col = 0; col < img->width; ++col)
            if (XGetPixel(img, col, row) >> 24) {
                shown = true;
                break;
            }
    XDestroyImage(img);
    return shown;
}

// The folder of the running executable.
inline std::string selfDir()
{
    char buf[4096];
    const ssize_t n = readlink("/proc/self/exe", buf, sizeof buf - 1);
    if (n <= 0)
        return ".";
    buf[n] = 0;
    std::string s(buf);
    return s.substr(0, s.rfind('/'));
}

} // namespace xbench
