// The words of the subcommands: what each asks for, what is refused and
// why, and where the program's options end and a subcommand begins.
#include "app/CommandLine.h"
#include "app/cli/CliCommand.h"

#include <QtTest>

using cli::Command;

// Table-driven QtTest slots: each *_data slot fills rows that QtTest hands one at a time to the
// slot of the same name without the suffix, so accepted runs once per row of accepted_data and
// refused once per row of refused_data.
class TstCliParse : public QObject
{
    Q_OBJECT
private slots:
    void accepted_data()
    {
        QTest::addColumn<QStringList>("words");
        // Enum values are stored as int so the column needs no registered metatype; accepted casts
        // p.command.verb to int to compare.
        QTest::addColumn<int>("verb");
        QTest::addColumn<int>("profile");
        QTest::addColumn<QString>("file");
        QTest::addColumn<bool>("json");
        // lighting: effect, speed, brightness, direction, colour, off
        QTest::addColumn<QList<int>>("lighting");
        // Unset lighting fields are -1, and the last entry is off as 0 or 1, in the order accepted
        // packs them: effect, speed, brightness, direction, colour, off.
        const QList<int> none{-1, -1, -1, -1, -1, 0};
        QTest::newRow("status") << QStringList{"status"} << int(Command::Status) << 0 << "" << false << none;
        // --json is taken both before the subcommand here and after its number in the "profile 3
        // json" row.
        QTest::newRow("status json") << QStringList{"--json", "status"} << int(Command::Status) << 0 << "" << true
                                     << none;
        QTest::newRow("profile") << QStringList{"profile"} << int(Command::ShowProfile) << 0 << "" << false << none;
        QTest::newRow("profile 3 json") << QStringList{"profile", "3", "--json"} << int(Command::SetProfile) << 3 << ""
                                        << true << none;
        QTest::newRow("apply 5") << QStringList{"apply", "5"} << int(Command::Apply) << 5 << "" << false << none;
        QTest::newRow("export") << QStringList{"export", "1", "a.pf"} << int(Command::Export) << 1 << "a.pf" << false
                                << none;
        // After "--" a word starting with a dash is taken as the file name, not as an option.
        QTest::newRow("import dash file") << QStringList{"import", "2", "--", "-odd.pf"} << int(Command::Import) << 2
                                          << "-odd.pf" << false << none;
        QTest::newRow("help") << QStringList{"help"} << int(Command::Help) << 0 << "" << false << none;
        // --help after a subcommand turns the whole request into Help, so no Status is run.
        QTest::newRow("status --help") << QStringList{"status", "--help"} << int(Command::Help) << 0 << "" << false
                                       << none;
        // Only the effect is set; every other field keeps -1.
        QTest::newRow("lighting effect only") << QStringList{"lighting", "static"} << int(Command::SetLighting) << 0
                                              << "" << false << QList<int>{0, -1, -1, -1, -1, 0};
        // Effect names match in any case, options take "--opt value" or "--opt=value", and both
        // spellings of colour are accepted: Marquee_Circle gives 10, left gives 1, loop gives 7.
        QTest::newRow("lighting all options")
            << QStringList{"lighting", "Marquee_Circle", "--speed", "1", "--brightness=0", "--direction", "left",
                           "--color", "loop"}
            << int(Command::SetLighting) << 0 << "" << false << QList<int>{10, 1, 0, 1, 7, 0};
        // The colour field here is one below the number given (7 becomes 6), right gives direction
        // 0, and brightness 7 is the top of its range.
        QTest::newRow("lighting spotlight colour 7")
            << QStringList{"lighting", "spotlight", "--colour=7", "--direction=right", "--speed=7",
                           "--brightness", "7"}
            << int(Command::SetLighting) << 0 << "" << false << QList<int>{11, 7, 7, 0, 6, 0};
        // "off" sets only the off flag; the effect stays -1.
        QTest::newRow("lighting off") << QStringList{"lighting", "off"} << int(Command::SetLighting) << 0 << ""
                                      << false << QList<int>{-1, -1, -1, -1, -1, 1};
    }
    void accepted()
    {
        QFETCH(QStringList, words);
        QFETCH(int, verb);
        QFETCH(int, profile);
        QFETCH(QString, file);
        QFETCH(bool, json);
        QFETCH(QList<int>, lighting);
        // cli::parse gets only the subcommand words, with no program name in front, unlike
        // parseCommandLine below.
        const cli::Parsed p = cli::parse(words);
        // On failure the parser's own message is printed.
        QVERIFY2(p.ok, qPrintable(p.error));
        QCOMPARE(int(p.command.verb), verb);
        QCOMPARE(p.command.profile, profile);
        QCOMPARE(p.command.file, file);
        QCOMPARE(p.command.json, json);
        const cli::Lighting &l = p.command.lighting;
        // The extra parentheses keep the commas inside the braces out of the macro's argument
        // split.
        QCOMPARE((QList<int>{l.effect, l.speed, l.brightness, l.direction, l.colour, int(l.off)}), lighting);
    }

