// The keyboard's state in the whole scene against the real view and a
// virtual R7: what the top bar shows for a keyboard that is connected, not
// connected or there but not accessible (the last leads to the access
// notice), and the notice that a change reached the profile files only,
// said once each time the keyboard is missing.
#include "SceneFixture.h"

#include <QSignalSpy>

using namespace scenetest;
using viewtest::readBack;
using viewtest::toInts;

namespace {

enum class Fate { Connected, Unplugged, NoAccess };

// Puts the virtual keyboard into `fate` and runs what a device check runs.
void become(Scene &scene, Fate fate)
{
    VirtualR7 &kb = scene.device.kb;
    const QByteArray cmd = VirtualR7::pathOf(0, VirtualR7::CommandInterface);
    kb.failOpen(cmd, fate == Fate::NoAccess);
    if (fate == Fate::Unplugged && kb.isPlugged(0))
        kb.unplug(0);
    if (fate != Fate::Unplugged && !kb.isPlugged(0))
        kb.replug(0);
    scene.device.hid->scanDevices(readDeviceTable(QStringLiteral(":/DevInfo.ini")));
    scene.view.syncFW();
}

// Plays the opening so that the bars are in place for the mouse.
bool showBars(Scene &scene)
{
    scene.view.show();
    if (!QTest::qWaitForWindowExposed(&scene.view))
        return false;
    QMetaObject::invokeMethod(scene.root, "run");
    QQuickItem *up = scene.item("upItem");
    return QTest::qWaitFor([up] { return up->y() == 0; }, 10000);
}

} // namespace

