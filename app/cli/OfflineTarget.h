#pragma once

#include "app/cli/CommandRunner.h"
#include "device/Hid_Thread.h"

#include <QList>

// A command run without the program: this process opens the keyboard and
// the profile files of the data folder itself, with no window, scene or
// sound. Qt Core only.
class OfflineTarget : public cli::Target
{
public:
    // Reads the hardware definition and opens the profile files of
    // `dataFolder` (which holds modules/), and looks for the keyboard.
    explicit OfflineTarget(const QString &dataFolder);
    ~OfflineTarget() override;

    Hid_Thread &hid() override { return link; }
    QString dataFolder() const override { return folder; }
    int profileCount() const override { return int(profiles.size()); }
    QSettings *profile(int index) override { return profiles.value(index); }
    int currentProfile() override;
    void switchProfile(int profile, bool always) override;
    bool replaceProfile(int index, const QString &source, QString *error) override;
    void setLighting(const QVariantList &led7, const QVariantList &colours21) override;
    QMap<QString, quint8> usbCodes() override;
    void profileChanged(int index) override;

private:
    QString folder;
    Hid_Thread link;
    QList<QSettings *> profiles;
};
