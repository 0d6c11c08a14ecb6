#include "X11Breakage.h"

#include <map>
#include <mutex>

namespace {

std::mutex lock;
std::map<Display *, bool *> ownDisplays;
XIOErrorHandler previousIoErrorHandler = nullptr;
XErrorHandler previousErrorHandler = nullptr;

bool isOwn(Display *display)
{
    std::lock_guard<std::mutex> guard(lock);
    return ownDisplays.count(display) != 0;
}

int onIoError(Display *display)
{
    if (isOwn(display))
        return 0; // on to onConnectionBroken
    return previousIoErrorHandler ? previousIoErrorHandler(display) : 0;
}

int onError(Display *display, XErrorEvent *error)
{
    if (isOwn(display))
        return 0;
    return previousErrorHandler ? previousErrorHandler(display, error) : 0;
}

void onConnectionBroken(Display *, void *userData)
{
    *static_cast<bool *>(userData) = true;
}

} // namespace

void x11SurviveBreakage(Display *display, bool *lost)
{
    std::lock_guard<std::mutex> guard(lock);
    XIOErrorHandler currentIo = XSetIOErrorHandler(onIoError);
    if (currentIo != onIoError)
        previousIoErrorHandler = currentIo;
    XErrorHandler current = XSetErrorHandler(onError);
    if (current != onError)
        previousErrorHandler = current;
    ownDisplays[display] = lost;
    XSetIOErrorExitHandler(display, onConnectionBroken, lost);
}

void x11ForgetDisplay(Display *display)
{
    std::lock_guard<std::mutex> guard(lock);
    ownDisplays.erase(display);
}
