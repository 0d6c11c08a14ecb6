// What a second start and the running program say over the socket: every
// request and answer survives the trip whole, however the bytes arrive, and
// a line that breaks the rules is refused whole, never half taken.
#include "app/InstanceMessage.h"

#include <QtTest>

using instancemessage::Request;

namespace {

// A request as text for comparisons: "raise", "raise:<token>" or
// "run" followed by each argument in brackets.
QString describe(const Request &request)
{
    // A raise with an empty token prints as plain "raise", so the token form appears only when
    // bytes were carried; for example, "raise t" is described as "raise:t".
    if (request.kind == Request::Kind::Raise)
        return request.token.isEmpty() ? QStringLiteral("raise") : QStringLiteral("raise:") + QString::fromLatin1(request.token);
    // Each argument is bracketed so empty ones and ones with blanks stay visible: the arguments
    // "", "x" and "" are described as "run[][x][]".
    QString text = QStringLiteral("run");
    for (const QString &arg : request.args)
        text += QLatin1Char('[') + arg + QLatin1Char(']');
    return text;
}

// The list form compares what take returns with the expected texts in one QCOMPARE, order
// included.
QStringList describe(const QList<Request> &requests)
{
    QStringList texts;
    for (const Request &request : requests)
        texts << describe(request);
    return texts;
}

} // namespace

class TestInstanceMessage : public QObject
{
    Q_OBJECT
private slots:
    // Each row has the input bytes, the expected requests as describe texts, and whether take
    // reports a refusal. A refusal drops the offending line and everything after it, but requests
    // completed before it still count.
    void requestsAreTakenOrRefusedWhole_data()
    {
        QTest::addColumn<QByteArray>("input");
        QTest::addColumn<QStringList>("requests");
        QTest::addColumn<bool>("refused");

        // Exactly maxArgs one-letter arguments. Row 63 spells out 64 of them, so it holds only
        // while maxArgs is 64.
        const QByteArray manyArgs = "run" + QByteArray(" a").repeated(instancemessage::maxArgs) + '\n';
        const QByteArray tooManyArgs = "run" + QByteArray(" a").repeated(instancemessage::maxArgs + 1) + '\n';
        // Each longArg alone is as long as an argument may be. Four of them fit, but five exceed a
        // limit on the total text that a single argument never reaches.
        const QByteArray longArg(instancemessage::maxArgBytes, 'x');
        const QByteArray fourLong = "run" + (' ' + longArg).repeated(4) + '\n';
        const QByteArray fiveLong = "run" + (' ' + longArg).repeated(5) + '\n';

        QTest::newRow("raise of an older start") << QByteArray("raise\n") << QStringList{"raise"} << false;
        QTest::newRow("raise with a token") << QByteArray("raise sway/42:a_b-c~\n") << QStringList{"raise:sway/42:a_b-c~"}
                                            << false;
        // "hello", the empty line and "runx" are unknown lines, skipped without a refusal, so only
        // the raise comes through.
        QTest::newRow("other lines are skipped") << QByteArray("hello\nraise\n\nrunx\n") << QStringList{"raise"} << false;
        QTest::newRow("run without arguments") << QByteArray("run\n") << QStringList{"run"} << false;
        // Percent escapes decode as UTF-8: %20 is a blank, %0A a newline, %C3%A9 is é, %E4%B8%AD
        // is 中 and %25 the percent sign itself.
        QTest::newRow("run with encoded arguments")
            << QByteArray("run profile 2 a%20b%0Ac %C3%A9%E4%B8%AD %25\n")
            << QStringList{QStringLiteral("run[profile][2][a b\nc][é中][%]")} << false;
        // The line splits at each single blank. Two blanks give an empty argument before x, and
        // the trailing blank gives one after it.
        QTest::newRow("empty arguments") << QByteArray("run  x \n") << QStringList{"run[][x][]"} << false;
        QTest::newRow("several requests") << QByteArray("raise\nrun a\nraise t\n")
                                          << QStringList{"raise", "run[a]", "raise:t"} << false;
        // "run a" has no newline yet, so it stays pending and is neither taken nor refused.
        QTest::newRow("an incomplete line waits") << QByteArray("raise\nrun a") << QStringList{"raise"} << false;
        QTest::newRow("as many arguments as allowed") << manyArgs << QStringList{"run" + QString("[a]").repeated(64)}
                                                      << false;
        QTest::newRow("as much text as allowed")
            << fourLong << QStringList{"run" + ('[' + QString::fromLatin1(longArg) + ']').repeated(4)} << false;

        // Refused whole: nothing of the line, nothing after it.
        QTest::newRow("token with a blank") << QByteArray("raise a b\n") << QStringList() << true;
        QTest::newRow("empty token") << QByteArray("raise \n") << QStringList() << true;
        QTest::newRow("token with a control byte") << QByteArray("raise a\x01\n") << QStringList() << true;
        QTest::newRow("token too long") << "raise " + QByteArray(instancemessage::maxTokenBytes + 1, 't') + '\n'
                                        << QStringList() << true;
        // Unlike its neighbours this row is not refused: like "runx" it is an unknown line and is
        // skipped.
        QTest::newRow("'run' glued to its argument") << QByteArray("runa b\n") << QStringList() << false;
        // The encoder never leaves '+' or a raw byte above 127 unescaped, so finding one refuses
        // the line.
        QTest::newRow("a byte the encoding never leaves") << QByteArray("run a+b\n") << QStringList() << true;
        QTest::newRow("raw byte above 127") << QByteArray("run \xc3\xa9\n") << QStringList() << true;
        QTest::newRow("cut escape") << QByteArray("run ab%4\n") << QStringList() << true;
        QTest::newRow("bad escape") << QByteArray("run %zz\n") << QStringList() << true;
        // The escapes themselves are well formed, but the bytes they give are not valid UTF-8 (a
        // bad continuation, an overlong form, a surrogate), or they decode to NUL.
        QTest::newRow("invalid UTF-8") << QByteArray("run %C3%28\n") << QStringList() << true;
        QTest::newRow("overlong UTF-8") << QByteArray("run %C0%AF\n") << QStringList() << true;
        QTest::newRow("surrogate in UTF-8") << QByteArray("run %ED%A0%80\n") << QStringList() << true;
        QTest::newRow("NUL") << QByteArray("run a%00b\n") << QStringList() << true;
        QTest::newRow("carriage return in the line") << QByteArray("run a\r\n") << QStringList() << true;
        QTest::newRow("too many arguments") << tooManyArgs << QStringList() << true;
        QTest::newRow("argument too long") << "run " + longArg + "x\n" << QStringList() << true;
        QTest::newRow("too much text") << fiveLong << QStringList() << true;
        // The raise before it is taken. The unfinished text beyond maxLine is refused at once,
        // without waiting for a newline.
        QTest::newRow("line too long, no end")
            << QByteArray("raise\n") + QByteArray(instancemessage::maxLine + 1, 'x') << QStringList{"raise"} << true;
        // The overlong line is refused, so the raise after it is never read.
        QTest::newRow("line too long") << QByteArray(instancemessage::maxLine + 1, 'x') + "\nraise\n" << QStringList()
                                       << true;
        // Trace: the first raise counts, "run %zz" is refused, and the later raise and "run a" are
        // dropped with it.
        QTest::newRow("requests before a refusal count, after it not")
            << QByteArray("raise\nrun %zz\nraise\nrun a\n") << QStringList{"raise"} << true;
    }

