#pragma once

#include <QString>

// Opening INI files safely (see IniScreen.h for why a file is screened
// before Qt's settings layer reads it).

// True when the file at `path` may be handed to QSettings. A missing or
// unreadable file counts as safe: QSettings reads it as empty. Otherwise
// `why` (when given) names the file, the line and what is wrong.
bool iniFileIsSafe(const QString &path, QString *why = nullptr);

// The name to give QSettings for reading `path`: `path` itself when it is
// safe, else an empty name, with which QSettings reads nothing and writes
// nowhere (a refusal is logged). The file itself is never changed.
QString screenedIniPath(const QString &path);

// For a file the program keeps open and writes back (the configuration and
// the profile mirrors): when it fails the screen, it is renamed to
// "<name>.broken" (or "<name>.broken.N" when that is taken), so that its bytes
// stay for the user, and `factoryCopy` (when given and itself safe) is copied
// into its place. Returns true when the file was set aside.
bool setAsideUnsafeIni(const QString &path, const QString &factoryCopy);
