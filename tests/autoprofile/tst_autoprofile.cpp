// Automatic profiles: which profile the application in front asks for, the
// rules file a user edits by hand, and when the keyboard is told to switch.
#include "app/autoprofile/AutoProfileSwitcher.h"
#include "app/autoprofile/ProfileRules.h"

#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

#ifdef Q_OS_UNIX
#include <csignal>
#include <sys/resource.h>
#endif

using namespace autoprofile;

namespace {

Rule rule(Rule::Field field, const QString &pattern, int profile)
{
    Rule r;
    r.field = field;
    r.pattern = pattern;
    r.profile = profile;
    return r;
}

RuleSet ruleSet(const QList<Rule> &rules, int defaultProfile)
{
    RuleSet s;
    s.rules = rules;
    s.defaultProfile = defaultProfile;
    return s;
}

WindowInfo window(const QString &exe, const QString &instance, const QString &cls, const QString &title,
                  bool own = false)
{
    WindowInfo w;
    w.executable = exe;
    w.wmClassInstance = instance;
    w.wmClass = cls;
    w.title = title;
    w.ownWindow = own;
    return w;
}

bool sameRules(const RuleSet &a, const RuleSet &b)
{
    if (a.defaultProfile != b.defaultProfile || a.rules.size() != b.rules.size() || a.automatic != b.automatic
        || a.notify != b.notify || a.background != b.background)
        return false;
    for (int i = 0; i < a.rules.size(); ++i) {
        const Rule &x = a.rules.at(i), &y = b.rules.at(i);
        if (x.field != y.field || x.pattern != y.pattern || x.profile != y.profile)
            return false;
    }
    return true;
}

QByteArray readAll(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

bool writeFile(const QString &path, const QByteArray &content)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(content) == content.size();
}

// The settle wait, fired by the test.
class FakeTimer : public SettleTimer
{
public:
    void start(int ms) override
    {
        running = true;
        lastMs = ms;
        ++starts;
    }
    void stop() override { running = false; }
    void fire()
    {
        if (running) {
            running = false;
            timeout();
        }
    }
    bool running = false;
    int lastMs = 0;
    int starts = 0;
};

// steam -> 3, Gimp -> 2, titles with "visual studio code" -> 4, with "code" -> 5.
RuleSet gameRules(int defaultProfile)
{
    return ruleSet({rule(Rule::Executable, "steam", 3), rule(Rule::WindowClass, "Gimp", 2),
                    rule(Rule::Title, "visual studio code", 4), rule(Rule::Title, "code", 5)},
                   defaultProfile);
}

const WindowInfo steam = window("/usr/bin/steam", "steam", "Steam", "Steam");
const WindowInfo gimp = window("/usr/bin/gimp-2.10", "gimp-2.10", "Gimp", "GNU Image Manipulation Program");
const WindowInfo vscode = window("/usr/share/code/code", "code", "Code", "main.cpp - Visual Studio Code");
const WindowInfo xterm = window("/usr/bin/xterm", "xterm", "XTerm", "bash");
const WindowInfo ownWindow = window("/usr/bin/r7config", "r7config", "r7config", "Steam code", true);

} // namespace

class TestAutoProfile : public QObject
{
    Q_OBJECT

private slots:
    void matching_data();
    void matching();

    void fileRoundTrip();
    void fileHandWritten();
    void fileReadmeExample();
    void fileBroken_data();
    void fileBroken();
    void fileMissingOrUnreadable();
    void fileHuge();
    void writeRefusesRulesItCannotStore();
    void writeFailureKeepsOldFile();

    void switcherRapidCyclingSwitchesOnce();
    void switcherSameProfileSendsNothing();
    void switcherOwnWindowChangesNothing();
    void switcherManualChoiceHoldsThenYields();
    void switcherKeyboardAbsentThenPresent();
    void switcherProfileCountAndDisabled();
    void switcherWithRealTimer();
};

