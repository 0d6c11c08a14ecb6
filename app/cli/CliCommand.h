#pragma once

// The program's subcommands (r7config status, profile 2, lighting wave ...):
// what the words after the program's name ask for. Qt Core only and free of
// any device or file access, so the table of accepted and refused words is
// tested on its own.

#include <QString>
#include <QStringList>

namespace cli {

// Exit codes a script can rely on.
enum ExitCode {
    ExitDone = 0,
    ExitFailed = 1,     // anything else: a file that cannot be read, busy, ...
    ExitUsage = 2,      // the command line is wrong
    ExitNoKeyboard = 3, // no keyboard, or no access to it
};

// The lighting effects of the colour page, in the order of its EFFECTS list:
// the position is the lighting type byte (0x00 .. 0x0B).
const QStringList &effectNames();

struct Lighting
{
    bool off = false;    // "lighting off": brightness 0, the rest kept
    int effect = -1;     // 0 .. 11 (type byte); -1 with off
    // -1: keep what the profile holds. The scales are the colour page's:
    int speed = -1;      // slider 1 (slowest) .. 7 (fastest)
    int brightness = -1; // slider 0 .. 7
    int direction = -1;  // 0 right, 1 left
    int colour = -1;     // colour table entry 0 .. 6, 7 for the loop through all
};

struct Command
{
    enum Verb { None, Help, Status, ShowProfile, SetProfile, Apply, Export, Import, SetLighting };
    Verb verb = None;
    int profile = 0; // 1-based ("P01" is 1); range checked against the keyboard's count later
    QString file;    // export and import, as given
    Lighting lighting;
    bool json = false;
};

struct Parsed
{
    bool ok = false;
    Command command;
    QString error; // plain words, for stderr, when !ok
};

// Parses the words after the program's name (the subcommand first).
Parsed parse(const QStringList &words);

// True when `word` is the name of a subcommand.
bool isSubcommand(const QString &word);

// The whole --help text: options, every subcommand, exit codes. `program`
// is the executable's name.
QString helpText(const QString &program);

// The lines of `r7config status` and `r7config profile`.
struct Status
{
    bool present = false;
    bool accessible = false;
    QString firmware;     // "01.0A" or "unknown"
    int mode = -1;        // keyboard option byte 1: 1 gaming, 0 normal; -1 unknown
    int profile = 0;      // 1-based; 0 unknown
    int profileCount = 0;
};
QByteArray formatStatus(const Status &status, bool json);
QByteArray formatProfile(int profile, bool json);

} // namespace cli
