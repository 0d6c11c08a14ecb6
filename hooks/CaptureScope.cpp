/*
 * Decides how far key capture reaches from the capture source's name and the window platform, and
 * turns that into a line for the user or a short name. captureScope picks the case, and
 * captureScopeReport and captureScopeName map it to text. An empty source means only the own
 * window's keys can be read, if any.
 */
#include "CaptureScope.h"

#include <QtGlobal>

namespace {
// Appended to every report whose scope is short of the whole desktop.
const char kWiden[] = "to record the keys of every application, add the user to the 'input' group "
                      "(sudo usermod -aG input $USER) and log in again";
} // namespace

bool isWaylandSession()
{
    return !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY")
        || qEnvironmentVariable("XDG_SESSION_TYPE") == QLatin1String("wayland");
}

bool ownWindowKeysReadable(const QString &windowPlatform)
{
    return windowPlatform == QLatin1String("xcb") || windowPlatform.startsWith(QLatin1String("wayland"));
}

bool captureSeesOwnWindows(const CaptureSituation &s)
{
    if (s.source == QLatin1String("win32") || s.source == QLatin1String("evdev"))
        return true;
    // An x11 source sees this window's keys only when the window runs on xcb, not as a native
    // Wayland client.
    if (s.source == QLatin1String("x11"))
        return s.windowPlatform == QLatin1String("xcb");
    return false;
}

CaptureScope captureScope(const CaptureSituation &s)
{
    if (s.source.isEmpty())
        return ownWindowKeysReadable(s.windowPlatform) ? CaptureScope::ThisWindow : CaptureScope::Off;
    // Example: source "x11" with waylandSession true gives X11Applications; the same source
    // outside Wayland, or "evdev" anywhere, gives Desktop.
    if (s.source == QLatin1String("x11") && s.waylandSession)
        return CaptureScope::X11Applications;
    return CaptureScope::Desktop;
}

QString captureScopeReport(const CaptureSituation &s)
{
    switch (captureScope(s)) {
    case CaptureScope::Desktop:
        return QStringLiteral("Input capture on: %1").arg(s.source);
    case CaptureScope::X11Applications:
        return QStringLiteral("Input capture on: %1, X11 applications only (and keys typed in this window); %2")
            .arg(s.source, QLatin1String(kWiden));
    case CaptureScope::ThisWindow:
        return QStringLiteral("Input capture: records keys typed in this window only; %1").arg(QLatin1String(kWiden));
    case CaptureScope::Off:
        break;
    }
    // Off has no report: callers get an empty string.
    return QString();
}

QString captureScopeName(CaptureScope scope)
{
    switch (scope) {
    case CaptureScope::Desktop: return QStringLiteral("desktop");
    case CaptureScope::X11Applications: return QStringLiteral("x11");
    case CaptureScope::ThisWindow: return QStringLiteral("window");
    case CaptureScope::Off: break;
    }
    return QStringLiteral("off");
}
