#pragma once

#include <QString>

// Where the program keeps its run-time data, and how the shipped modules/
// folder is brought into it.
//
// A build folder or a portable copy keeps a writable modules/ beside the
// executable and works there. An installed program finds its shipped data
// read-only under <prefix>/share/r7config/modules and works in a per-user
// folder ($XDG_DATA_HOME/r7config, by default ~/.local/share/r7config), into
// which the first start copies the shipped modules/ and a start after a
// version change refreshes them.
namespace datafolder {

// The user's own files in modules/: the configuration, the profile mirrors
// and the macro library. A refresh creates them when missing and never
// overwrites them; every other file is shipped data and is refreshed.
// `relative` is a path below modules/ with '/' separators.
bool isUserFile(const QString &relative);

// $XDG_DATA_HOME/r7config, or $HOME/.local/share/r7config when XDG_DATA_HOME
// is unset or not absolute (as the XDG base directory rules say). Empty when
// neither gives an absolute folder.
QString userDataFolder(const QString &xdgDataHome, const QString &home);

// Name of the file inside the per-user modules/ that records which version
// of the shipped data it holds.
QString versionFileName();

// Brings `dst` up to date with the shipped `src` by the rule of isUserFile:
// shipped files whose content differs are replaced, the configuration and
// profiles only created when missing, and the default macros only copied into
// a macro folder this call creates (a macro the user deleted or renamed stays
// gone); dst/macro always exists afterwards. Each file is written to
// a temporary name and renamed, so a file is either the old or the new one.
// Returns false and sets `error` when a file could not be read or written.
bool syncModules(const QString &src, const QString &dst, QString *error);

// What start-up decided.
struct Choice
{
    QString workFolder;     // becomes the working directory (holds modules/)
    QString shippedModules; // where the read-only shipped copy lies; empty when working beside the executable
    bool perUser = false;
    QString error;          // non-empty: no usable data folder
};

// Decides the working folder for an executable in `exeDir`. `shippedRelative`
// is the path from the executable's folder to the installed modules/
// (e.g. ../share/r7config/modules).
Choice choose(const QString &exeDir, const QString &shippedRelative,
              const QString &xdgDataHome, const QString &home);

// A writable folder beside the executable, tested by creating a file there
// (access bits alone say nothing for root).
bool isWritableFolder(const QString &path);

// Makes choice.workFolder/modules current with the shipped data for `version`:
// the first start copies everything into a staging folder and renames it into
// place (a failure leaves no modules/ behind); a start with another recorded
// version refreshes by syncModules and records the version last, so an
// interrupted refresh is repeated at the next start. Nothing to do when
// choice.perUser is false. Returns false with a message in `error`.
bool prepare(const Choice &choice, const QString &version, QString *error);

} // namespace datafolder
