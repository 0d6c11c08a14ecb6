#pragma once

#include <QObject>

class QScreen;
class Widget;
class myQQuickView;

// Dresses the top-level Widget as the frameless translucent scene window,
// creates the view and publishes the host objects to the scene; moves,
// closes and marks the window busy on the scene's behalf.
class Ui_Controler : public QObject
{
    Q_OBJECT
public:
    explicit Ui_Controler(QObject *parent = nullptr);

    // Without `loadScene` the scene is made by the first loadScene() (a
    // start in the background makes it only when the window first opens).
    void init(Widget *window, bool loadScene = true);
    // Publishes the host objects and loads the scene; once.
    void loadScene();
    bool sceneLoaded() const { return m_sceneLoaded; }
    // Stops the scene's sounds and drops the scene (its timers, animations
    // and memory) until the next loadScene().
    void unloadScene();

    // Scales the scene down when the window's screen offers less room than
    // the scene needs (aspect kept, never enlarged), sizes the window to it
    // and keeps such a window inside the screen's available area. Run on
    // every scene load and when the window's screen or its room changes.
    void fitToScreen();

    Widget *window = nullptr;
    myQQuickView *view = nullptr;

public slots:
    void onMinimize();
    // Hands a drag of the frameless window to the window system (needed on
    // Wayland, where a program cannot place its own window); false where the
    // platform refuses, and the scene then moves the window itself.
    bool startSystemMove();
    void onXChanged(int x);
    void onYChanged(int y);
    void setBusy(int busyTime = 0);
    // The notice on how to get access to a keyboard that is there but may
    // not be opened; shown once the scene's call has returned.
    void showAccessNotice();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void followScreen(QScreen *screen);
    bool m_sceneLoaded = false;
    QMetaObject::Connection m_screenRoom;
};