void TestAutoProfile::matching_data()
{
    QTest::addColumn<RuleSet>("rules");
    QTest::addColumn<WindowInfo>("win");
    QTest::addColumn<int>("expected");

    const RuleSet games = gameRules(1);
    const WindowInfo none;
    // Executable: the file name, whole, any case.
    QTest::newRow("exe path") << games << window("/usr/bin/steam", "", "", "") << 3;
    QTest::newRow("exe bare name") << games << window("steam", "", "", "") << 3;
    QTest::newRow("exe case") << games << window("/opt/STEAM", "", "", "") << 3;
    QTest::newRow("exe longer name no match") << games << window("/usr/bin/steamwebhelper", "", "", "") << 1;
    QTest::newRow("exe folder name no match") << games << window("/opt/steam/launcher", "", "", "") << 1;
    QTest::newRow("exe pattern with path")
        << ruleSet({rule(Rule::Executable, "/usr/games/steam", 2)}, 0) << window("/usr/bin/steam", "", "", "") << 2;
    // Window class: either part of WM_CLASS, whole, any case.
    QTest::newRow("class second part") << games << window("", "gimp-2.10", "Gimp", "") << 2;
    QTest::newRow("class first part") << games << window("", "gimp", "Gimp-2.10", "") << 2;
    QTest::newRow("class case") << games << window("", "x", "GIMP", "") << 2;
    QTest::newRow("class longer no match") << games << window("", "gimpish", "Gimpish", "") << 1;
    QTest::newRow("class not from title") << games << window("", "", "", "Gimp") << 1;
    // Title: contains, any case; order decides between two matching rules.
    QTest::newRow("title contains, first of two") << games << vscode << 4;
    QTest::newRow("title second rule") << games << window("", "", "", "Code review") << 5;
    QTest::newRow("title case") << games << window("", "", "", "my CODE") << 5;
    QTest::newRow("first match wins over later fields")
        << games << window("/usr/bin/steam", "gimp", "Gimp", "code") << 3;
    QTest::newRow("order reversed")
        << ruleSet({rule(Rule::Title, "code", 5), rule(Rule::Executable, "code", 1)}, 0) << vscode << 5;
    // No rule matches: the default.
    QTest::newRow("default profile") << games << xterm << 1;
    QTest::newRow("default leave as is") << gameRules(0) << xterm << 0;
    QTest::newRow("empty window gets default") << games << none << 1;
    QTest::newRow("no rules") << RuleSet() << steam << 0;
    QTest::newRow("no rules, default") << ruleSet({}, 4) << steam << 4;
    // Own window: never a change, whatever the rules and default say.
    QTest::newRow("own window") << games << ownWindow << 0;
    // Empty patterns never match, not even empty fields.
    QTest::newRow("empty patterns")
        << ruleSet({rule(Rule::Executable, "", 2), rule(Rule::WindowClass, "", 3), rule(Rule::Title, "", 4)}, 0)
        << none << 0;
    QTest::newRow("empty pattern, non-empty window")
        << ruleSet({rule(Rule::Title, "", 4)}, 0) << window("a", "b", "c", "d") << 0;
    // A profile outside 1..5 is skipped, the next rule counts.
    QTest::newRow("rule profile out of range skipped")
        << ruleSet({rule(Rule::Executable, "steam", 9), rule(Rule::Executable, "steam", 0),
                    rule(Rule::Executable, "steam", 2)},
                   0)
        << steam << 2;
    QTest::newRow("default out of range") << ruleSet({}, 6) << steam << 0;
}

void TestAutoProfile::matching()
{
    QFETCH(RuleSet, rules);
    QFETCH(WindowInfo, win);
    QFETCH(int, expected);
    QCOMPARE(matchProfile(rules, win), expected);
}

