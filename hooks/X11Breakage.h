#pragma once

#include <X11/Xlib.h>

// Xlib ends the process when a connection breaks (its default I/O error
// handler exits) and when a request fails (its default error handler exits).
// The program's own watching connections must survive both: an Xwayland
// restart, or a window destroyed between reading its id and asking about it.
// Xlib's handlers are process-wide, so one place installs them, handles the
// displays registered here and leaves every other display to the handlers
// that were in place before.

// From now on, a break of `display` sets *lost instead of ending the process
// (after that only XCloseDisplay may be called on it), and a failed request
// on it is ignored: the call reports its failure, nothing else happens.
void x11SurviveBreakage(Display *display, bool *lost);

// Before XCloseDisplay: the display is no longer handled here.
void x11ForgetDisplay(Display *display);
