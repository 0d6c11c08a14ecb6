#pragma once

#include <QObject>

class Hook_Manager;
class myQQuickView;

// The keys typed into this program's own windows, from Qt's key events: on a
// Wayland desktop no capture of the whole desktop may be possible, and an X
// server beside the compositor sees only its own clients, yet a macro can
// always be recorded from the keys typed here. The hook manager counts them
// only while the running capture does not see these windows, so no key is
// counted twice. Watches every window of the application while it lives.
class OwnWindowKeys : public QObject
{
public:
    // Tells the manager where the windows live (the platform's name) and
    // starts watching their key events.
    explicit OwnWindowKeys(Hook_Manager *hooks, QObject *parent = nullptr);
    ~OwnWindowKeys() override;

    // Keeps the view's captureScope up to date with what the capture covers
    // ("desktop", "x11", "window", "off"), which the macro page shows.
    static void showScopeIn(Hook_Manager *hooks, myQQuickView *view);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    Hook_Manager *hooks;
};
