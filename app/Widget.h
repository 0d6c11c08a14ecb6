#pragma once

#include "device/Hid_Thread.h"

#include <QTimer>
#include <QWidget>

#include <functional>

class Ui_Controler;
class DeviceMonitor;

// The top-level window: owner of the device link and the window controller,
// and the device watcher. Device changes restart a 2048 ms single-shot timer
// whose expiry runs the next device check, so a burst of notifications gives
// one check after the last of them.
class Widget : public QWidget
{
    Q_OBJECT
public:
    // With `deferScene` the scene is made by the first startScene(): a
    // start in the background loads no QML until the window opens.
    explicit Widget(QWidget *parent = nullptr, bool deferScene = false);
    ~Widget() override;

    // Makes the scene run: its opening, sounds and pages. Once.
    void startScene();
    // Shows the window, starting the scene on the first show (a start in
    // the background has not made it run yet).
    void openWindow();
    // Hides the window to the tray and drops the scene until it opens again:
    // nothing of it runs or sounds while hidden.
    void hideToTray();
    bool sceneStarted = false;

    // Asked when the window is closed (close button, window manager): true
    // hides it instead (to the tray); unset or false closes it.
    std::function<bool()> hideOnClose;
    // A device was added or removed somewhere: (re)arm the debounce timer.
    void deviceChangeNotified();

    QTimer checkTimer;
    Ui_Controler *controller = nullptr;
    Hid_Thread hid;

signals:
    // Emitted at the end of every device check.
    void deviceChecked();
    // The scene was started (startScene) or dropped (hideToTray).
    void sceneStartedChanged();
    // The window was closed for good (not hidden to the tray).
    void closed();

public slots:
    void checkDevice();

protected:
    void customEvent(QEvent *e) override;
    void closeEvent(QCloseEvent *e) override;
    bool nativeEvent(const QByteArray &eventType, void *message, qintptr *result) override;

private:
    DeviceMonitor *monitor = nullptr;
    bool accessNoticeShown = false;
};
