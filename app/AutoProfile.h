#pragma once

#include "app/autoprofile/AutoProfileSwitcher.h"
#include "app/autoprofile/ProfileRules.h"
#include "hooks/ActiveWindowSource.h"

#include <QObject>
#include <QPointer>
#include <QString>

#include <memory>

class QFileSystemWatcher;
class Widget;

// The automatic profiles of the running program: the source of the
// application in front feeds the switcher, the rules file (read at start and
// again whenever it changes on disk) configures it, and the device checks
// tell it whether the keyboard is there and which profile it holds.
//
// Every profile switch the program makes outside the profile menu goes
// through here (automatic or chosen in the tray): with the scene made it is
// exactly a click on that profile in the menu, before that it sends 21H and
// records the profile, which the scene shows once it is made. Profiles are
// counted from 1 here ("P01" is 1).
class AutoProfile : public QObject
{
    Q_OBJECT
public:
    // Without a source, the one for this desktop (createActiveWindowSource).
    explicit AutoProfile(Widget *widget, std::unique_ptr<ActiveWindowSource> source = nullptr,
                         QObject *parent = nullptr);
    ~AutoProfile() override;

    // Reads the rules, watches their file and starts the source.
    void start();

    // The rules file (absolute) and what was last read from it.
    QString rulesPath() const { return m_rulesPath; }
    const autoprofile::RuleSet &rules() const { return m_rules; }
    // Why the file was not used (unreadable or broken); empty when it was.
    QString rulesError() const { return m_rulesError; }

    // Stores `automatic` in the rules file (the watcher then reads it back).
    // Refuses, with `error`, when the file read as broken: writing would
    // replace the rules the user is still to mend.
    bool setAutomatic(bool on, QString *error);

    // The keyboard's current profile as far as the program knows; 0: unknown.
    int currentProfile() const;
    // How many profiles the keyboard holds.
    int profileCount() const;
    bool keyboardPresent() const { return m_present; }

    // A profile chosen by the user outside the profile menu (the tray): the
    // same switch as a click in the menu, and a manual choice.
    void chooseProfile(int profile);

    autoprofile::AutoProfileSwitcher *switcher() { return &m_switcher; }
    ActiveWindowSource *source() { return m_source.get(); }

signals:
    // The current profile changed (a switch of any kind, or a device check).
    void currentProfileChanged(int profile);
    // The rules were read again (also when the file turned out broken).
    void rulesChanged();
    // The keyboard was switched because `application` came to the front.
    void automaticSwitch(int profile, const QString &application);

public slots:
    void reloadRules();
    // The scene was made (or dropped): its menu's clicks are manual choices.
    void sceneStarted();
    // The device check's outcome.
    void deviceChecked();

private slots:
    void onMenuIndexChanged(int index);

private:
    void switchTo(int profile);
    void onAutomaticSwitch(int profile);
    void onWindowActivated(const ActiveWindow &window);
    void watchRulesFile();
    void noteCurrent(int profile);
    QObject *profileMenu() const;

    QPointer<Widget> m_widget;
    std::unique_ptr<ActiveWindowSource> m_source;
    autoprofile::AutoProfileSwitcher m_switcher;
    QFileSystemWatcher *m_watcher = nullptr;
    QString m_rulesPath;
    autoprofile::RuleSet m_rules;
    QString m_rulesError;
    ActiveWindow m_front; // the last foreign window that came to the front
    bool m_present = false;
    int m_lastCurrent = -1;
    bool m_switching = false; // inside switchTo: the menu's signal is ours
    QPointer<QObject> m_connectedMenu; // the profile menu whose clicks we hear
};

// "P03": the profile menu's name of profile 3.
QString profileName(int profile);

// The name a notification gives the application in front: its window class,
// else its executable's file name, else its title.
QString applicationName(const ActiveWindow &window);

// The text of the notification on an automatic switch: "P03 — Firefox".
QString switchNotificationText(int profile, const QString &application);

// Shows `text` through the desktop's notification service on the session
// bus, without waiting for an answer; nothing happens when there is no bus
// or no service.
void sendDesktopNotification(const QString &text);
