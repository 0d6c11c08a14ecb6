/*
 * Reads the command line in two ways. onlyPrintsText scans raw argv for help or version requests,
 * before any application object exists. parseCommandLine splits off a subcommand and lets a
 * QCommandLineParser, set up by addProgramOptions, choose among help, version, error and a normal
 * run.
 */
#include "CommandLine.h"

#include <QCommandLineParser>

#include <cstring>

bool onlyPrintsText(int argc, char **argv)
{
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--") == 0)
            return false; // the rest are positional arguments, never options
        // Only exact matches count: "-hv" or "--help=x" is not seen here.
        for (const char *flag : {"-h", "--help", "-?", "--help-all", "-v", "--version"}) {
            if (std::strcmp(argv[i], flag) == 0)
                return true;
        }
    }
    return false;
}

void addProgramOptions(QCommandLineParser &parser)
{
    parser.setApplicationDescription(QStringLiteral(
        "Configuration tool for the R7 USB gaming keyboard: key assignments, lighting, macros and profiles.\n"
        "Keeps its data in a writable modules/ folder beside the executable when there is one, "
        "otherwise in $XDG_DATA_HOME/r7config (~/.local/share/r7config).\n"
        "A second start shows the running program's window."));
    parser.addHelpOption();
    parser.addVersionOption();
    parser.addOption(QCommandLineOption(
        QStringLiteral("background"),
        QStringLiteral("Start in the tray with the window hidden, without the opening and its sounds "
                       "(when no tray comes up within 10 s, the window opens).")));
}

CommandLineRequest parseCommandLine(const QStringList &arguments)
{
    CommandLineRequest request;
    // A subcommand takes every word after it; the options before it are the
    // program's.
    QStringList options = arguments.mid(0, 1);
    for (int i = 1; i < arguments.size(); ++i) {
        const QString &word = arguments.at(i);
        if (word == QLatin1String("--")) {
            // "--" and everything after it go to the parser as positional arguments; no subcommand
            // is looked for past it.
            options += arguments.mid(i);
            break;
        }
        // Words without a leading dash, and a lone "-", start the subcommand.
        // ["r7config","status","--help"] gives Command with ["status","--help"], and the parser
        // sees only the program name.
        if (!word.startsWith(QLatin1Char('-')) || word == QLatin1String("-")) {
            request.action = CommandLineRequest::Command;
            request.commandWords = arguments.mid(i);
            break;
        }
        options << word;
    }

    QCommandLineParser parser;
    addProgramOptions(parser);
    // A parse error overrides Command: ["r7config","--bogus","status"] gives Error, and
    // commandWords is then cleared below.
    if (!parser.parse(options)) {
        request.action = CommandLineRequest::Error;
        request.errorText = parser.errorText();
    } else if (parser.isSet(QStringLiteral("help-all"))) {
        request.action = CommandLineRequest::HelpAll;
    } else if (parser.isSet(QStringLiteral("help"))) {
        request.action = CommandLineRequest::Help;
    } else if (parser.isSet(QStringLiteral("version"))) {
        request.action = CommandLineRequest::Version;
    } else if (request.action != CommandLineRequest::Command) {
        request.background = parser.isSet(QStringLiteral("background"));
    }
    if (request.action != CommandLineRequest::Command)
        request.commandWords.clear();
    return request;
}
