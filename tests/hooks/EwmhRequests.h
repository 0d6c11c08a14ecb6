#pragma once

// What a pager or task bar asks of an EWMH window manager, and what it
// answers on the root window: for the tests that move the focus under a
// real window manager (openbox on a private Xvfb).

#include <X11/Xatom.h>
#include <X11/Xlib.h>

namespace ewmh {

// Brings `w` to the front as a pager does (source indication 2: obeyed
// without focus-stealing checks).
inline void requestActive(Display *d, Window w)
{
    XEvent ev = {};
    ev.xclient.type = ClientMessage;
    ev.xclient.window = w;
    ev.xclient.message_type = XInternAtom(d, "_NET_ACTIVE_WINDOW", False);
    ev.xclient.format = 32;
    ev.xclient.data.l[0] = 2;
    ev.xclient.data.l[1] = CurrentTime;
    XSendEvent(d, DefaultRootWindow(d), False, SubstructureRedirectMask | SubstructureNotifyMask, &ev);
    XFlush(d);
}

// Whether the root's window list `property` (_NET_ACTIVE_WINDOW,
// _NET_CLIENT_LIST) holds `w`.
inline bool rootListHas(Display *d, const char *property, Window w)
{
    Atom type;
    int format;
    unsigned long n = 0, after;
    unsigned char *data = nullptr;
    XGetWindowProperty(d, DefaultRootWindow(d), XInternAtom(d, property, False), 0, 1024, False, XA_WINDOW, &type,
                       &format, &n, &after, &data);
    bool found = false;
    for (unsigned long i = 0; data && i < n; ++i)
        found = found || reinterpret_cast<unsigned long *>(data)[i] == w;
    if (data)
        XFree(data);
    return found;
}

inline bool isActive(Display *d, Window w)
{
    return rootListHas(d, "_NET_ACTIVE_WINDOW", w);
}

inline bool isManaged(Display *d, Window w)
{
    return rootListHas(d, "_NET_CLIENT_LIST", w);
}

} // namespace ewmh