    // The same result whether the bytes come at once or one by one.
    void requestsAreTakenOrRefusedWhole()
    {
        QFETCH(QByteArray, input);
        QFETCH(QStringList, requests);
        QFETCH(bool, refused);

        // take appends new bytes to pending and keeps any unfinished line there for the next call.
        QByteArray pending;
        const instancemessage::Taken whole = instancemessage::take(pending, input);
        QCOMPARE(describe(whole.requests), requests);
        QCOMPARE(whole.refused, refused);
        // However long the input, pending never holds more than one line's worth of bytes.
        QVERIFY(pending.size() <= instancemessage::maxLine);

        // The same input is fed again one byte per call to show that where chunks are cut changes
        // nothing.
        pending.clear();
        QStringList byteWise;
        bool cut = false;
        // Feeding stops at the first refusal, since nothing after it may count. The requests found
        // across all calls must equal the single-call result.
        for (qsizetype i = 0; i < input.size() && !cut; ++i) {
            const instancemessage::Taken taken = instancemessage::take(pending, input.mid(i, 1));
            byteWise << describe(taken.requests);
            cut = taken.refused;
        }
        QCOMPARE(byteWise, requests);
        QCOMPARE(cut, refused);
    }

    void argumentsSurviveTheTrip_data()
    {
        QTest::addColumn<QStringList>("args");
        QTest::newRow("none") << QStringList();
        QTest::newRow("words") << QStringList{"profile", "2"};
        QTest::newRow("blanks, ends of line, escapes")
            << QStringList{" a b ", "x\ny\r\n", "%41", "a+b", "\t", "--flag=1;rm -rf ~"};
        QTest::newRow("empty ones") << QStringList{"", "x", ""};
        QTest::newRow("beyond ASCII") << QStringList{QStringLiteral("é中"), QStringLiteral("\U0001F3B9"), QStringLiteral("\uFEFFbom")};
        // Each '%' travels as "%25", so the encoded line is three times the argument text and must
        // still be accepted. Four arguments are used because five exceed the total (row 156).
        QTest::newRow("longest") << QStringList(4, QString(instancemessage::maxArgBytes, QLatin1Char('%')));
        QTest::newRow("most") << QStringList(instancemessage::maxArgs, QStringLiteral("a"));
    }

