#pragma once

#include "InstanceCommand.h"

#include <QByteArray>
#include <QList>
#include <QStringList>

#include <optional>

// What a second start and the running program say to each other over the
// local socket: lines of text, each ending in '\n'. Pure, so the socket
// handlers and the fuzz targets read the same way.
//
// To the running program:
//   "raise"                    show the window (what every start sends)
//   "raise <token>"            the same, with the start's activation token
//   "run" { " " <argument> }   run a command; each argument UTF-8,
//                              percent-encoded ("run" alone: no arguments)
// Back, one line per "run":
//   "reply <exit code> <out> <err>"   out and err percent-encoded
//
// A line with another first word is skipped (a later version may say more).
// A "raise" or "run" line that breaks the rules below, or any line longer
// than maxLine, is refused whole: nothing of it is done, and nothing after
// it on that connection is read.
namespace instancemessage {

// The request line of older starts, newline included.
extern const QByteArray raiseLine; // "raise\n"

// Bounds on what a request may carry.
constexpr qsizetype maxLine = 64 * 1024;       // a request line, newline excluded
constexpr qsizetype maxTokenBytes = 1024;      // printable ASCII, no blank
constexpr int maxArgs = 64;
constexpr qsizetype maxArgBytes = 4096;        // one argument, as UTF-8
constexpr qsizetype maxArgsBytes = 16 * 1024;  // all arguments together, as UTF-8

// Bounds on an answer.
constexpr qsizetype maxOutBytes = 256 * 1024;
constexpr qsizetype maxErrBytes = 16 * 1024;
constexpr qsizetype maxReplyLine = 16 + 3 * (maxOutBytes + maxErrBytes);

struct Request
{
    enum class Kind { Raise, Run };
    Kind kind = Kind::Raise;
    QByteArray token; // Raise: the activation token, empty when none came
    QStringList args; // Run: the command's words
};

struct Taken
{
    QList<Request> requests; // the complete requests, in order
    bool refused = false;    // a malformed or over-long line: drop the connection
};

// Appends `received` to `pending` and takes every complete line from it;
// what is left is the start of the next line. After a refusal `pending` is
// emptied and the lines after the refused one are not taken.
Taken take(QByteArray &pending, const QByteArray &received);

// Whether `token` may travel in a raise line.
bool validToken(const QByteArray &token);

// "raise\n", or "raise <token>\n" when `token` is valid.
QByteArray raiseRequest(const QByteArray &token);

// The request line for `args`, or std::nullopt when they exceed the bounds
// or hold a NUL (which no command line can).
std::optional<QByteArray> runRequest(const QStringList &args);

// The answer line for `reply`. An exit code outside 0..255 travels as 1; an
// answer whose out or err exceeds its bound travels as exit code 1 with a
// plain message instead (the command did run).
QByteArray replyLine(const CommandReply &reply);

struct ReplyTaken
{
    std::optional<CommandReply> reply; // the first complete answer
    bool refused = false;              // not an answer line, or too long
};

// Appends `received` to `pending` and takes the answer once its line is
// complete.
ReplyTaken takeReply(QByteArray &pending, const QByteArray &received);

} // namespace instancemessage
