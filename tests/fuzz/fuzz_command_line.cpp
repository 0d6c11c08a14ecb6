// The command line: the arguments (separated by NUL bytes in the input) as
// the start-up reads them before and after the application object exists.
#include "app/CommandLine.h"
#include "app/cli/CliCommand.h"
#include "tests/fuzz/FuzzSupport.h"

#include <QList>

#include <cstdlib>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QList<QByteArray> parts = fuzz::bytes(data, size).split('\0');
    if (parts.size() > 32)
        return 0;
    std::vector<QByteArray> args{QByteArrayLiteral("r7config")};
    QStringList arguments{QStringLiteral("r7config")};
    for (const QByteArray &p : parts) {
        args.push_back(p);
        arguments << QString::fromLocal8Bit(p);
    }
    std::vector<char *> argv;
    for (QByteArray &a : args)
        argv.push_back(a.data());
    argv.push_back(nullptr);

    const bool printsOnly = onlyPrintsText(int(args.size()), argv.data());
    const CommandLineRequest request = parseCommandLine(arguments);
    // What is started without a display must end after printing: it may
    // never go on to run the program.
    if (printsOnly && request.action == CommandLineRequest::Run)
        std::abort();
    if (request.action == CommandLineRequest::Error && request.errorText.isEmpty())
        std::abort();
    // A subcommand's words: accepted with values in range, or refused with
    // words saying why.
    if (request.action == CommandLineRequest::Command) {
        const cli::Parsed parsed = cli::parse(request.commandWords);
        if (!parsed.ok && parsed.error.isEmpty())
            std::abort();
        const cli::Lighting &l = parsed.command.lighting;
        if (parsed.ok && (l.speed > 7 || l.brightness > 7 || l.colour > 7 || l.effect > 11 || l.direction > 1))
            std::abort();
    }
    return 0;
}
