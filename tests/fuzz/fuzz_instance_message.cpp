// What reaches the single-instance socket, arriving in pieces of any size,
// and what comes back to a command: read the same way however it is cut,
// always within bounds, and what is read travels again unchanged.
#include "app/InstanceMessage.h"
#include "tests/fuzz/FuzzSupport.h"

#include <cstdlib>

namespace {

using instancemessage::Request;

bool same(const Request &a, const Request &b)
{
    return a.kind == b.kind && a.token == b.token && a.args == b.args;
}

bool same(const QList<Request> &a, const QList<Request> &b)
{
    if (a.size() != b.size())
        return false;
    for (qsizetype i = 0; i < a.size(); ++i) {
        if (!same(a.at(i), b.at(i)))
            return false;
    }
    return true;
}

void check(bool condition)
{
    if (!condition)
        std::abort();
}

// A request that was read keeps the bounds and reads back the same when
// sent again.
void checkRequest(const Request &request)
{
    QByteArray line;
    if (request.kind == Request::Kind::Raise) {
        check(request.token.isEmpty() || instancemessage::validToken(request.token));
        line = instancemessage::raiseRequest(request.token);
    } else {
        check(request.args.size() <= instancemessage::maxArgs);
        const std::optional<QByteArray> run = instancemessage::runRequest(request.args);
        check(bool(run));
        line = *run;
    }
    QByteArray pending;
    const instancemessage::Taken again = instancemessage::take(pending, line);
    check(!again.refused && again.requests.size() == 1 && same(again.requests.first(), request) && pending.isEmpty());
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size < 1)
        return 0;
    const QByteArray input = fuzz::bytes(data + 1, size - 1);
    // The first byte: the size of the pieces.
    const qsizetype piece = 1 + data[0];

    QByteArray pending;
    const instancemessage::Taken whole = instancemessage::take(pending, input);
    check(pending.size() <= instancemessage::maxLine);

    QList<Request> requests;
    bool cut = false;
    pending.clear();
    for (qsizetype at = 0; at < input.size() && !cut; at += piece) {
        const instancemessage::Taken taken = instancemessage::take(pending, input.mid(at, piece));
        check(pending.size() <= instancemessage::maxLine);
        requests += taken.requests;
        cut = taken.refused;
    }
    check(cut == whole.refused && same(requests, whole.requests));
    for (const Request &request : whole.requests)
        checkRequest(request);

    // The same bytes as an answer to a command.
    QByteArray replyPending;
    const instancemessage::ReplyTaken taken = instancemessage::takeReply(replyPending, input);
    check(!(taken.reply && taken.refused));
    if (taken.reply) {
        const CommandReply &reply = *taken.reply;
        check(reply.exitCode >= 0 && reply.exitCode <= 255 && reply.out.size() <= instancemessage::maxOutBytes
              && reply.err.size() <= instancemessage::maxErrBytes);
        QByteArray again;
        const instancemessage::ReplyTaken back = instancemessage::takeReply(again, instancemessage::replyLine(reply));
        check(back.reply && back.reply->exitCode == reply.exitCode && back.reply->out == reply.out
              && back.reply->err == reply.err);
    }
    return 0;
}
