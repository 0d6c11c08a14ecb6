// The rules editor's host side: the rules file and its settings as the
// scene reads and stores them, what a broken file and unstorable rules do,
// the open windows, and the autostart entry behind "Start with the desktop".
#include "FakeWindowSource.h"
#include "ViewFixture.h"

#include <QCoreApplication>
#include <QtTest>

using namespace viewtest;

namespace {

// Path of the rules file, relative to the scratch root. Every test here reads and compares this
// file byte for byte.
const QString kRules = QStringLiteral("setting/autoprofile.conf");

// Comment block that the view writes at the top of the rules file, ahead of the settings and
// rules. Every expected file in the round-trip rows starts with it, so any change to the header
// the view writes must also be made here.
const QByteArray kHeader =
    "# r7config automatic profiles: the first rule that matches the application in front wins.\n"
    "# exe NAME = P     the executable's file name\n"
    "# class NAME = P   either part of WM_CLASS\n"
    "# title TEXT = P   the window title contains TEXT\n"
    "# default = P      when no rule matches (none: leave the profile as it is)\n"
    "# Case is ignored; P is a profile from 1 to 5.\n"
    "# automatic = on|off   follow the application in front at all\n"
    "# notify = on|off      a desktop notification on each automatic switch\n"
    "# background = on|off  closing the window keeps the program in the tray\n";

// Builds one rule in the map shape that saveProfileRules takes and loadProfileRules returns. The
// profile is a QVariant so that the refusal rows can pass non-integers such as 2.5.
QVariantMap rule(const QString &field, const QString &pattern, const QVariant &profile)
{
    return QVariantMap{{"field", field}, {"pattern", pattern}, {"profile", profile}};
}

// Builds the whole editor map. With no extra arguments it gives default profile 0 (written as
// "default = none"), automatic on, and notify and background off, which are the values
// loadProfileRules reports when there is no file.
QVariantMap ruleSet(const QVariantList &rules, const QVariant &defaultProfile = 0, bool automatic = true,
                    bool notify = false, bool background = false)
{
    return QVariantMap{{"rules", rules}, {"defaultProfile", defaultProfile}, {"automatic", automatic},
                       {"notify", notify}, {"background", background}};
}

} // namespace

class TestViewAutoProfile : public QObject
{
    Q_OBJECT

private slots:
    // A fresh temporary folder for each test becomes XDG_CONFIG_HOME, so the autostart entry lands
    // there and not in the real user configuration. reset destroys the previous test's folder.
    void init()
    {
        config.reset(new QTemporaryDir);
        qputenv("XDG_CONFIG_HOME", config->path().toUtf8());
    }

