/*
 * Builds and reads the line protocol between a second start and the running program. take() keeps
 * unfinished bytes in the caller's `pending` buffer, cuts out complete lines and passes each to
 * parseLine(), which turns it into a Request, skips it or refuses it; parseRun() and decode()
 * check each argument against the header's bounds. Going the other way, runRequest() and
 * replyLine() build lines, and takeReply() reads the first answer line. Both directions encode
 * with Qt's percent encoding and decode with the strict decode(), so the sender and the receiver
 * apply the same bounds.
 */
#include "InstanceMessage.h"

#include <QByteArrayView>
#include <QString>
#include <QStringDecoder>

#include <algorithm>

namespace instancemessage {

const QByteArray raiseLine = QByteArrayLiteral("raise\n");

namespace {

// The characters that QByteArray::toPercentEncoding leaves unencoded by default, so decode()
// accepts exactly the bare characters that encode() can produce.
bool unreserved(char c)
{
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '.'
           || c == '_' || c == '~';
}

// Returns -1 for anything that is not a hex digit, which decode() treats as a refusal; either case
// is accepted, so "%2f" and "%2F" both give '/'.
int hexValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    return -1;
}

QByteArray encode(const QByteArray &raw)
{
    return raw.toPercentEncoding();
}

// The strict reverse of encode(): only unreserved characters and "%XX";
// anything else (a blank, a stray '%', a raw byte above 127) is refused,
// where QByteArray::fromPercentEncoding would let it through.
std::optional<QByteArray> decode(QByteArrayView text, qsizetype maxBytes)
{
    QByteArray out;
    out.reserve(qMin(text.size(), maxBytes));
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char c = text.at(i);
        if (c == '%') {
            // A '%' needs two characters after it: in "a%4", i is 1 and i + 2 equals the size 3,
            // so the text is refused.
            if (i + 2 >= text.size())
                return std::nullopt;
            const int high = hexValue(text.at(i + 1));
            const int low = hexValue(text.at(i + 2));
            if (high < 0 || low < 0)
                return std::nullopt;
            // For example, "%41" gives 4 * 16 + 1 = 65, which is 'A'.
            out += char(high * 16 + low);
            i += 2;
        } else if (unreserved(c)) {
            out += c;
        } else {
            return std::nullopt;
        }
        // The bound is checked after every byte, so an over-long field is refused as soon as it
        // passes maxBytes rather than after it is fully decoded.
        if (out.size() > maxBytes)
            return std::nullopt;
    }
    return out;
}

// The text of UTF-8 that converts to text and back unchanged: no invalid,
// overlong or surrogate sequences, and no NUL. A leading byte order mark is
// kept, as an argument may start with one.
std::optional<QString> utf8Text(const QByteArray &bytes)
{
    // UTF-8 allows U+0000, so the decoder would accept a NUL; it is refused here first.
    if (bytes.contains('\0'))
        return std::nullopt;
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless | QStringDecoder::Flag::ConvertInitialBom);
    const QString text = decoder.decode(bytes);
    // The round trip compares bytes, so input the decoder accepted but would encode differently is
    // refused.
    if (decoder.hasError() || text.toUtf8() != bytes)
        return std::nullopt;
    return text;
}

// `rest` is the line after "run", and every field follows exactly one blank. An empty field gives
// an empty argument: "run " yields one empty argument, which is also what runRequest() produces
// for [""].
std::optional<Request> parseRun(QByteArrayView rest)
{
    Request request;
    request.kind = Request::Kind::Run;
    if (rest.isEmpty())
        return request; // "run": no arguments
    if (rest.front() != ' ')
        return std::nullopt;
    qsizetype total = 0;
    qsizetype at = 1;
    while (true) {
        qsizetype blank = rest.indexOf(' ', at);
        const QByteArrayView field = rest.sliced(at, (blank < 0 ? rest.size() : blank) - at);
        // The count is checked before the field is decoded, so a 65th field is refused without any
        // decoding work.
        if (request.args.size() >= maxArgs)
            return std::nullopt;
        const std::optional<QByteArray> arg = decode(field, maxArgBytes);
        const std::optional<QString> text = arg ? utf8Text(*arg) : std::nullopt;
        if (!text)
            return std::nullopt;
        // Decoded UTF-8 sizes are summed, not encoded ones, matching the sum that runRequest()
        // checks.
        total += arg->size();
        if (total > maxArgsBytes)
            return std::nullopt;
        request.args.append(*text);
        if (blank < 0)
            break;
        at = blank + 1;
    }
    return request;
}

// What one line (without its newline) is: a request, a line of another
// kind that is skipped, or a refusal.
enum class LineKind { Request, Skipped, Refused };

// Only an exact first word counts. "raise" and "raise <token>" are raise requests, "raise " with
// an empty token is refused because validToken() rejects it, and "raised" or "running" are
// skipped.
LineKind parseLine(QByteArrayView line, Request &request)
{
    if (line == "raise") {
        request = Request();
        return LineKind::Request;
    }
    if (line.startsWith("raise ")) {
        const QByteArray token = line.sliced(6).toByteArray();
        if (!validToken(token))
            return LineKind::Refused;
        request = Request();
        request.token = token;
        return LineKind::Request;
    }
    if (line == "run" || line.startsWith("run ")) {
        std::optional<Request> run = parseRun(line.sliced(3));
        if (!run)
            return LineKind::Refused;
        request = *run;
        return LineKind::Request;
    }
    return LineKind::Skipped;
}

} // namespace