class TstSceneKbState : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase()
    {
        qInstallMessageHandler(collectSceneWarnings);
        QVERIFY2(QFile::exists(QStringLiteral("modules/img/skin1/list_up/kbState_0.png")),
                 "the generated skins are missing beside the test");
    }
    void init() { sceneWarnings().clear(); }
    void cleanup() { QCOMPARE(sceneWarnings(), QStringList()); }

    // The scene starts with the keyboard connected; each row then changes
    // it as a device check would find it.
    void topBarShowsTheKeyboardState_data()
    {
        QTest::addColumn<int>("fate");
        QTest::addColumn<int>("version");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("picture");
        QTest::addColumn<bool>("help");
        QTest::newRow("connected") << int(Fate::Connected) << 0x010A << "KEYBOARD CONNECTED   FIRMWARE 01.0A"
                                   << "kbState_1.png" << false;
        QTest::newRow("connected, another firmware") << int(Fate::Connected) << 0x2BF0
                                                     << "KEYBOARD CONNECTED   FIRMWARE 2B.F0" << "kbState_1.png"
                                                     << false;
        QTest::newRow("connected, version not read") << int(Fate::Connected) << 0 << "KEYBOARD CONNECTED"
                                                     << "kbState_1.png" << false;
        QTest::newRow("not connected") << int(Fate::Unplugged) << 0x010A << "NO KEYBOARD CONNECTED"
                                       << "kbState_0.png" << false;
        QTest::newRow("not accessible") << int(Fate::NoAccess) << 0x010A << "KEYBOARD NOT ACCESSIBLE"
                                        << "kbState_2.png" << true;
    }
    void topBarShowsTheKeyboardState()
    {
        QFETCH(int, fate);
        QFETCH(int, version);
        QFETCH(QString, text);
        QFETCH(QString, picture);
        QFETCH(bool, help);
        Workspace ws;
        QVERIFY(ws.ok);
        Scene scene;
        QVERIFY(scene.root);
        QVERIFY(showBars(scene));
        QQuickItem *label = scene.item("kbStateText");
        QQuickItem *icon = scene.item("kbStateIcon");
        QQuickItem *helpLink = scene.item("kbStateHelp");
        QVERIFY(label && icon && helpLink);
        QCOMPARE(label->property("text").toString(), QStringLiteral("KEYBOARD CONNECTED   FIRMWARE 01.0A"));

        VirtualR7::Firmware fw = scene.device.kb.firmware(0);
        fw.version = quint16(version);
        scene.device.kb.setFirmware(0, fw);
        become(scene, Fate(fate));

        QCOMPARE(label->property("text").toString(), text);
        QVERIFY2(icon->property("source").toString().endsWith(QStringLiteral("/list_up/") + picture),
                 qPrintable(icon->property("source").toString()));
        QCOMPARE(icon->property("status").toInt(), 1 /* Image.Ready */);
        QCOMPARE(helpLink->isVisible(), help);
        if (help) {
            scene.clickCentre(helpLink);
            QCOMPARE(scene.controller.accessNotices, 1);
        }
        // Both skins draw the three pictures.
        for (const char *skin : {"skin1", "skin2"})
            QVERIFY(QFile::exists(QStringLiteral("%1/modules/img/%2/list_up/%3")
                                      .arg(ws.previous, QLatin1String(skin), picture)));
    }

    // Saving without a keyboard stores the profile and says so once; it is
    // said again only after the keyboard was back and went away again.
    void storedInFilesOnlyIsSaidOncePerDisconnection()
    {
        Workspace ws;
        QVERIFY(ws.ok);
        Scene scene;
        QVERIFY(scene.root);
        QVERIFY(showBars(scene));
        QSignalSpy said(&scene.view, &myQQuickView::storedInFilesOnly);
        QQuickItem *notice = scene.item("filesOnlyNotice");
        QQuickItem *noticeText = scene.item("noticeText");
        QObject *bar = scene.item("downItem");
        QQuickItem *page = nullptr;
        QVERIFY(notice && noticeText && bar);
        QVERIFY(QTest::qWaitFor([&] { return (page = scene.item("pageBackLighting")) != nullptr; }, 5000));
        const QString profileFile = ws.path(QStringLiteral("setting/p1.bin"));
        auto saveAll = [&](int mode) {
            page->setProperty("modeIndex", mode);
            QMetaObject::invokeMethod(bar, "btnTotalApplyClicked");
            // The keyboard's side is written on the link's worker: what it
            // holds is compared once that exchange has ended.
            scene.device.hid->waitForExchange();
            scene.view.profileSettings.at(0)->sync();
            return toInts(readBack(profileFile, QStringLiteral("color/ledType")));
        };

        // With the keyboard: nothing to say.
        saveAll(1);
        QCOMPARE(said.count(), 0);
        QVERIFY(!notice->isVisible());

        // Unplugged: the file takes the change, the keyboard does not, and
        // the user is told.
        auto keyboardLed = [&] {
            QList<int> led;
            for (quint8 b : scene.device.firmware().led)
                led << b;
            return led;
        };
        become(scene, Fate::Unplugged);
        const QList<int> keyboardBefore = keyboardLed();
        const QList<int> stored = saveAll(2);
        QCOMPARE(stored.size(), 7);
        QVERIFY(stored != keyboardBefore);
        QCOMPARE(keyboardLed(), keyboardBefore);
        QCOMPARE(said.count(), 1);
        QTRY_VERIFY(notice->isVisible());
        QCOMPARE(noticeText->property("text").toString(),
                 QStringLiteral("No keyboard is connected: the change was stored in the profile files only."));

        // Once: the next saves (a page's own apply too) say nothing more.
        saveAll(3);
        QMetaObject::invokeMethod(page, "pageApply");
        scene.device.hid->waitForExchange();
        QCOMPARE(said.count(), 1);

        // Back: no notice while it is there, and the keyboard takes the save.
        become(scene, Fate::Connected);
        const QList<int> storedAgain = saveAll(1);
        QTRY_COMPARE(keyboardLed(), storedAgain);
        QCOMPARE(said.count(), 1);

        // There again but not accessible: a new time without a keyboard.
        become(scene, Fate::NoAccess);
        saveAll(2);
        QCOMPARE(said.count(), 2);
        QCOMPARE(noticeText->property("text").toString(),
                 QStringLiteral("The keyboard cannot be opened: the change was stored in the profile files only."));
        // A click dismisses it.
        QTRY_VERIFY(notice->property("opacity").toReal() == 1.0);
        scene.clickCentre(notice);
        QTRY_VERIFY(!notice->isVisible());
    }
};

QTEST_MAIN(TstSceneKbState)
#include "tst_scene_kbstate.moc"