void TestAutoProfile::fileRoundTrip()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = dir.filePath("autoprofile.conf");
    RuleSet cases[] = {
        ruleSet({rule(Rule::Executable, "steam", 3), rule(Rule::WindowClass, "Gimp", 2),
                 rule(Rule::Title, "a = b == c", 4), rule(Rule::Title, QString::fromUtf8("日本語 — Ünïcode # not a comment"), 5),
                 rule(Rule::Executable, "/opt/My Game/game.exe", 1)},
                4),
        ruleSet({rule(Rule::Title, "x", 1)}, 0),
        // Text that looks like a placeholder stays as typed.
        ruleSet({rule(Rule::Title, "50%1 off %2", 2), rule(Rule::Executable, "%3", 3)}, 0),
        RuleSet(),
        RuleSet(),
        RuleSet(),
    };
    // The settings kept beside the rules, each away from its default.
    cases[2].automatic = false;
    cases[3].notify = true;
    cases[3].background = true;
    for (const RuleSet &set : cases) {
        QString error;
        QVERIFY2(writeRules(path, set, &error), qPrintable(error));
        const ReadResult back = readRules(path);
        QVERIFY2(back.error.isEmpty(), qPrintable(back.error));
        QVERIFY(sameRules(back.rules, set));
    }
    // No temporary file is left beside it.
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files), QStringList{"autoprofile.conf"});
}

void TestAutoProfile::fileHandWritten()
{
    const QByteArray text = "\xEF\xBB\xBF# my rules\r\n"
                            "\r\n"
                            "  # indented comment\n"
                            "EXE   Steam   =  3\r\n"
                            "class\tgimp=2\n"
                            "title  Visual Studio Code = 4   \n"
                            "title 1 + 1 = 2 = 5\n"
                            "Default = NONE\n"
                            "exe game = 05\n"
                            "title \xE2\x80\x94 Firefox = 1"; // no line end at the end
    const ReadResult r = parseRules(text);
    QVERIFY2(r.error.isEmpty(), qPrintable(r.error));
    const RuleSet expected = ruleSet({rule(Rule::Executable, "Steam", 3), rule(Rule::WindowClass, "gimp", 2),
                                      rule(Rule::Title, "Visual Studio Code", 4), rule(Rule::Title, "1 + 1 = 2", 5),
                                      rule(Rule::Executable, "game", 5),
                                      rule(Rule::Title, QString::fromUtf8("\xE2\x80\x94 Firefox"), 1)},
                                     0);
    QVERIFY(sameRules(r.rules, expected));

    const ReadResult withDefault = parseRules("default = 2\n");
    QVERIFY(withDefault.error.isEmpty());
    QCOMPARE(withDefault.rules.defaultProfile, 2);
    QVERIFY(withDefault.rules.rules.isEmpty());
    // Missing settings lines keep their defaults; written ones in any case.
    QVERIFY(withDefault.rules.automatic && !withDefault.rules.notify && !withDefault.rules.background);
    const ReadResult settings = parseRules("Automatic = OFF\nnotify=on\n  background =  On \nexe a = 1\n");
    QVERIFY2(settings.error.isEmpty(), qPrintable(settings.error));
    QVERIFY(!settings.rules.automatic && settings.rules.notify && settings.rules.background);
    QCOMPARE(settings.rules.rules.size(), 1);
}

// The example the README gives users reads as the README says.
void TestAutoProfile::fileReadmeExample()
{
    const QString source = qEnvironmentVariable("R7_SOURCE_DIR");
    if (source.isEmpty())
        QSKIP("R7_SOURCE_DIR is not set (run through ctest)");
    const QByteArray readme = readAll(source + "/README.md");
    const int section = readme.indexOf("## Automatic profiles");
    QVERIFY(section >= 0);
    QByteArray example;
    bool inBlock = false;
    for (const QByteArray &line : readme.mid(section).split('\n')) {
        if (line.startsWith("    ")) {
            inBlock = true;
            example += line.mid(4) + '\n';
        } else if (inBlock && !line.isEmpty()) {
            break;
        }
    }
    const ReadResult r = parseRules(example);
    QVERIFY2(r.error.isEmpty(), qPrintable(r.error));
    QVERIFY(sameRules(r.rules, ruleSet({rule(Rule::Executable, "steam", 3), rule(Rule::WindowClass, "Gimp", 2),
                                        rule(Rule::Title, "Visual Studio Code", 4)},
                                       0)));
}

