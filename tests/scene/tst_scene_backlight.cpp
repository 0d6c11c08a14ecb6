// The backlighting page in the whole scene against the real view and a
// virtual R7: the two backlight bytes unpacked into the controls and packed
// again, what Apply sends, and the bottom bar's ALL RESET / ALL SAVE.
#include "SceneFixture.h"

using namespace scenetest;

namespace {

QList<int> ledOf(const VirtualR7::Firmware &fw)
{
    QList<int> led;
    for (quint8 b : fw.led)
        led << b;
    return led;
}

} // namespace

class TstSceneBacklight : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase()
    {
        qInstallMessageHandler(collectSceneWarnings);
        QVERIFY2(QFile::exists(QStringLiteral("modules/img/skin1/common/slider_BASE.png")),
                 "the generated skins are missing beside the test");
    }
    void init() { sceneWarnings().clear(); }
    void cleanup() { QCOMPARE(sceneWarnings(), QStringList()); }

    void bytesToControlsAndBack_data()
    {
        // The keyboard's LED type (bl0, bl1), the controls it gives (mode row,
        // brightness, speed slider, colour entry, wheel) and what Apply sends
        // back without any change.
        QTest::addColumn<int>("bl0");
        QTest::addColumn<int>("bl1");
        QTest::addColumn<QList<int>>("controls");
        QTest::addColumn<QList<int>>("sent");
        QTest::newRow("all zero: speed 0 stays 0") << 0x00 << 0x00 << QList<int>{0, 0, 0, 0, 1} << QList<int>{0x00, 0x00};
        QTest::newRow("every field") << (2 | 5 << 5) << (3 | 4 << 3 | 0x40) << QList<int>{2, 5, 5, 4, 2}
                                     << QList<int>{0xA2, 0x63};
        QTest::newRow("speed 1 is slider 7") << 0x03 << (1 | 7 << 3) << QList<int>{3, 0, 7, 7, 1} << QList<int>{0x03, 0x39};
        QTest::newRow("speed 7 is slider 1") << 0x01 << 0x07 << QList<int>{1, 0, 1, 0, 1} << QList<int>{0x01, 0x07};
        QTest::newRow("mode above 3 written back") << 0xFF << 0x3F << QList<int>{31, 7, 1, 7, 1}
                                                   << QList<int>{0xFF, 0x3F};
        QTest::newRow("bit 7 is never written") << 0x20 << (0x80 | 0x40 | 2 << 3 | 6) << QList<int>{0, 1, 2, 2, 2}
                                                << QList<int>{0x20, 0x56};
    }
    void bytesToControlsAndBack()
    {
        QFETCH(int, bl0);
        QFETCH(int, bl1);
        QFETCH(QList<int>, controls);
        QFETCH(QList<int>, sent);
        Workspace ws;
        QVERIFY(ws.ok);
        Scene scene;
        // The keyboard's state, mirrored into the profile by the start.
        VirtualR7::Firmware fw = scene.device.kb.firmware(0);
        const quint8 led[7] = {5, 40, 3, 1, 6, quint8(bl0), quint8(bl1)};
        std::copy(led, led + 7, fw.led);
        scene.device.kb.setFirmware(0, fw);
        QMetaObject::invokeMethod(scene.root, "initUI");
        QQuickItem *page = scene.item("pageBackLighting");
        QVERIFY(page);
        QCOMPARE((QList<int>{page->property("modeIndex").toInt(),
                             scene.call(scene.item(page, "brightnessSlider"), "getCurIndex").toInt(),
                             scene.call(scene.item(page, "speedSlider"), "getCurIndex").toInt(),
                             page->property("colorIndex").toInt(),
                             scene.call(scene.item(page, "directionWheel"), "getCurIndex").toInt()}),
                 controls);
        // A mode above 3 ticks no row; colour and direction follow the mode.
        QCOMPARE(scene.item(page, "colorGroup")->isEnabled(), controls.at(0) <= 2);
        QCOMPARE(scene.item(page, "directionGroup")->isEnabled(), controls.at(0) == 2);

        // Apply: the profile's first five as stored, then the two bytes.
        QVERIFY(scene.view.profileSettings.at(0));
        scene.view.profileSettings.at(0)->setValue(QStringLiteral("color/ledType"),
                                                   viewtest::ints({9, 8, 7, 1, 2, bl0, bl1}));
        scene.device.kb.clearLog();
        QMetaObject::invokeMethod(page, "pageApply");
        const VirtualR7::Firmware after = scene.device.firmware();
        QCOMPARE(quint8(after.lastRequest.at(1)), quint8(0x08));
        QCOMPARE(ledOf(after), (QList<int>{9, 8, 7, 1, 2, sent.at(0), sent.at(1)}));
        QCOMPARE(viewtest::toInts(scene.view.ui_88H_GetLEDType()), ledOf(after));
    }

    void controlsByMouse_data()
    {
        // What the user clicks, and the bytes Apply then sends, starting from
        // mode 0, brightness 7, speed slider 4, colour 0, right (bl1 0x04).
        QTest::addColumn<QString>("clicks");
        QTest::addColumn<QList<int>>("sent");
        QTest::newRow("speed slider at 1") << "speed1" << QList<int>{0xE0, 0x07};
        QTest::newRow("speed slider at 7") << "speed7" << QList<int>{0xE0, 0x01};
        QTest::newRow("mode 2, direction left") << "mode2 left" << QList<int>{0xE2, 0x44};
        QTest::newRow("colour 3, then LOOP") << "colour3 loop" << QList<int>{0xE0, 0x3C};
        QTest::newRow("colour 5, mode 1") << "colour5 mode1" << QList<int>{0xE1, 0x2C};
        // Dimmed groups take no clicks: mode 3 has no colour and no
        // direction, mode 1 no direction.
        QTest::newRow("mode 3: colour and direction dimmed") << "mode3 colour5 loop left" << QList<int>{0xE3, 0x04};
        QTest::newRow("mode 1: direction dimmed") << "mode1 left colour2" << QList<int>{0xE1, 0x14};
    }
    void controlsByMouse()
    {
        QFETCH(QString, clicks);
        QFETCH(QList<int>, sent);
        Workspace ws;
        QVERIFY(ws.ok);
        Scene scene;
        VirtualR7::Firmware fw = scene.device.kb.firmware(0);
        const quint8 led[7] = {1, 4, 2, 0, 0, 0xE0, 0x04};
        std::copy(led, led + 7, fw.led);
        scene.device.kb.setFirmware(0, fw);
        QMetaObject::invokeMethod(scene.root, "initUI");
        QVERIFY(scene.openPage(3));
        QQuickItem *page = scene.item("pageBackLighting");
        for (const QString &step : clicks.split(QLatin1Char(' '))) {
            if (step.startsWith(QLatin1String("speed"))) {
                QQuickItem *slider = scene.item(page, "speedSlider");
                // Cells 20 px wide from x 5: release over the chosen cell.
                scene.click(slider, QPointF(5 + 20 * step.mid(5).toInt() - 10, 10));
            } else if (step.startsWith(QLatin1String("mode"))) {
                scene.clickCentre(scene.item(page, QByteArray("modeRow" + step.mid(4).toLatin1()).constData()));
            } else if (step == QLatin1String("left")) {
                QQuickItem *wheel = scene.item(page, "directionWheel");
                scene.click(wheel, QPointF(wheel->width() / 2 - 20, wheel->height() / 2));
            } else if (step.startsWith(QLatin1String("colour"))) {
                scene.clickCentre(scene.item(page, QByteArray("swatch" + step.mid(6).toLatin1()).constData()));
            } else if (step == QLatin1String("loop")) {
                scene.clickCentre(scene.item(page, "loopBox"));
            }
        }
        scene.clickCentre(scene.item(page, "applyButton"));
        QCOMPARE(ledOf(scene.device.firmware()), (QList<int>{1, 4, 2, 0, 0, sent.at(0), sent.at(1)}));
    }

    void bottomBarResetsAndSavesWhileAnotherPageIsShown()
    {
        Workspace ws;
        QVERIFY(ws.ok);
        Scene scene;
        QVERIFY(scene.openPage(1));
        QQuickItem *page = scene.item("pageBackLighting");
        QVERIFY(!page->isVisible());
        QObject *bar = scene.item("downItem");
        QVERIFY(bar);

        // ALL RESET: the controls from the default profile (224, 60), nothing sent.
        page->setProperty("modeIndex", 3);
        scene.device.kb.clearLog();
        QMetaObject::invokeMethod(bar, "btnTotalResetClicked");
        QCOMPARE(page->property("modeIndex").toInt(), 0);
        QCOMPARE(scene.call(scene.item(page, "brightnessSlider"), "getCurIndex").toInt(), 7);
        QCOMPARE(scene.call(scene.item(page, "speedSlider"), "getCurIndex").toInt(), 4);
        QCOMPARE(page->property("colorIndex").toInt(), 7);
        scene.device.hid->waitForExchange();
        QVERIFY(scene.device.kb.log().isEmpty());

        // ALL SAVE applies this page although the macro page is shown.
        page->setProperty("modeIndex", 1);
        QMetaObject::invokeMethod(bar, "btnTotalApplyClicked");
        const QList<int> led = ledOf(scene.device.firmware());
        QCOMPARE(led.mid(5), (QList<int>{0xE1, 0x3C}));
    }

    void coloursFollowTheProfileWhenShown()
    {
        Workspace ws;
        QVERIFY(ws.ok);
        Scene scene;
        // Edited on the colour page meanwhile: entry 1 becomes (1, 2, 3).
        QVariantList colours = scene.view.ui_B0H_GetColor();
        QCOMPARE(colours.size(), 21);
        colours[3] = 1;
        colours[4] = 2;
        colours[5] = 3;
        scene.view.profileSettings.at(0)->setValue(QStringLiteral("color/color"), colours);
        QVERIFY(scene.openPage(3));
        QQuickItem *swatch = scene.item(scene.item("pageBackLighting"), "swatch1");
        QVERIFY(swatch);
        QCOMPARE(swatch->childItems().at(1)->property("color").value<QColor>(), QColor(1, 2, 3));
    }

    void profileWithoutLedTypeUsesTheDefaults()
    {
        // A profile that lost its LED type: the controls and the five bytes
        // come from the default profile (6, 63, 4, 0, 7, 224, 60), never
        // from missing values.
        Workspace ws;
        QVERIFY(ws.ok);
        Scene scene;
        QSettings *profile = scene.view.profileSettings.at(0);
        profile->remove(QStringLiteral("color/ledType"));
        QQuickItem *page = scene.item("pageBackLighting");
        page->setProperty("modeIndex", 2);
        QMetaObject::invokeMethod(page, "initUI");
        QCOMPARE(page->property("modeIndex").toInt(), 0);
        QCOMPARE(page->property("colorIndex").toInt(), 7);
        QMetaObject::invokeMethod(page, "pageApply");
        QCOMPARE(ledOf(scene.device.firmware()), (QList<int>{6, 63, 4, 0, 7, 224, 60}));
    }

    void modeNamesComeFromTheStrings()
    {
        // Without a language file too: the built-in names, not row numbers.
        Workspace ws;
        QVERIFY(ws.ok);
        QDir(ws.path(QStringLiteral("i18n"))).removeRecursively();
        Scene scene;
        const QStringList strings = scene.root->property("globalSetting_stringList").toStringList();
        QCOMPARE(strings.value(88), QStringLiteral("TWINKLING"));
        QQuickItem *page = scene.item("pageBackLighting");
        for (int i = 0; i < 4; ++i) {
            QQuickItem *row = scene.item(page, QByteArray("modeRow" + QByteArray::number(i)).constData());
            QVERIFY(row);
            QCOMPARE(row->childItems().at(1)->property("text").toString(), strings.value(88 + i));
        }
    }
};

QTEST_MAIN(TstSceneBacklight)
#include "tst_scene_backlight.moc"