    // The whole table through the file: every kind, order, patterns with
    // '=', '%' and non-ASCII text, the default and the three settings; the
    // file holds what the user set, and reads back as it was given.
    void roundTripThroughTheFile_data()
    {
        QTest::addColumn<QVariantMap>("given");
        QTest::addColumn<QByteArray>("file");

        // The patterns cover the hard cases. "a = b" gives the file line "title a = b = 4", which
        // must still read back as pattern "a = b" with profile 4. "%1" and "%2" must reach the
        // file literally. "Ä" must be written as UTF-8. The last rule repeats a pattern under
        // another kind.
        const QVariantList rules{rule("exe", "steam", 3), rule("class", "Gimp-2.10", 2),
                                 rule("title", "a = b", 4), rule("title", "50%1 off %2", 5),
                                 rule("exe", "/usr/games/Spiel Ä", 1), rule("class", "steam", 1)};
        // The expected order in the file is automatic, notify, background, default, and then one
        // line per rule in the order given.
        QTest::newRow("every kind, in order")
            << ruleSet(rules, 3, true, false, false)
            << kHeader + "automatic = on\nnotify = off\nbackground = off\ndefault = 3\n"
                         "exe steam = 3\nclass Gimp-2.10 = 2\ntitle a = b = 4\ntitle 50%1 off %2 = 5\n"
                         "exe /usr/games/Spiel \xc3\x84 = 1\nclass steam = 1\n";
        // Default 0 is written as "none", and with no rules nothing follows the default line.
        QTest::newRow("no rules, settings flipped")
            << ruleSet({}, 0, false, true, true)
            << kHeader + "automatic = off\nnotify = on\nbackground = on\ndefault = none\n";
        QTest::newRow("default 5")
            << ruleSet({rule("title", "Visual Studio Code", 1)}, 5, true, true, false)
            << kHeader + "automatic = on\nnotify = on\nbackground = off\ndefault = 5\n"
                         "title Visual Studio Code = 1\n";
    }
    void roundTripThroughTheFile()
    {
        QFETCH(QVariantMap, given);
        QFETCH(QByteArray, file);
        Scratch scratch;
        myQQuickView view;
        // false means "do not replace a file that could not be read". On failure the map carries
        // the reason under "error", which is printed by QVERIFY2.
        const QVariantMap saved = view.saveProfileRules(given, false);
        QVERIFY2(saved.value("ok").toBool(), qPrintable(saved.value("error").toString()));
        // Line by line, so that a difference shows where it is.
        QCOMPARE(scratch.read(kRules).split('\n'), file.split('\n'));

        const QVariantMap loaded = view.loadProfileRules();
        QCOMPARE(loaded.value("error").toString(), QString());
        // These compare as QVariants, so each loaded setting must equal the given one, for example
        // default 3 against 3 and automatic true against true.
        for (const char *key : {"defaultProfile", "automatic", "notify", "background"})
            QCOMPARE(loaded.value(key), given.value(key));
        const QVariantList want = given.value("rules").toList();
        const QVariantList got = loaded.value("rules").toList();
        QCOMPARE(got.size(), want.size());
        for (int i = 0; i < got.size(); ++i) {
            QCOMPARE(got.at(i).toMap().value("field"), want.at(i).toMap().value("field"));
            QCOMPARE(got.at(i).toMap().value("pattern"), want.at(i).toMap().value("pattern"));
            // Profiles compare as ints, so the variant type in which the loaded profile arrives
            // does not matter.
            QCOMPARE(got.at(i).toMap().value("profile").toInt(), want.at(i).toMap().value("profile").toInt());
        }
    }

    // A setting the editor leaves out keeps what the file holds (the tray
    // changes "automatic" in the same file); what was stored comes back.
    void settingsLeftOutKeepTheFile()
    {
        Scratch scratch;
        // The file starts with automatic off, notify on and background on. The map below leaves
        // out automatic and background and sets notify to false.
        QVERIFY(scratch.write(kRules, "automatic = off\nnotify = on\nbackground = on\nexe old = 1\n"));
        myQQuickView view;
        const QVariantMap saved =
            view.saveProfileRules(QVariantMap{{"rules", QVariantList{rule("exe", "steam", 3)}},
                                              {"defaultProfile", 2}, {"notify", false}}, false);
        QVERIFY(saved.value("ok").toBool());
        // endsWith skips the header. automatic and background keep the file's "off" and "on",
        // notify takes the map's false, and the old rule "exe old" is replaced.
        QVERIFY(scratch.read(kRules).endsWith("automatic = off\nnotify = off\nbackground = on\ndefault = 2\n"
                                              "exe steam = 3\n"));
        // "stored" reports the settings as written after the merge, so it holds the file's values
        // for the keys the map left out.
        const QVariantMap stored = saved.value("stored").toMap();
        QCOMPARE(stored.value("automatic").toBool(), false);
        QCOMPARE(stored.value("notify").toBool(), false);
        QCOMPARE(stored.value("background").toBool(), true);
        QCOMPARE(stored.value("defaultProfile").toInt(), 2);
        QCOMPARE(stored.value("rules").toList().size(), 1);
    }

    // No file yet: no rules, the settings' defaults, no error.
    void missingFileIsNoRules()
    {
        Scratch scratch;
        myQQuickView view;
        const QVariantMap loaded = view.loadProfileRules();
        QCOMPARE(loaded.value("rules").toList().size(), 0);
        // A default profile of 0 stands for "none".
        QCOMPARE(loaded.value("defaultProfile").toInt(), 0);
        QCOMPARE(loaded.value("automatic").toBool(), true);
        QCOMPARE(loaded.value("notify").toBool(), false);
        QCOMPARE(loaded.value("background").toBool(), false);
        QCOMPARE(loaded.value("startWithDesktop").toBool(), false);
        QCOMPARE(loaded.value("error").toString(), QString());
    }

