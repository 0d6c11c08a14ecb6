#pragma once

#include "app/InstanceCommand.h"
#include "app/cli/CommandRunner.h"

#include <QObject>
#include <QPointer>

class AutoProfile;
class Widget;

// The commands another start sends to the running program: run through the
// program's own objects (the view, the profile menu), so the window follows
// as it does for a click. One at a time: a command that arrives while
// another runs (device exchanges let events through) is refused as busy.
class AppCommands : public QObject
{
    Q_OBJECT
public:
    AppCommands(Widget *widget, AutoProfile *autoProfile, QObject *parent = nullptr);

    // The CommandHandler of SingleInstance. File names in `args` must be
    // absolute (the sender's working folder is not the program's).
    void handle(const QStringList &args, const std::function<void(const CommandReply &)> &done);
    CommandHandler handler();

    bool isBusy() const { return busy; }

private:
    QPointer<Widget> widget;
    QPointer<AutoProfile> autoProfile;
    bool busy = false;
};

// The running program as a command's target.
class AppTarget : public cli::Target
{
public:
    AppTarget(Widget *widget, AutoProfile *autoProfile);

    Hid_Thread &hid() override;
    QString dataFolder() const override;
    int profileCount() const override;
    QSettings *profile(int index) override;
    int currentProfile() override;
    void switchProfile(int profile, bool always) override;
    bool replaceProfile(int index, const QString &source, QString *error) override;
    void setLighting(const QVariantList &led7, const QVariantList &colours21) override;
    QMap<QString, quint8> usbCodes() override;
    void profileChanged(int index) override;

private:
    Widget *widget;
    AutoProfile *autoProfile;
};