void TestAutoProfile::fileBroken_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<QString>("error");
    const auto row = [](const char *name, const QByteArray &text, const QString &error) {
        QTest::newRow(name) << text << error;
    };

    const QByteArray good = "# rules\nexe steam = 3\n";
    row("no =", good + "exe steam 3\n", "line 3: no '='");
    row("unknown kind", good + "program steam = 3\n", "line 3: unknown kind \"program\"");
    row("kind alone", good + "exe = 3\n", "line 3: the rule has no pattern");
    row("nothing before =", good + " = 3\n", "line 3: unknown kind \"\"");
    row("profile 0", good + "exe a = 0\n", "line 3: the profile \"0\" is not 1 to 5");
    row("profile 6", good + "exe a = 6\n", "line 3: the profile \"6\"");
    row("profile missing", good + "exe a =\n", "line 3: the profile \"\"");
    row("profile text", good + "exe a = three\n", "line 3: the profile \"three\"");
    row("profile negative", good + "exe a = -1\n", "line 3: the profile \"-1\"");
    row("default twice", "default = 1\n" + good + "default = 2\n", "line 4: a second \"default\"");
    row("default with pattern", "default steam = 1\n", "line 1: \"default\" takes no pattern");
    row("default out of range", "default = 9\n", "line 1: the default profile \"9\"");
    row("setting twice", "notify = on\n" + good + "notify = off\n", "line 4: a second \"notify\"");
    row("setting with pattern", "background steam = on\n", "line 1: \"background\" takes no pattern");
    row("setting not on or off", "automatic = yes\n", "line 1: \"automatic\" is \"yes\", not on or off");
    row("pattern too long", good + "title " + QByteArray(maxPatternLength + 1, 'x') + " = 1\n",
        "line 3: the pattern is longer than 512");
    QByteArray many;
    for (int i = 0; i <= maxRules; ++i)
        many += "exe game" + QByteArray::number(i) + " = 1\n";
    row("too many rules", many, QString("line %1: more than 256 rules").arg(maxRules + 1));
    row("not UTF-8", good + "title caf\xE9 = 1\n", "not UTF-8");
    row("binary", QByteArray("\x00\x01\x02=\xff", 5), "");
}

void TestAutoProfile::fileBroken()
{
    QFETCH(QByteArray, text);
    QFETCH(QString, error);

    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = dir.filePath("autoprofile.conf");
    QVERIFY(writeFile(path, text));
    const ReadResult r = readRules(path);
    QVERIFY(!r.error.isEmpty());
    QVERIFY2(r.error.startsWith(path + ": "), qPrintable(r.error)); // says which file
    QVERIFY2(r.error.contains(error), qPrintable(r.error));
    // No rules at all, not the ones before the bad line, and the file is as it was.
    QVERIFY(r.rules.rules.isEmpty());
    QCOMPARE(r.rules.defaultProfile, 0);
    QCOMPARE(readAll(path), text);
}

void TestAutoProfile::fileMissingOrUnreadable()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    // Missing: no rules, no error (a user who never set any).
    const ReadResult missing = readRules(dir.filePath("autoprofile.conf"));
    QVERIFY(missing.error.isEmpty());
    QVERIFY(missing.rules.rules.isEmpty());

    // A folder where the file should be cannot be read.
    const QString folder = dir.filePath("folder.conf");
    QVERIFY(QDir().mkpath(folder));
    const ReadResult unreadable = readRules(folder);
    QVERIFY2(unreadable.error.contains("cannot read " + folder), qPrintable(unreadable.error));
    QVERIFY(unreadable.rules.rules.isEmpty());
    QVERIFY(QFileInfo(folder).isDir());
}

