// The automatic-profile rules editor in the whole scene, against the real
// view, driven with the mouse (and typed text): opened from the profile
// menu or by the host, rules made from the open applications or typed,
// reordered and deleted, the default and the settings; the rules file then
// holds what the user did. An unreadable file and a desktop without a source
// of the application in front are said plainly.
#include "RulesScene.h"

#include <QCoreApplication>
#include <QTemporaryDir>

using namespace scenetest;
using viewtest::fakeSources;
using viewtest::window;

class TestSceneRules : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase()
    {
        QVERIFY2(QFile::exists(QStringLiteral("modules/img/skin1/list_pf/profileFW_0.png")),
                 "the generated skins are missing beside the test");
        qInstallMessageHandler(collectSceneWarnings);
        QVERIFY(config.isValid());
        qputenv("XDG_CONFIG_HOME", config.path().toUtf8());
    }
    void init() { sceneWarnings().clear(); }
    void cleanup() { QCOMPARE(sceneWarnings(), QStringList()); }

    // The user's path: RULES in the profile menu, "steam" from the open
    // applications with P03, Firefox's class with P02, a title typed with
    // P04; the title moved up, steam deleted, P05 when nothing matches,
    // notifications on, start with the desktop. The file holds exactly that.
    void editorBuildsTheRulesTheUserMeant()
    {
        const qint64 own = QCoreApplication::applicationPid();
        RulesScene s({}, {window(1, "steam", "Steam", "steam", "Steam", 4242),
                          window(2, "r7config", "r7config", "r7config", "r7config", own),
                          window(3, "", "Navigator", "firefox-esr", "Mozilla Firefox", 0)});
        QVERIFY(s.ok);
        QVERIFY(s.powerOn());
        QVERIFY(s.openFromProfileMenu(1));
        // Opening the editor leaves the profile as it was.
        QCOMPARE(s.item("pfItem")->property("currentIndex").toInt(), 0);
        QCOMPARE(s.rows("windowTable"), (QStringList{"steam|Steam|", "firefox-esr|Mozilla Firefox|"}));
        QCOMPARE(s.rows("ruleTable"), QStringList());
        QVERIFY(!s.item("sourceMessage")->isVisible());
        QVERIFY(!s.item("coverageMessage")->isVisible());
        QVERIFY(!s.item("fileMessage")->isVisible());

        QVERIFY(s.clickName("windowRow0"));
        QCOMPARE(s.pattern(), QString("steam"));
        QCOMPARE(s.item("ruleKind")->property("defaultIndex").toInt(), 0);
        QVERIFY(s.choose("ruleProfile", 2));
        QVERIFY(s.clickName("ruleAdd"));
        QCOMPARE(s.rows("ruleTable"), QStringList{"EXE|steam|P03"});

        // A window without an executable gives its class; the kind list
        // then takes the pattern from the same window.
        QVERIFY(s.clickName("windowRow1"));
        QCOMPARE(s.item("ruleKind")->property("defaultIndex").toInt(), 1);
        QCOMPARE(s.pattern(), QString("firefox-esr"));
        QVERIFY(s.choose("ruleKind", 2));
        QCOMPARE(s.pattern(), QString("Mozilla Firefox"));
        QVERIFY(s.choose("ruleKind", 1));
        QCOMPARE(s.pattern(), QString("firefox-esr"));
        QVERIFY(s.choose("ruleProfile", 1));
        QVERIFY(s.clickName("ruleAdd"));

        s.scene->view.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&s.scene->view));
        QVERIFY(s.choose("ruleKind", 2));
        QVERIFY(s.typePattern("Visual Studio Code"));
        QVERIFY(s.choose("ruleProfile", 3));
        QVERIFY(s.clickName("ruleAdd"));
        QCOMPARE(s.rows("ruleTable"), (QStringList{"EXE|steam|P03", "CLASS|firefox-esr|P02",
                                                   "TITLE|Visual Studio Code|P04"}));
        QCOMPARE(s.page()->property("ruleIndex").toInt(), 2);

        QVERIFY(s.clickName("ruleUp"));
        QCOMPARE(s.rows("ruleTable"), (QStringList{"EXE|steam|P03", "TITLE|Visual Studio Code|P04",
                                                   "CLASS|firefox-esr|P02"}));
        QVERIFY(s.clickName("ruleRow0"));
        QCOMPARE(s.pattern(), QString("steam"));
        QVERIFY(s.clickName("ruleDelete"));
        QCOMPARE(s.rows("ruleTable"), (QStringList{"TITLE|Visual Studio Code|P04", "CLASS|firefox-esr|P02"}));

        QVERIFY(s.choose("defaultProfile", 5));
        QVERIFY(s.clickName("notifyBox"));
        QCOMPARE(s.workspace.read(kRules),
                 kHeader + "automatic = on\nnotify = on\nbackground = off\ndefault = 5\n"
                           "title Visual Studio Code = 4\nclass firefox-esr = 2\n");

        // A rule edited in place.
        QVERIFY(s.clickName("ruleRow1"));
        QVERIFY(s.choose("ruleProfile", 4));
        QVERIFY(s.clickName("ruleChange"));
        QCOMPARE(s.rows("ruleTable"), (QStringList{"TITLE|Visual Studio Code|P04", "CLASS|firefox-esr|P05"}));
        QVERIFY(s.workspace.read(kRules).endsWith("class firefox-esr = 5\n"));

        const QString entry = config.path() + "/autostart/r7config.desktop";
        QVERIFY(s.clickName("startWithDesktopBox"));
        QVERIFY(QFileInfo(entry).isFile());
        QVERIFY(s.clickName("startWithDesktopBox"));
        QVERIFY(!QFileInfo::exists(entry));
        QCOMPARE(s.text("saveMessage"), QString());
    }

    // A rule the file cannot hold is refused with the reason; the list and
    // the file stay as they were.
    void unstorableRuleIsRefused()
    {
        RulesScene s;
        QVERIFY(s.ok);
        QVERIFY(s.powerOn());
        QVERIFY(s.openFromProfileMenu());
        s.scene->view.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&s.scene->view));
        QVERIFY(s.typePattern("steam"));
        QVERIFY(s.clickName("ruleAdd"));
        QVERIFY(s.typePattern("gimp"));
        QVERIFY(s.clickName("ruleAdd"));
        const QByteArray stored = s.workspace.read(kRules);
        QVERIFY(stored.endsWith("exe steam = 1\nexe gimp = 1\n"));
        QVERIFY(s.typePattern(QString(513, QLatin1Char('x'))) || s.pattern().size() == 512);
        // The field takes at most what a rule may hold.
        QCOMPARE(s.pattern().size(), 512);
        const QVariantList bad{QVariantMap{{"field", "exe"}, {"pattern", " x"}, {"profile", 1}}};
        QVariant stored2;
        QMetaObject::invokeMethod(s.page(), "store", Q_RETURN_ARG(QVariant, stored2), Q_ARG(QVariant, bad),
                                  Q_ARG(QVariant, QVariantMap()));
        QCOMPARE(stored2.toBool(), false);
        QVERIFY(s.text("saveMessage").contains("blanks"));
        QCOMPARE(s.rows("ruleTable"), (QStringList{"EXE|steam|P01", "EXE|gimp|P01"}));
        // The rule added last stays selected.
        QCOMPARE(s.page()->property("ruleIndex").toInt(), 1);
        QCOMPARE(s.workspace.read(kRules), stored);
    }

    // A setting changed elsewhere (the tray) while the editor is open is
    // kept by the editor's next change, and the editor then shows it.
    void settingChangedElsewhereIsKept()
    {
        RulesScene s;
        QVERIFY(s.ok);
        QVERIFY(s.powerOn());
        QVERIFY(s.openFromProfileMenu());
        QCOMPARE(s.item("automaticBox")->property("isSelect").toBool(), true);
        QVERIFY(s.workspace.write(kRules, "automatic = off\n"));
        s.scene->view.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&s.scene->view));
        QVERIFY(s.typePattern("steam"));
        QVERIFY(s.clickName("ruleAdd"));
        QCOMPARE(s.workspace.read(kRules),
                 kHeader + "automatic = off\nnotify = off\nbackground = off\ndefault = none\nexe steam = 1\n");
        QCOMPARE(s.item("automaticBox")->property("isSelect").toBool(), false);
    }

    // An unreadable rules file: its error is shown, nothing can be edited
    // and the file stays until the user chooses to replace it. Without a
    // source of the application in front the editor says so. Opened by the
    // host before the page area shows, the editor is the first page shown.
    void brokenFileAndNoSource()
    {
        const QByteArray broken = "exe steam = 3\nnot a rule\n";
        const QString reason = "No source for the application in front on this desktop (Wayland)";
        RulesScene s([&](Workspace &w) { w.write(kRules, broken); }, {}, reason);
        QVERIFY(s.ok);
        QMetaObject::invokeMethod(s.scene->root, "showProfileRules");
        QVERIFY(s.powerOn());
        QVERIFY(s.rulesShown());
        QCOMPARE(s.text("sourceMessage"), reason + ". The rules are kept but not followed here.");
        QVERIFY(!s.item("coverageMessage")->isVisible());
        QVERIFY(s.text("fileMessage").contains("line 2"));
        QVERIFY(s.item("replaceFile")->isVisible());
        QCOMPARE(s.rows("ruleTable"), QStringList());
        QCOMPARE(s.rows("windowTable"), QStringList());
        QVERIFY(!s.item("ruleAdd")->isEnabled());
        QVERIFY(!s.item("notifyBox")->isEnabled());
        QVERIFY(s.clickName("notifyBox"));
        QCOMPARE(s.workspace.read(kRules), broken);

        QVERIFY(s.clickName("replaceFile"));
        QVERIFY(s.item("notifyBox")->isEnabled());
        QVERIFY(s.clickName("notifyBox"));
        QCOMPARE(s.workspace.read(kRules),
                 kHeader + "automatic = on\nnotify = on\nbackground = off\ndefault = none\n");
        QVERIFY(!s.item("fileMessage")->isVisible());

        // Shown again from the host while another page is up, after the
        // file was edited by hand: the editor shows what the file holds now.
        QVERIFY(s.clickName("fnRow1"));
        QObject *area = s.item("fkPage");
        QVERIFY(QTest::qWaitFor([area] { return area->property("curID").toInt() == 1; }, 10000));
        QVERIFY(s.workspace.write(kRules, "notify = off\nexe hand = 2\n"));
        QMetaObject::invokeMethod(s.scene->root, "showProfileRules");
        QVERIFY(s.rulesShown());
        QCOMPARE(s.item("fnItem")->property("currentIndex").toInt(), -1);
        QCOMPARE(s.rows("ruleTable"), QStringList{"EXE|hand|P02"});
        QCOMPARE(s.item("notifyBox")->property("isSelect").toBool(), false);
    }

    // A source that sees only part of the desktop: the editor says which
    // rules do not apply, and still lists what the source sees.
    void partialSourceIsSaidPlainly_data()
    {
        QTest::addColumn<int>("coverage");
        QTest::addColumn<QString>("message");
        QTest::newRow("X11 applications only (Xwayland)")
            << int(ActiveWindowSource::Coverage::X11Only)
            << "Only X11 applications are followed on this desktop (Xwayland): rules for native Wayland "
               "applications do not apply.";
        QTest::newRow("no executables (wlroots compositor)")
            << int(ActiveWindowSource::Coverage::NoExecutables)
            << "This desktop does not say which program a window belongs to: EXECUTABLE rules do not apply "
               "here; use WINDOW CLASS (the app id) or TITLE CONTAINS.";
    }
    void partialSourceIsSaidPlainly()
    {
        QFETCH(int, coverage);
        QFETCH(QString, message);
        RulesScene s({}, {window(1, "", "", "org.gnome.Nautilus", "Files", 0)}, QString(), false,
                     ActiveWindowSource::Coverage(coverage));
        QVERIFY(s.ok);
        QVERIFY(s.powerOn());
        QVERIFY(s.openFromProfileMenu(0));
        QVERIFY(s.item("coverageMessage")->isVisible());
        QCOMPARE(s.text("coverageMessage"), message);
        QVERIFY(!s.item("sourceMessage")->isVisible());
        QCOMPARE(s.rows("windowTable"), QStringList{"org.gnome.Nautilus|Files|"});
    }

private:
    QTemporaryDir config;
};

QTEST_MAIN(TestSceneRules)
#include "tst_scene_rules.moc"
