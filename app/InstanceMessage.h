#pragma once

#include <QByteArray>

// What a second start sends to the running program over its local socket:
// lines of text, of which "raise" asks it to show its window. Pure, so the
// socket handler and the fuzz target read the same way.
namespace instancemessage {

// The request line, newline included.
extern const QByteArray raiseLine; // "raise\n"

// The most bytes held for a line whose newline has not come yet. A request
// is six bytes; anything longer is not ours.
constexpr int maxPending = 256;

struct Taken
{
    int raises = 0;      // complete "raise" lines taken
    bool tooLong = false; // a line ran past maxPending: drop the connection
};

// Appends `received` to `pending` and takes every complete line from it,
// counting the requests; what is left is the start of the next line. When
// that start exceeds maxPending, `pending` is emptied and tooLong set.
Taken take(QByteArray &pending, const QByteArray &received);

} // namespace instancemessage
