#pragma once

#include "app/CommandLine.h"
#include "app/data/DataFolder.h"

#include <QString>

// Makes the executable's folder the working directory: every ./modules/
// path of the program resolves against it. Call after the application
// object exists and before anything reads a file.
void enterExecutableFolder();

// The data folder for this executable: beside it when a writable modules/
// is there, else the per-user folder (see app/data/DataFolder.h).
datafolder::Choice chooseDataFolder();

// Brings the shipped data into the chosen folder and makes that folder the
// working directory. False when the program cannot run (no data folder);
// a refresh that failed leaves the old, whole files and only warns.
bool enterDataFolder(const datafolder::Choice &choice);

// Shows a start-up problem: on the error channel, and in a message box when
// there is a screen to show it on.
void reportStartupProblem(const QString &text, bool fatal);