void TestAutoProfile::fileHuge()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = dir.filePath("autoprofile.conf");
    // 16 MB of valid-looking rules: refused by its size, left as it is.
    QByteArray line = "title " + QByteArray(100, 'x') + " = 1\n";
    QByteArray huge;
    huge.reserve(16 * 1024 * 1024);
    while (huge.size() < 16 * 1024 * 1024)
        huge += line;
    QVERIFY(writeFile(path, huge));
    const ReadResult r = readRules(path);
    QVERIFY2(r.error.contains("larger than"), qPrintable(r.error));
    QVERIFY(r.rules.rules.isEmpty());
    QCOMPARE(QFileInfo(path).size(), qint64(huge.size()));

    // Just under the limit, mostly comments: read normally.
    QByteArray big = "exe steam = 3\n";
    const QByteArray comment = "# " + QByteArray(98, 'c') + "\n";
    while (big.size() + comment.size() <= maxFileSize)
        big += comment;
    QVERIFY(writeFile(path, big));
    const ReadResult ok = readRules(path);
    QVERIFY2(ok.error.isEmpty(), qPrintable(ok.error));
    QCOMPARE(ok.rules.rules.size(), 1);
}

void TestAutoProfile::writeRefusesRulesItCannotStore()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = dir.filePath("autoprofile.conf");
    const QByteArray old = "exe steam = 3\n";
    QVERIFY(writeFile(path, old));

    const struct
    {
        RuleSet set;
        const char *error;
    } cases[] = {
        {ruleSet({rule(Rule::Title, "", 1)}, 0), "rule 1 cannot be stored: an empty pattern"},
        {ruleSet({rule(Rule::Title, "a", 1), rule(Rule::Title, "two\nlines", 1)}, 0), "rule 2 cannot be stored: a line break"},
        {ruleSet({rule(Rule::Title, " padded", 1)}, 0), "rule 1 cannot be stored: blanks"},
        {ruleSet({rule(Rule::Title, QString(maxPatternLength + 1, 'x'), 1)}, 0), "longer than"},
        {ruleSet({rule(Rule::Executable, "steam", 6)}, 0), "the profile 6"},
        {ruleSet({}, 7), "the default profile 7"},
        {ruleSet(QList<Rule>(maxRules + 1, rule(Rule::Title, "x", 1)), 0), "more than 256 rules"},
    };
    for (const auto &c : cases) {
        QString error;
        QVERIFY(!writeRules(path, c.set, &error));
        QVERIFY2(error.contains(c.error), qPrintable(error));
        QCOMPARE(readAll(path), old);
    }
}

void TestAutoProfile::writeFailureKeepsOldFile()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = dir.filePath("autoprofile.conf");
    const QByteArray old = "# mine\nexe steam = 3\n";
    QVERIFY(writeFile(path, old));

    RuleSet big;
    for (int i = 0; i < 50; ++i)
        big.rules.append(rule(Rule::Title, QString("window %1").arg(i), 2));
#ifdef Q_OS_UNIX
    // A write that fails half-way (a file size limit holds for root as well
    // as for a user, unlike a read-only folder).
    rlimit saved {};
    QVERIFY(getrlimit(RLIMIT_FSIZE, &saved) == 0);
    auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit small = saved;
    small.rlim_cur = 100;
    QVERIFY(setrlimit(RLIMIT_FSIZE, &small) == 0);
    QString error;
    const bool written = writeRules(path, big, &error);
    setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, oldHandler);

    QVERIFY(!written);
    QVERIFY2(error.startsWith("cannot write " + path), qPrintable(error));
    QCOMPARE(readAll(path), old);
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files), QStringList{"autoprofile.conf"});
#endif

    // A folder that does not exist: an error, nothing created.
    const QString nowhere = dir.filePath("missing/autoprofile.conf");
    QVERIFY(!writeRules(nowhere, big, &error));
    QVERIFY(error.startsWith("cannot write " + nowhere));
    QVERIFY(!QFileInfo::exists(dir.filePath("missing")));
}

