// The command line: which arguments only print text (and so start without a
// display) and what the parser makes of them.
#include "app/CommandLine.h"

#include <QtTest>

#include <vector>

class TestCommandLine : public QObject
{
    Q_OBJECT
private slots:
    void arguments_data()
    {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<bool>("printsOnly");
        QTest::addColumn<int>("action");
        QTest::addColumn<bool>("background");
        using R = CommandLineRequest;
        QTest::newRow("none") << QStringList{} << false << int(R::Run) << false;
        QTest::newRow("background") << QStringList{"--background"} << false << int(R::Run) << true;
        QTest::newRow("background and help") << QStringList{"--background", "--help"} << true << int(R::Help) << false;
        QTest::newRow("background with a value")
            << QStringList{"--background=yes"} << false << int(R::Error) << false;
        QTest::newRow("help") << QStringList{"--help"} << true << int(R::Help) << false;
        // "-?" is a help option on Windows only; here it is an unknown option,
        // which prints its error without a display as well.
        QTest::newRow("-?") << QStringList{"-?"} << true << int(R::Error) << false;
        QTest::newRow("help-all") << QStringList{"--help-all"} << true << int(R::HelpAll) << false;
        QTest::newRow("version") << QStringList{"-v"} << true << int(R::Version) << false;
        QTest::newRow("unknown") << QStringList{"--bogus"} << false << int(R::Error) << false;
        // After "--" a "--help" is a positional argument: the program runs,
        // so it must not be put on the offscreen platform.
        QTest::newRow("after --") << QStringList{"--", "--help"} << false << int(R::Run) << false;
    }
    void arguments()
    {
        QFETCH(QStringList, args);
        QFETCH(bool, printsOnly);
        QFETCH(int, action);
        QFETCH(bool, background);
        args.prepend(QStringLiteral("r7config"));
        std::vector<QByteArray> bytes;
        std::vector<char *> argv;
        for (const QString &a : args)
            bytes.push_back(a.toLocal8Bit());
        for (QByteArray &b : bytes)
            argv.push_back(b.data());
        QCOMPARE(onlyPrintsText(int(argv.size()), argv.data()), printsOnly);
        const CommandLineRequest request = parseCommandLine(args);
        QCOMPARE(int(request.action), action);
        QCOMPARE(request.background, background);
    }
};

QTEST_GUILESS_MAIN(TestCommandLine)
#include "tst_command_line.moc"
