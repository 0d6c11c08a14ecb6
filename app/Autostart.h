#pragma once

#include <QByteArray>
#include <QString>

// "Start with the desktop": an XDG autostart entry that starts the program
// in the tray (`--background`) when the user logs in. Qt Core only.
namespace autostart {

// The entry's name in the autostart folder.
QString entryFileName(); // "r7config.desktop"

// $XDG_CONFIG_HOME/autostart/r7config.desktop, or
// $HOME/.config/autostart/r7config.desktop when XDG_CONFIG_HOME is unset or
// not absolute (the XDG base directory rule). Empty when neither gives an
// absolute folder.
QString entryPath(const QString &xdgConfigHome, const QString &home);
// The same for this process's environment.
QString entryPath();

// The program the entry starts: the executable's absolute path when it is
// an installed r7config (its shipped data lies at `shippedRelative` from the
// executable's folder, e.g. ../share/r7config/modules), else the bare name
// "r7config", found on PATH at login.
QString programForEntry(const QString &exePath, const QString &shippedRelative);

// The Exec key's value for `program` with `--background`: the program is
// quoted when it holds blanks or characters the desktop entry format
// reserves, with '"', '`', '$' and '\' escaped inside the quotes, '%'
// doubled; then the string escapes of the format ('\' doubled).
QString execLine(const QString &program);

// The text of the entry that starts `program` in the tray.
QByteArray entryText(const QString &program);

// Whether the entry at `path` is there.
bool isEnabled(const QString &path);

// Writes the entry (atomically, creating the autostart folder) or removes
// it; other files in the folder are left alone. Removing a missing entry
// succeeds. On failure `error` says why and nothing was changed.
bool setEnabled(const QString &path, bool enabled, const QString &program, QString *error);

} // namespace autostart