    void argumentsSurviveTheTrip()
    {
        QFETCH(QStringList, args);
        // runRequest gives nullopt for arguments it cannot send. Here every row must encode to
        // exactly one line ending in a newline, so arguments holding "\n" or "\r" travel escaped.
        const std::optional<QByteArray> line = instancemessage::runRequest(args);
        QVERIFY(line);
        QVERIFY(line->endsWith('\n'));
        QCOMPARE(line->count('\n'), 1);
        QByteArray pending;
        const instancemessage::Taken taken = instancemessage::take(pending, *line);
        QVERIFY(!taken.refused);
        QCOMPARE(taken.requests.size(), 1);
        QCOMPARE(taken.requests.first().kind, Request::Kind::Run);
        QCOMPARE(taken.requests.first().args, args);
    }

    // What cannot travel is not sent (the caller says so) rather than cut.
    void argumentsThatCannotTravel_data()
    {
        QTest::addColumn<QStringList>("args");
        // NUL and a lone surrogate have no accepted encoding, so runRequest refuses them rather
        // than altering them.
        QTest::newRow("NUL") << QStringList{QStringLiteral("a") + QChar(0) + QStringLiteral("b")};
        QTest::newRow("lone surrogate") << QStringList{QString(QChar(0xD800))};
        QTest::newRow("too many") << QStringList(instancemessage::maxArgs + 1, QStringLiteral("a"));
        QTest::newRow("one too long") << QStringList{QString(instancemessage::maxArgBytes + 1, QLatin1Char('a'))};
        QTest::newRow("too long together") << QStringList(5, QString(instancemessage::maxArgBytes, QLatin1Char('a')));
    }

    void argumentsThatCannotTravel()
    {
        QFETCH(QStringList, args);
        QVERIFY(!instancemessage::runRequest(args));
    }

    // A token with ':' travels in a raise and comes back unchanged. An empty token, or one take
    // would refuse (a blank), makes raiseRequest fall back to the plain line.
    void tokenTravelsWithRaise()
    {
        QByteArray pending;
        const instancemessage::Taken taken = instancemessage::take(pending, instancemessage::raiseRequest("abc:123"));
        QCOMPARE(describe(taken.requests), QStringList{"raise:abc:123"});
        // No token, or one that could not travel: a plain raise still goes.
        QCOMPARE(instancemessage::raiseRequest(QByteArray()), QByteArray("raise\n"));
        QCOMPARE(instancemessage::raiseRequest("a b"), QByteArray("raise\n"));
    }

    void answersSurviveTheTrip_data()
    {
        // arrivingCode is the exit code the receiver sees, which differs from exitCode when that
        // does not fit in a byte.
        QTest::addColumn<int>("exitCode");
        QTest::addColumn<QByteArray>("out");
        QTest::addColumn<QByteArray>("err");
        QTest::addColumn<int>("arrivingCode");

        QTest::newRow("done") << 0 << QByteArray("P2\n") << QByteArray() << 0;
        QTest::newRow("usage error") << 2 << QByteArray() << QByteArray("r7config: no such profile: 9\n") << 2;
        QTest::newRow("no keyboard") << 3 << QByteArray() << QByteArray("r7config: no keyboard\n") << 3;
        // The length is given because the literal starts with NUL; out and err carry any bytes.
        QTest::newRow("any bytes") << 0 << QByteArray("\x00\xff reply 1 a b\n\n", 16) << QByteArray("%20 +") << 0;
        QTest::newRow("largest") << 0 << QByteArray(instancemessage::maxOutBytes, '\n')
                                 << QByteArray(instancemessage::maxErrBytes, ' ') << 0;
        QTest::newRow("exit code 255") << 255 << QByteArray() << QByteArray() << 255;
        // Codes outside 0..255, whether 256 or -1, arrive as 1, while out is still delivered.
        QTest::newRow("exit code beyond a byte") << 256 << QByteArray("x") << QByteArray() << 1;
        QTest::newRow("negative exit code") << -1 << QByteArray("x") << QByteArray() << 1;
    }

