#pragma once

#include <QString>
#include <QStringList>

class QCommandLineParser;

// The program's command line: --help, --version and --background, or a
// subcommand (app/cli/CliCommand.h) with its own words. Qt Core only, so that
// the fuzz target reads arguments exactly as the program does. It is read
// before any application object exists: a wrong option is reported without
// a display.

// --help and --version print and exit; they need no display, so the
// program starts them on the offscreen platform. True when argv asks for one
// (arguments after "--" are no options).
bool onlyPrintsText(int argc, char **argv);

// Declares the program's options and description on `parser`.
void addProgramOptions(QCommandLineParser &parser);

// What the arguments (program name first) ask for, read by a parser set up
// with addProgramOptions.
struct CommandLineRequest
{
    enum Action { Run, Help, HelpAll, Version, Error, Command };
    Action action = Run;
    QString errorText; // for Error
    bool background = false; // --background: start in the tray, window hidden
    // For Command: the subcommand and the words after it (the first word
    // that is no option, before any "--").
    QStringList commandWords;
};
CommandLineRequest parseCommandLine(const QStringList &arguments);