// A plain char may be signed, so bytes above 127 read as negative, fail the lower bound and are
// refused as well.
bool validToken(const QByteArray &token)
{
    if (token.isEmpty() || token.size() > maxTokenBytes)
        return false;
    for (const char c : token) {
        if (c < 0x21 || c > 0x7e)
            return false;
    }
    return true;
}

// `from` is the first byte not yet searched for a newline, and `start` is the start of the current
// line. For example, with pending "rai" and received "se\nrun", the search starts at 3 and finds
// '\n' at 5, giving the line "raise"; the first 6 bytes are then removed, which leaves "run".
Taken take(QByteArray &pending, const QByteArray &received)
{
    Taken taken;
    // Only the new bytes can end a line: a line sent a byte at a time costs
    // no more than one sent at once.
    qsizetype from = pending.size();
    pending += received;
    qsizetype start = 0;
    for (qsizetype end; (end = pending.indexOf('\n', from)) >= 0; start = from = end + 1) {
        const QByteArrayView line = QByteArrayView(pending).sliced(start, end - start);
        Request request;
        // Length is checked before parsing, so an over-long line is refused even when its first
        // word would have been skipped.
        const LineKind kind = line.size() > maxLine ? LineKind::Refused : parseLine(line, request);
        if (kind == LineKind::Refused) {
            pending.clear();
            taken.refused = true;
            return taken;
        }
        if (kind == LineKind::Request)
            taken.requests.append(request);
    }
    pending.remove(0, start);
    // An unfinished line is refused once it passes maxLine, without waiting for a newline that
    // would let the buffer grow without limit.
    if (pending.size() > maxLine) {
        pending.clear();
        taken.refused = true;
    }
    return taken;
}

// An unusable token falls back to a bare raise, because the receiver would otherwise refuse the
// whole line.
QByteArray raiseRequest(const QByteArray &token)
{
    if (!validToken(token))
        return raiseLine;
    return "raise " + token + '\n';
}

std::optional<QByteArray> runRequest(const QStringList &args)
{
    if (args.size() > maxArgs)
        return std::nullopt;
    QByteArray line = QByteArrayLiteral("run");
    qsizetype total = 0;
    for (const QString &arg : args) {
        const QByteArray bytes = arg.toUtf8();
        // Text that does not survive the trip (a lone surrogate) would arrive
        // as something else: refuse it here rather than run another command.
        if (bytes.size() > maxArgBytes || utf8Text(bytes) != arg)
            return std::nullopt;
        total += bytes.size();
        if (total > maxArgsBytes)
            return std::nullopt;
        line += ' ' + encode(bytes);
    }
    return line + '\n';
}

QByteArray replyLine(const CommandReply &reply)
{
    // The replacement answer has an empty out and a short err, so the recursive call never takes
    // this branch again.
    if (reply.out.size() > maxOutBytes || reply.err.size() > maxErrBytes) {
        CommandReply tooLong;
        tooLong.exitCode = 1;
        tooLong.err = QByteArrayLiteral("r7config: the command ran (exit code ") + QByteArray::number(reply.exitCode)
                      + QByteArrayLiteral(") but its output is too long to pass on\n");
        return replyLine(tooLong);
    }
    // For example, -1 and 256 both travel as 1, which keeps every code within the one to three
    // digits that takeReply() requires.
    const int exitCode = reply.exitCode >= 0 && reply.exitCode <= 255 ? reply.exitCode : 1;
    return "reply " + QByteArray::number(exitCode) + ' ' + encode(reply.out) + ' ' + encode(reply.err) + '\n';
}

// Only the first line is read; any bytes after its newline stay in `pending`.
ReplyTaken takeReply(QByteArray &pending, const QByteArray &received)
{
    ReplyTaken taken;
    const qsizetype from = pending.size();
    pending += received;
    const qsizetype end = pending.indexOf('\n', from);
    if (end < 0) {
        if (pending.size() > maxReplyLine) {
            pending.clear();
            taken.refused = true;
        }
        return taken;
    }
    const QByteArray line = pending.left(end);
    pending.remove(0, end + 1);
    const QList<QByteArray> fields = line.split(' ');
    // Percent encoding turns a blank into %20, so out and err contain no blank and the line always
    // splits into four fields. For example, "reply 0  " splits into "reply", "0", "" and "", which
    // is a valid answer with empty output.
    bool ok = fields.size() == 4 && fields.at(0) == "reply" && line.size() <= maxReplyLine;
    int exitCode = -1;
    if (ok) {
        const QByteArray &code = fields.at(1);
        // Three digits at most means toInt() cannot overflow; a value such as 999 then fails the
        // check against 255.
        ok = !code.isEmpty() && code.size() <= 3
             && std::all_of(code.begin(), code.end(), [](char c) { return c >= '0' && c <= '9'; });
        exitCode = ok ? code.toInt() : -1;
        ok = ok && exitCode <= 255;
    }
    const std::optional<QByteArray> out = ok ? decode(fields.at(2), maxOutBytes) : std::nullopt;
    const std::optional<QByteArray> err = ok ? decode(fields.at(3), maxErrBytes) : std::nullopt;
    if (!out || !err) {
        pending.clear();
        taken.refused = true;
        return taken;
    }
    CommandReply reply;
    reply.exitCode = exitCode;
    reply.out = *out;
    reply.err = *err;
    taken.reply = reply;
    return taken;
}

} // namespace instancemessage
