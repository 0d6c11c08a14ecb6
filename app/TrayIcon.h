#pragma once

#include <QList>
#include <QObject>
#include <QPointer>

class AutoProfile;
class QAction;
class QMenu;
class QSystemTrayIcon;
class Widget;

// The program in the desktop's tray: its icon, the current profile in the
// tooltip ("P03"), and a menu with Open/Hide, one entry per profile of the
// keyboard (the current one checked; choosing one is the same switch as a
// click in the profile menu), "Automatic profiles" and Quit.
//
// Made only where the desktop has a tray (available()); without one the
// program offers none of this.
class TrayIcon : public QObject
{
    Q_OBJECT
public:
    static bool available();

    TrayIcon(Widget *widget, AutoProfile *autoProfile, QObject *parent = nullptr);
    ~TrayIcon() override;

    QSystemTrayIcon *icon() const { return m_icon; }
    QMenu *menu() const { return m_menu; }

    QAction *openAction() const { return m_open; }
    QAction *automaticAction() const { return m_automatic; }
    QAction *quitAction() const { return m_quit; }
    QList<QAction *> profileActions() const { return m_profiles; }

public slots:
    // Tooltip, checks and entries from the current state.
    void refresh();

signals:
    // Quit was chosen.
    void quitRequested();

private:
    void toggleWindow();
    void rebuildProfiles();

    QPointer<Widget> m_widget;
    AutoProfile *m_auto = nullptr;
    QSystemTrayIcon *m_icon = nullptr;
    QMenu *m_menu = nullptr;
    QAction *m_open = nullptr;
    QAction *m_profileSeparator = nullptr;
    QAction *m_automatic = nullptr;
    QAction *m_quit = nullptr;
    QList<QAction *> m_profiles;
};
