#pragma once

// Runs a parsed command against the keyboard and the profile files, and
// says what a script sees of it (app/InstanceCommand.h). The same steps run
// in a process of its own without a window (OfflineTarget) and inside the
// running program (AppTarget), where the window follows as for a click;
// what differs between the two is behind Target.

#include "app/InstanceCommand.h"
#include "app/cli/CliCommand.h"

#include <QMap>
#include <QString>
#include <QVariantList>

class Hid_Thread;
class QSettings;

namespace cli {

class Target
{
public:
    virtual ~Target() = default;

    virtual Hid_Thread &hid() = 0;
    // The working data folder (holding modules/).
    virtual QString dataFolder() const = 0;
    virtual int profileCount() const = 0;
    // The settings object of profile `index` (0-based); null when none.
    virtual QSettings *profile(int index) = 0;
    // The keyboard's current profile, 1-based; 0 when unknown.
    virtual int currentProfile() = 0;
    // Switches the keyboard to `profile` (1-based) as the profile menu does.
    // With `always` the 21H goes out even when the profile is current.
    virtual void switchProfile(int profile, bool always) = 0;
    // Replaces profile `index` (0-based) by a copy of `source`, atomically;
    // false with `error` when the copy failed (the profile is unchanged).
    virtual bool replaceProfile(int index, const QString &source, QString *error) = 0;
    // Colour page Apply of an effect in the current profile: stores the
    // lighting type and colours and sends 30H and 08H.
    virtual void setLighting(const QVariantList &led7, const QVariantList &colours21) = 0;
    // The key names and usage codes macros are encoded with.
    virtual QMap<QString, quint8> usbCodes() = 0;
    // The profile `index` (0-based) changed on disk or on the keyboard: what
    // shows it reads it again.
    virtual void profileChanged(int index) = 0;
};

// Where the keyboard stands: found, and openable by this user.
struct Presence
{
    bool present = false;
    bool accessible = false;
};
Presence presence(Hid_Thread &hid);

// Runs `command` (parsed; `file` already absolute) on `target`. Write
// exchanges have ended when it returns.
CommandReply run(const Command &command, Target &target);

// A file name of export or import as the program takes it: made absolute
// against `workingDir` (the caller's, not the program's); an error when it
// lies inside the data folder's modules/ (the program's own files) or
// names a folder.
QString checkedFileName(const QString &file, const QString &workingDir, const QString &dataFolder,
                        QString *error);

// The message for a keyboard that is absent or cannot be opened.
QString noKeyboardText(const Presence &p);

} // namespace cli
