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
        using R = CommandLineRequest;
        QTest::newRow("none") << QStringList{} << false << int(R::Run);
        QTest::newRow("help") << QStringList{"--help"} << true << int(R::Help);
        // "-?" is a help option on Windows only; here it is an unknown option,
        // which prints its error without a display as well.
        QTest::newRow("-?") << QStringList{"-?"} << true << int(R::Error);
        QTest::newRow("help-all") << QStringList{"--help-all"} << true << int(R::HelpAll);
        QTest::newRow("version") << QStringList{"-v"} << true << int(R::Version);
        QTest::newRow("unknown") << QStringList{"--bogus"} << false << int(R::Error);
        // After "--" a "--help" is a positional argument: the program runs,
        // so it must not be put on the offscreen platform.
        QTest::newRow("after --") << QStringList{"--", "--help"} << false << int(R::Run);
    }
    void arguments()
    {
        QFETCH(QStringList, args);
        QFETCH(bool, printsOnly);
        QFETCH(int, action);
        args.prepend(QStringLiteral("r7config"));
        std::vector<QByteArray> bytes;
        std::vector<char *> argv;
        for (const QString &a : args)
            bytes.push_back(a.toLocal8Bit());
        for (QByteArray &b : bytes)
            argv.push_back(b.data());
        QCOMPARE(onlyPrintsText(int(argv.size()), argv.data()), printsOnly);
        QCOMPARE(int(parseCommandLine(args).action), action);
    }
};

QTEST_GUILESS_MAIN(TestCommandLine)
#include "tst_command_line.moc"