namespace {

struct Rig
{
    explicit Rig(const RuleSet &rules = gameRules(0))
        : timer(new FakeTimer), switcher(std::unique_ptr<SettleTimer>(timer)), spy(&switcher, &AutoProfileSwitcher::switchProfile)
    {
        switcher.setRules(rules);
        switcher.currentProfileChanged(1);
        switcher.keyboardPresent(true);
    }
    // The window comes to the front and the user stays there.
    void settleOn(const WindowInfo &w)
    {
        switcher.windowActivated(w);
        timer->fire();
    }
    QList<int> sent()
    {
        QList<int> out;
        for (const QList<QVariant> &args : spy)
            out << args.at(0).toInt();
        spy.clear();
        return out;
    }
    FakeTimer *timer; // owned by the switcher
    AutoProfileSwitcher switcher;
    QSignalSpy spy;
};

} // namespace

void TestAutoProfile::switcherRapidCyclingSwitchesOnce()
{
    Rig rig;
    for (const WindowInfo &w : {steam, gimp, xterm, steam, vscode}) {
        rig.switcher.windowActivated(w);
        QVERIFY(rig.timer->running);
        QCOMPARE(rig.timer->lastMs, 200);
    }
    QCOMPARE(rig.timer->starts, 5); // each focus change restarts the wait
    QCOMPARE(rig.sent(), QList<int>());
    rig.timer->fire();
    QCOMPARE(rig.sent(), QList<int>{4}); // only the window the user stopped on
    rig.timer->fire();
    QCOMPARE(rig.sent(), QList<int>());
}

void TestAutoProfile::switcherSameProfileSendsNothing()
{
    Rig rig;
    rig.switcher.currentProfileChanged(3);
    rig.settleOn(steam);
    QCOMPARE(rig.sent(), QList<int>());

    rig.settleOn(gimp);
    QCOMPARE(rig.sent(), QList<int>{2});
    // Another Gimp window, a window with the same profile, no rule and "leave as is".
    rig.settleOn(window("/usr/bin/gimp-2.10", "gimp-2.10", "Gimp", "Layers"));
    rig.settleOn(window("/usr/bin/other", "", "", "draw"));
    QCOMPARE(rig.sent(), QList<int>());
    rig.switcher.setRules(ruleSet({rule(Rule::Executable, "other", 2)}, 0));
    rig.settleOn(window("/usr/bin/other", "", "", "draw"));
    rig.settleOn(xterm);
    QCOMPARE(rig.sent(), QList<int>());

    // The keyboard was switched elsewhere: the switcher follows.
    rig.switcher.currentProfileChanged(5);
    rig.settleOn(window("/usr/bin/other", "", "", "draw"));
    QCOMPARE(rig.sent(), QList<int>{2});
}

void TestAutoProfile::switcherOwnWindowChangesNothing()
{
    Rig rig(gameRules(1));
    rig.settleOn(steam);
    QCOMPARE(rig.sent(), QList<int>{3});
    // Own window: no wait starts and nothing is sent, although its title matches.
    const int starts = rig.timer->starts;
    rig.switcher.windowActivated(ownWindow);
    QCOMPARE(rig.timer->starts, starts);
    rig.timer->fire();
    QCOMPARE(rig.sent(), QList<int>());

    // Passing through another window to this program's: that window never settled.
    rig.switcher.windowActivated(gimp);
    rig.switcher.windowActivated(ownWindow);
    rig.timer->fire();
    QCOMPARE(rig.sent(), QList<int>());
    // Back to the game: still profile 3, nothing to send.
    rig.settleOn(steam);
    QCOMPARE(rig.sent(), QList<int>());
}

