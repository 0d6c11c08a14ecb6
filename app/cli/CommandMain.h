#pragma once

#include <QStringList>

// The program started with a subcommand (r7config status, ...): sends it to
// the program running for the same data folder, or, when none runs, runs it
// here with a Qt Core application only (no display, no scene, no sound).
// Prints the answer (stdout, messages on stderr) and returns the exit code.
// `installBackend` (may be null) is called before the keyboard is looked
// for: the demo build installs its virtual keyboard there.
int runCommandLine(int argc, char **argv, const QStringList &words, void (*installBackend)());

// What --version prints; the demo build says that it talks to a virtual
// keyboard.
QString versionText(bool demo);