    void answersSurviveTheTrip()
    {
        QFETCH(int, exitCode);
        QFETCH(QByteArray, out);
        QFETCH(QByteArray, err);
        QFETCH(int, arrivingCode);

        const QByteArray line = instancemessage::replyLine(CommandReply{exitCode, out, err});
        // The encoded reply may be at most one byte longer than maxReplyLine.
        QVERIFY(line.size() <= instancemessage::maxReplyLine + 1);
        QByteArray pending;
        // In two pieces, the first without the end of the line.
        instancemessage::ReplyTaken taken = instancemessage::takeReply(pending, line.left(line.size() / 2));
        QVERIFY(!taken.reply && !taken.refused);
        taken = instancemessage::takeReply(pending, line.mid(line.size() / 2));
        QVERIFY(!taken.refused);
        QVERIFY(taken.reply);
        QCOMPARE(taken.reply->exitCode, arrivingCode);
        QCOMPARE(taken.reply->out, out);
        QCOMPARE(taken.reply->err, err);
    }

    // An answer too long to pass on says so instead of arriving cut.
    void overlongAnswerSaysSo()
    {
        // Output one byte over maxOutBytes, or errors one byte over maxErrBytes, make replyLine
        // send a substitute. It has exit code 1, empty output, and an error text naming the length
        // problem and the original exit code (0 or 3).
        for (const CommandReply &reply : {CommandReply{0, QByteArray(instancemessage::maxOutBytes + 1, 'o'), {}},
                                          CommandReply{3, {}, QByteArray(instancemessage::maxErrBytes + 1, 'e')}}) {
            QByteArray pending;
            const instancemessage::ReplyTaken taken =
                instancemessage::takeReply(pending, instancemessage::replyLine(reply));
            QVERIFY(taken.reply);
            QCOMPARE(taken.reply->exitCode, 1);
            QVERIFY(taken.reply->out.isEmpty());
            QVERIFY(taken.reply->err.contains("too long"));
            QVERIFY(taken.reply->err.contains("exit code " + QByteArray::number(reply.exitCode)));
        }
    }

    void malformedAnswersAreRefused_data()
    {
        QTest::addColumn<QByteArray>("input");
        QTest::newRow("other line") << QByteArray("raise\n");
        QTest::newRow("fields missing") << QByteArray("reply 0 a\n");
        QTest::newRow("fields over") << QByteArray("reply 0 a b c\n");
        // The exit code must be plain digits for 0..255 in at most three characters, so "0000"
        // fails on length alone.
        QTest::newRow("exit code not a number") << QByteArray("reply x a b\n");
        QTest::newRow("negative exit code") << QByteArray("reply -1 a b\n");
        QTest::newRow("exit code too big") << QByteArray("reply 256 a b\n");
        QTest::newRow("exit code too long") << QByteArray("reply 0000 a b\n");
        QTest::newRow("bad escape") << QByteArray("reply 0 %G0 b\n");
        // '/' is another byte the encoder always escapes, so finding it raw refuses the reply.
        QTest::newRow("a byte the encoding never leaves") << QByteArray("reply 0 a/b b\n");
        // maxReplyLine bytes after "reply 0 " with no newline: takeReply refuses instead of
        // waiting for more.
        QTest::newRow("no end in sight") << "reply 0 " + QByteArray(instancemessage::maxReplyLine, 'a');
    }

    void malformedAnswersAreRefused()
    {
        QFETCH(QByteArray, input);
        QByteArray pending;
        const instancemessage::ReplyTaken taken = instancemessage::takeReply(pending, input);
        QVERIFY(taken.refused);
        QVERIFY(!taken.reply);
        // A refusal also clears pending, so nothing of the bad reply is left for a later call.
        QVERIFY(pending.isEmpty());
    }
};

// No application object is created: these tests only call the encoding and decoding functions.
QTEST_APPLESS_MAIN(TestInstanceMessage)
#include "tst_instance_message.moc"