void TestAutoProfile::switcherManualChoiceHoldsThenYields()
{
    Rig rig(gameRules(1));
    rig.settleOn(steam);
    QCOMPARE(rig.sent(), QList<int>{3});

    // The user picks profile 5 for the game in this program's window.
    rig.settleOn(ownWindow);
    rig.switcher.manualChoice(5);
    // Back to the game, a new title in it, our window again: the choice holds.
    rig.settleOn(steam);
    rig.settleOn(window("/usr/bin/steam", "steam", "Steam", "Store"));
    rig.settleOn(ownWindow);
    rig.settleOn(steam);
    QCOMPARE(rig.sent(), QList<int>());

    // Another application: the rules take over again.
    rig.settleOn(gimp);
    QCOMPARE(rig.sent(), QList<int>{2});
    rig.settleOn(steam);
    QCOMPARE(rig.sent(), QList<int>{3});

    // A choice from the tray while a new application is still settling holds for that application.
    rig.switcher.windowActivated(vscode);
    rig.switcher.manualChoice(1);
    rig.timer->fire();
    rig.settleOn(vscode);
    QCOMPARE(rig.sent(), QList<int>());
    rig.settleOn(xterm); // no rule, default 1: already current after the manual choice
    QCOMPARE(rig.sent(), QList<int>());
    rig.settleOn(steam);
    QCOMPARE(rig.sent(), QList<int>{3});
}

void TestAutoProfile::switcherKeyboardAbsentThenPresent()
{
    Rig rig;
    rig.switcher.keyboardPresent(false);
    rig.settleOn(gimp);
    rig.settleOn(steam);
    QCOMPARE(rig.sent(), QList<int>());
    // The next device check finds it (on profile 1): the latest choice, once.
    rig.switcher.currentProfileChanged(1);
    rig.switcher.keyboardPresent(true);
    QCOMPARE(rig.sent(), QList<int>{3});
    rig.switcher.keyboardPresent(true);
    QCOMPARE(rig.sent(), QList<int>());

    // It comes back already on the wanted profile: nothing to send.
    rig.switcher.keyboardPresent(false);
    rig.settleOn(gimp);
    rig.switcher.currentProfileChanged(2);
    rig.switcher.keyboardPresent(true);
    QCOMPARE(rig.sent(), QList<int>());

    // The application asking for a profile left, one that leaves it as it is came: nothing waits.
    rig.switcher.keyboardPresent(false);
    rig.settleOn(steam);
    rig.settleOn(xterm);
    rig.switcher.currentProfileChanged(1);
    rig.switcher.keyboardPresent(true);
    QCOMPARE(rig.sent(), QList<int>());

    // A manual choice while absent replaces the waiting one.
    rig.switcher.keyboardPresent(false);
    rig.settleOn(steam);
    rig.switcher.manualChoice(4);
    rig.switcher.currentProfileChanged(4);
    rig.switcher.keyboardPresent(true);
    QCOMPARE(rig.sent(), QList<int>());
}

void TestAutoProfile::switcherProfileCountAndDisabled()
{
    Rig rig;
    rig.switcher.setProfileCount(2); // a keyboard with two profiles
    rig.settleOn(steam);             // asks for 3
    QCOMPARE(rig.sent(), QList<int>());
    rig.settleOn(gimp);
    QCOMPARE(rig.sent(), QList<int>{2});

    rig.switcher.setEnabled(false);
    rig.switcher.windowActivated(vscode);
    QVERIFY(!rig.timer->running);
    rig.switcher.setEnabled(true);
    rig.switcher.windowActivated(xterm);
    rig.switcher.setEnabled(false); // drops the wait
    rig.timer->timeout();
    rig.switcher.setEnabled(true);
    rig.settleOn(window("/usr/bin/x", "", "", "notes"));
    QCOMPARE(rig.sent(), QList<int>());
}

void TestAutoProfile::switcherWithRealTimer()
{
    AutoProfileSwitcher switcher;
    switcher.setRules(gameRules(0));
    switcher.currentProfileChanged(1);
    switcher.keyboardPresent(true);
    QSignalSpy spy(&switcher, &AutoProfileSwitcher::switchProfile);
    switcher.windowActivated(gimp);
    switcher.windowActivated(steam);
    QVERIFY(spy.wait(5000)); // watchdog, not a timing assertion
    QCOMPARE(spy.count(), 1);
    QCOMPARE(spy.at(0).at(0).toInt(), 3);
}

QTEST_GUILESS_MAIN(TestAutoProfile)
#include "tst_autoprofile.moc"