    void refused_data()
    {
        QTest::addColumn<QStringList>("words");
        QTest::addColumn<QString>("error");
        // The error column is matched as a substring, so each row names only the phrase that tells
        // the cases apart.
        QTest::newRow("nothing") << QStringList{} << "no command";
        QTest::newRow("unknown") << QStringList{"frobnicate"} << "unknown command \"frobnicate\"";
        QTest::newRow("profile 0") << QStringList{"profile", "0"} << "numbered from 1";
        QTest::newRow("profile word") << QStringList{"profile", "two"} << "no profile number";
        // "-1" is judged as a number below 1, not read as an option.
        QTest::newRow("profile negative") << QStringList{"profile", "-1"} << "numbered from 1";
        // A value too big for the number type is reported like a word, not as out of range.
        QTest::newRow("profile huge") << QStringList{"profile", "99999999999"} << "no profile number";
        QTest::newRow("profile extra") << QStringList{"profile", "1", "2"} << "too many arguments";
        QTest::newRow("apply without N") << QStringList{"apply"} << "needs the number";
        QTest::newRow("export without file") << QStringList{"export", "1"} << "needs a profile number and a file";
        QTest::newRow("import empty file") << QStringList{"import", "1", ""} << "file name is empty";
        // A newline in a file name is refused as a control character before any file is touched.
        QTest::newRow("file with newline") << QStringList{"export", "1", "a\nb"} << "control character";
        QTest::newRow("status extra") << QStringList{"status", "now"} << "too many arguments";
        QTest::newRow("lighting nothing") << QStringList{"lighting"} << "needs an effect";
        QTest::newRow("lighting unknown") << QStringList{"lighting", "disco"} << "unknown effect \"disco\"";
        // Together with the speed 8 row this pins speed to 1 through 7; brightness allows 0
        // through 7 and colour 1 through 7.
        QTest::newRow("speed 0") << QStringList{"lighting", "wave", "--speed", "0"} << "speed is 1";
        QTest::newRow("speed 8") << QStringList{"lighting", "wave", "--speed=8"} << "speed is 1";
        QTest::newRow("brightness 8") << QStringList{"lighting", "wave", "--brightness", "8"} << "brightness is 0 to 7";
        QTest::newRow("direction up") << QStringList{"lighting", "wave", "--direction", "up"} << "right or left";
        QTest::newRow("colour 0") << QStringList{"lighting", "wave", "--colour", "0"} << "1 to 7, or loop";
        QTest::newRow("colour 9") << QStringList{"lighting", "wave", "--colour", "9"} << "1 to 7, or loop";
        // An option as the last word, with nothing after it, has no value to read.
        QTest::newRow("option without value") << QStringList{"lighting", "wave", "--speed"} << "needs a value";
        QTest::newRow("unknown option") << QStringList{"lighting", "wave", "--hue", "3"} << "unknown lighting option";
        QTest::newRow("stray word") << QStringList{"lighting", "wave", "fast"} << "unexpected \"fast\"";
        // "off" allows no lighting options at all.
        QTest::newRow("off with options") << QStringList{"lighting", "off", "--speed", "3"} << "takes no --speed";
    }
    void refused()
    {
        QFETCH(QStringList, words);
        QFETCH(QString, error);
        const cli::Parsed p = cli::parse(words);
        QVERIFY(!p.ok);
        QVERIFY2(p.error.contains(error), qPrintable(p.error));
    }

    // The program's own options come before the subcommand; a wrong option
    // is an error whether or not a subcommand follows.
    void programLine_data()
    {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<int>("action");
        QTest::addColumn<QStringList>("words");
        using R = CommandLineRequest;
        // No arguments means the window runs and no command words are passed on.
        QTest::newRow("window") << QStringList{} << int(R::Run) << QStringList{};
        QTest::newRow("status") << QStringList{"status"} << int(R::Command) << QStringList{"status"};
        // Everything from the subcommand on is passed through unchanged, so options after it are
        // left for cli::parse.
        QTest::newRow("options after the command are its own")
            << QStringList{"lighting", "wave", "--speed", "2"} << int(R::Command)
            << QStringList{"lighting", "wave", "--speed", "2"};
        // An unknown word still counts as a subcommand here; cli::parse is what refuses it.
        QTest::newRow("unknown word") << QStringList{"frobnicate"} << int(R::Command) << QStringList{"frobnicate"};
        QTest::newRow("bad option before the command") << QStringList{"--bogus", "status"} << int(R::Error)
                                                       << QStringList{};
        QTest::newRow("help before the command") << QStringList{"--help", "status"} << int(R::Help) << QStringList{};
        // After "--" the word "status" is no longer a subcommand and the window runs.
        QTest::newRow("after --") << QStringList{"--", "status"} << int(R::Run) << QStringList{};
    }
    void programLine()
    {
        QFETCH(QStringList, args);
        QFETCH(int, action);
        QFETCH(QStringList, words);
        // parseCommandLine expects the program name first, as in argv, so it is put in front of
        // each row.
        args.prepend(QStringLiteral("r7config"));
        const CommandLineRequest r = parseCommandLine(args);
        QCOMPARE(int(r.action), action);
        QCOMPARE(r.commandWords, words);
    }

    // --help names every subcommand, every effect and the exit codes.
    void helpListsEverything()
    {
        // The program name is passed in and goes into the help text.
        const QString help = cli::helpText(QStringLiteral("r7config"));
        for (const char *word : {"status", "profile N", "apply N", "export N FILE", "import N FILE", "lighting EFFECT",
                                 "lighting off", "--json", "0 done, 2 usage error, 3 no keyboard"})
            QVERIFY2(help.contains(QLatin1String(word)), word);
        for (const QString &effect : cli::effectNames())
            QVERIFY2(help.contains(effect), qPrintable(effect));
        // Pins the effect count at 12, so adding or dropping an effect means changing this test.
        QCOMPARE(cli::effectNames().size(), 12);
    }
};

// Runs the tests without a GUI application.
QTEST_GUILESS_MAIN(TstCliParse)
#include "tst_cli_parse.moc"