    // A file that reads as broken gives its error and no rules; it is kept
    // until the user confirms replacing it.
    void brokenFileIsKeptUntilReplaced()
    {
        Scratch scratch;
        // The first line is a valid rule, but one bad line makes the whole file broken. The load
        // gives an error and zero rules, not the one readable rule.
        const QByteArray broken = "exe steam = 3\nthis is not a rule\n";
        QVERIFY(scratch.write(kRules, broken));
        myQQuickView view;
        const QVariantMap loaded = view.loadProfileRules();
        QVERIFY(!loaded.value("error").toString().isEmpty());
        QCOMPARE(loaded.value("rules").toList().size(), 0);

        // With replace false, a save over a broken file is refused with "could not be read", and
        // the file's bytes stay exactly as written.
        const QVariantMap refused = view.saveProfileRules(ruleSet({rule("exe", "gimp", 2)}), false);
        QCOMPARE(refused.value("ok").toBool(), false);
        QVERIFY(refused.value("error").toString().contains("could not be read"));
        QCOMPARE(scratch.read(kRules), broken);

        // With replace true, the broken file is overwritten. ruleSet's default profile 0 shows up
        // as "default = none".
        const QVariantMap replaced = view.saveProfileRules(ruleSet({rule("exe", "gimp", 2)}), true);
        QVERIFY(replaced.value("ok").toBool());
        QVERIFY(scratch.read(kRules).endsWith("default = none\nexe gimp = 2\n"));
        QCOMPARE(view.loadProfileRules().value("error").toString(), QString());
    }

    // Rules that would not read back as given are refused with the reason,
    // and the stored file stays as it was.
    void unstorableRulesAreRefused_data()
    {
        QTest::addColumn<QVariantMap>("given");
        QTest::addColumn<QString>("reason");
        // Each reason is matched with contains, so the view's full error text can say more than
        // these fragments.
        QTest::newRow("empty pattern") << ruleSet({rule("exe", "", 1)}) << "empty pattern";
        QTest::newRow("blank at the end") << ruleSet({rule("exe", "steam ", 1)}) << "blanks";
        QTest::newRow("blank at the start") << ruleSet({rule("title", " x", 1)}) << "blanks";
        QTest::newRow("line break") << ruleSet({rule("title", "a\nexe b = 2", 1)}) << "line break";
        QTest::newRow("profile 0") << ruleSet({rule("exe", "steam", 0)}) << "profile 0";
        QTest::newRow("profile 6") << ruleSet({rule("exe", "steam", 6)}) << "profile 6";
        // A non-integral profile is reported as "profile -1", not as 2.5 or as 2.
        QTest::newRow("profile 2.5") << ruleSet({rule("exe", "steam", 2.5)}) << "profile -1";
        // 513 characters is one over the limit of 512.
        QTest::newRow("pattern too long") << ruleSet({rule("title", QString(513, 'x'), 1)}) << "longer than 512";
        QTest::newRow("unknown kind") << ruleSet({rule("pid", "42", 1)}) << "exe, class or title";
        QTest::newRow("default 6") << ruleSet({}, 6) << "none or 1 to 5";
        // The error names the position of the first bad rule counted from 1, here the empty
        // pattern in the second rule.
        QTest::newRow("second rule bad") << ruleSet({rule("exe", "a", 1), rule("exe", "", 1)}) << "rule 2";
        // 257 rules is one over the limit of 256.
        QVariantList many;
        for (int i = 0; i < 257; ++i)
            many.append(rule("exe", QStringLiteral("p%1").arg(i), 1));
        QTest::newRow("257 rules") << ruleSet(many) << "more than 256";
    }
    void unstorableRulesAreRefused()
    {
        QFETCH(QVariantMap, given);
        QFETCH(QString, reason);
        Scratch scratch;
        myQQuickView view;
        // A valid file is stored first, so "stays as it was" compares against real content and not
        // against a missing file.
        QVERIFY(view.saveProfileRules(ruleSet({rule("exe", "steam", 3)}, 2), false).value("ok").toBool());
        const QByteArray before = scratch.read(kRules);
        // replace is true here, so the refusal can only come from checking the rules, not from the
        // broken-file guard.
        const QVariantMap refused = view.saveProfileRules(given, true);
        QCOMPARE(refused.value("ok").toBool(), false);
        QVERIFY2(refused.value("error").toString().contains(reason), qPrintable(refused.value("error").toString()));
        QCOMPARE(scratch.read(kRules), before);
    }

    // The open applications as the editor lists them, this program's own
    // windows left out; the reason when there is no source, what a source
    // that runs does not see.
    void openWindowsAndSourceReason()
    {
        Scratch scratch;
        myQQuickView view;
        // Windows whose pid equals this process's pid are left out of the list.
        const qint64 own = QCoreApplication::applicationPid();
        // Judging by the checks below, each window's text arguments map to executable, instance,
        // wmClass and title, and the last argument is the pid. Window 2 carries this process's
        // pid.
        view.makeWindowSource = fakeSources({window(1, "steam", "Steam", "steam", "Steam", 100),
                                             window(2, "r7config", "r7config", "r7config", "r7config", own),
                                             window(3, "", "Navigator", "firefox-esr", "Mozilla Firefox", 0)});
        // Three windows in, two out: window 2 is dropped because of its pid, and the others keep
        // their order.
        const QVariantList windows = view.openWindows();
        QCOMPARE(windows.size(), 2);
        const QVariantMap first = windows.at(0).toMap();
        QCOMPARE(first.value("executable").toString(), QString("steam"));
        QCOMPARE(first.value("instance").toString(), QString("Steam"));
        QCOMPARE(first.value("wmClass").toString(), QString("steam"));
        QCOMPARE(first.value("title").toString(), QString("Steam"));
        const QVariantMap second = windows.at(1).toMap();
        // An empty executable is still listed, as an empty string, and pid 0 does not exclude
        // window 3.
        QCOMPARE(second.value("executable").toString(), QString());
        QCOMPARE(second.value("instance").toString(), QString("Navigator"));
        QCOMPARE(second.value("wmClass").toString(), QString("firefox-esr"));
        QCOMPARE(second.value("title").toString(), QString("Mozilla Firefox"));
        QCOMPARE(view.loadProfileRules().value("sourceReason").toString(), QString());
        // Coverage is reported as a string: "all" for full coverage, "x11" for X11Only and "noexe"
        // for NoExecutables.
        QCOMPARE(view.loadProfileRules().value("sourceCoverage").toString(), QString("all"));
        using Coverage = ActiveWindowSource::Coverage;
        view.makeWindowSource = fakeSources({}, QString(), Coverage::X11Only);
        QCOMPARE(view.loadProfileRules().value("sourceCoverage").toString(), QString("x11"));
        view.makeWindowSource = fakeSources({}, QString(), Coverage::NoExecutables);
        QCOMPARE(view.loadProfileRules().value("sourceCoverage").toString(), QString("noexe"));

        const QString reason = "No source for the application in front on this desktop (Wayland)";
        // A source that gives a reason lists no windows. The editor gets the reason text and an
        // empty coverage string.
        view.makeWindowSource = fakeSources({}, reason);
        QCOMPARE(view.openWindows(), QVariantList());
        QCOMPARE(view.loadProfileRules().value("sourceReason").toString(), reason);
        QCOMPARE(view.loadProfileRules().value("sourceCoverage").toString(), QString());
    }

    // "Start with the desktop" writes the autostart entry in the user's
    // configuration folder and removes it again; the editor reads it back.
    void startWithDesktop()
    {
        Scratch scratch;
        myQQuickView view;
        // The entry goes under the XDG_CONFIG_HOME that init set, inside its autostart folder.
        const QString entry = config->path() + "/autostart/r7config.desktop";
        QVERIFY(view.setStartWithDesktop(true).value("ok").toBool());
        QVERIFY(QFileInfo(entry).isFile());
        // The newlines on both sides make the Exec line match as a whole line, so a longer command
        // line would fail the check.
        QVERIFY(readAll(entry).contains("\nExec=r7config --background\n"));
        QCOMPARE(view.loadProfileRules().value("startWithDesktop").toBool(), true);
        QVERIFY(view.setStartWithDesktop(false).value("ok").toBool());
        // Turning the option off deletes the entry file outright; it does not leave a disabled
        // copy.
        QVERIFY(!QFileInfo::exists(entry));
        QCOMPARE(view.loadProfileRules().value("startWithDesktop").toBool(), false);
    }

private:
    // Temporary configuration folder, replaced in each init and removed with its contents when it
    // is destroyed.
    std::unique_ptr<QTemporaryDir> config;
};

QTEST_MAIN(TestViewAutoProfile)
#include "tst_view_autoprofile.moc"
