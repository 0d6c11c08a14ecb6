// The colour page in the real scene and view, driven with mouse events,
// against the virtual R7 (in a scratch copy of the shipped modules/).
#include "../view/ViewFixture.h"
#include "SceneFixture.h"

#include <QMouseEvent>
#include <QQmlContext>
#include <QQuickItem>
#include <QtTest>

using namespace viewtest;

using scenetest::Controller;
using scenetest::findItem;
using scenetest::waitForPages;

namespace {

// The shipped modules with the first skin, the keyboard with the given
// lighting state, the view and the scene shown with the colour page open.
struct ColorScene
{
    // Builds the fixture in member order: scratch, device, view and controller exist before this
    // body runs. The body then copies skin1 into the scratch, loads the keyboard state, wires the
    // view to the device and loads main.qml. ok records only whether the scratch and the skin copy
    // succeeded; open() checks it together with root.
    explicit ColorScene(const VirtualR7::Firmware &fw)
    {
        // If the scratch failed, && short-circuits and copyTree is not called, so ok stays false.
        ok = scratch.ok && copyTree(scratch.previous + QStringLiteral("/modules/img/skin1"),
                                    scratch.path(QStringLiteral("img/skin1")));
        // The lighting state is put on the keyboard before the view is wired and main.qml is
        // loaded, so it is already there when the scene starts.
        device.kb.setFirmware(0, fw);
        view.hid = device.hid;
        // Both the hid and the controller are handed over before setSource, so main.qml loads with
        // them already published.
        view.publishHostObjects(device.hid, &controller);
        view.setSource(QUrl(QStringLiteral("qrc:/modules/qml/main.qml")));
        // root is null if main.qml failed to load; open() then returns false at once.
        root = view.rootObject();
    }

    // Searches only under page, which stays null until open() finds pageColor, so call it after
    // open().
    QQuickItem *item(const char *name) const { return findItem(page, QLatin1String(name)); }
    // Invokes a QML function that takes no arguments and returns a QVariant, and gives that as an
    // int. If the item or function is missing, invokeMethod fails, result stays invalid and the
    // int is 0.
    int call(const char *name, const char *function)
    {
        QVariant result;
        QMetaObject::invokeMethod(item(name), function, Q_RETURN_ARG(QVariant, result));
        return result.toInt();
    }
    // Waits for the busy protection that reset and apply start to end.
    bool settle()
    {
        // The view being enabled again is taken as the end of the busy state. The wait gives up
        // after 5 s and returns false, so callers can QVERIFY it.
        return QTest::qWaitFor([this] { return view.isEnabled(); }, 5000);
    }
    // Looked up by objectName under the page on each call; null before open().
    QObject *ctrl() const { return page->findChild<QObject *>(QStringLiteral("eftCtrl")); }

    // Runs the start in a fixed order: global setting, initUI, pages, window, power-on, then the
    // colour page. Each wait is capped at 5 s, and any failure returns false rather than
    // asserting.
    bool open()
    {
        if (!ok || !root)
            return false;
        // Set on the global settings page before initUI runs.
        root->findChild<QObject *>(QStringLiteral("pageGlobalsetting"))->setProperty("_AnimationSpeed", 10);
        QMetaObject::invokeMethod(root, "initUI");
        root->setProperty("visible", true);
        if (!waitForPages(root))
            return false;
        page = root->findChild<QQuickItem *>(QStringLiteral("pageColor"));
        view.show();
        // Mouse events go to the window, so it must be exposed before any click or drag is sent.
        if (!QTest::qWaitForWindowExposed(&view))
            return false;
        QObject *mainItem = root->findChild<QObject *>(QStringLiteral("main_R7"));
        // After playOnPowerOn the test waits for fkPage to become visible before clicking anything
        // on it.
        QMetaObject::invokeMethod(mainItem, "playOnPowerOn");
        QObject *area = root->findChild<QObject *>(QStringLiteral("fkPage"));
        if (!QTest::qWaitFor([area] { return area->property("visible").toBool(); }, 5000))
            return false;
        // Opens the colour page here; the same click in previewPausesWhileTheWindowIsAway hides it
        // again.
        click(findItem(root, QStringLiteral("fnRow2")));
        // Waits until fkPage's contentX is back at 0 as well, so later mapToScene positions are
        // not taken in the middle of a scroll.
        return QTest::qWaitFor([this, area] {
            return page->isVisible() && area->property("contentX").toReal() == 0;
        }, 5000);
    }

    // Builds a mouse event at a scene point, with its global position from mapToGlobal, and sends
    // it synchronously to the view. The changing button is always LeftButton; buttons carries the
    // held state (LeftButton while pressed, NoButton on release or hover).
    void mouse(QEvent::Type type, const QPointF &at, Qt::MouseButtons buttons)
    {
        QMouseEvent event(type, at, view.mapToGlobal(at), Qt::LeftButton, buttons, Qt::NoModifier);
        QCoreApplication::sendEvent(&view, &event);
    }

    // Any local x below 0 is taken as "no point" and replaced by the item's centre.
    void click(QQuickItem *target, QPointF local = QPointF(-1, -1))
    {
        if (local.x() < 0)
            local = QPointF(target->width() / 2, target->height() / 2);
        // For a QQuickView the scene coordinates are the window coordinates that the event needs.
        const QPointF at = target->mapToScene(local);
        // A press and a release at the same point, with no move in between.
        mouse(QEvent::MouseButtonPress, at, Qt::LeftButton);
        mouse(QEvent::MouseButtonRelease, at, Qt::NoButton);
    }

    // Presses at `from`, moves in a few steps to `to` and releases there
    // (points in the scene's coordinates).
    void drag(const QPointF &from, const QPointF &to)
    {
        // A buttonless move first puts the pointer at the start point before the press, as a real
        // mouse arriving there would.
        mouse(QEvent::MouseMove, from, Qt::NoButton);
        mouse(QEvent::MouseButtonPress, from, Qt::LeftButton);
        // Four quarter steps: from (100, 50) to (140, 54) the moves land on (110, 51), (120, 52),
        // (130, 53) and (140, 54). The last move is already at `to`, where the release follows.
        for (int i = 1; i <= 4; ++i)
            mouse(QEvent::MouseMove, from + (to - from) * i / 4, Qt::LeftButton);
        mouse(QEvent::MouseButtonRelease, to, Qt::NoButton);
    }

    // Opens a drop-down and clicks its row.
    bool choose(const char *list, int row)
    {
        QQuickItem *dropdown = item(list);
        if (!dropdown)
            return false;
        click(dropdown);
        // isSelect turning true means the list opened; the wait is capped at 5 s.
        if (!QTest::qWaitFor([dropdown] { return dropdown->property("isSelect").toBool(); }, 5000))
            return false;
        QQuickItem *rows = findItem(dropdown, QStringLiteral("listView"));
        const qreal h = dropdown->height();
        // Rows are taken as the drop-down's own height overlapping by one pixel. For h 31, row 2
        // is clicked at y 2 * 30 + 15.5 = 75.5 inside listView.
        click(rows, QPointF(rows->width() / 2, row * (h - 1) + h / 2));
        // True only once the list has closed again after the row click.
        return QTest::qWaitFor([dropdown] { return !dropdown->property("isSelect").toBool(); }, 5000);
    }

    // Reads colorModel's keys list afresh on each call; an entry that is not a QQuickItem becomes
    // null through qobject_cast.
    QList<QQuickItem *> keys() const
    {
        QList<QQuickItem *> out;
        for (const QVariant &v : item("colorModel")->property("keys").toList())
            out << qobject_cast<QQuickItem *>(v.value<QObject *>());
        return out;
    }
    // Linear search on the name property; returns null when no key has that name.
    QQuickItem *key(const QString &name) const
    {
        for (QQuickItem *k : keys())
            if (k->property("name").toString() == name)
                return k;
        return nullptr;
    }
    // Keeps the order of the keys list, which the tests rely on when they compare with ordered
    // lists such as F1, F2, F3.
    QStringList selected() const
    {
        QStringList out;
        for (QQuickItem *k : keys())
            if (k->property("isSelect").toBool())
                out << k->property("name").toString();
        return out;
    }

    // Declared first, so the scratch copy exists before device and view are built.
    Scratch scratch;
    Device device;
    myQQuickView view;
    Controller controller;
    // Set by the constructor from rootObject(); null if loading failed.
    QQuickItem *root = nullptr;
    // Null until open() finds pageColor; item(), ctrl() and the key helpers all search under it.
    QQuickItem *page = nullptr;
    // Only the scratch and skin copy result; open() adds the root check.
    bool ok = false;
};

// Effects row 2 (WAVE), brightness 45 (slider 5), speed 3 (slider 5),
// direction left, colour entry 4; distinctive backlight bytes.
VirtualR7::Firmware keyboard()
{
    // Starts from factory firmware and overwrites only the LED bytes and the palette.
    VirtualR7::Firmware fw = VirtualR7::factoryFirmware();
    // Per the comment above: effect 0x02, brightness 45, speed 3, direction 1, colour entry 4,
    // then the two backlight bytes 0x5A, 0x21, which later checks expect to come back unchanged.
    const quint8 led[7] = {0x02, 45, 3, 1, 4, 0x5A, 0x21};
    std::copy(std::begin(led), std::end(led), fw.led);
    // Palette bytes become 1..21 (seven entries of three). Entry 4 is bytes 12 to 14, that is 13,
    // 14, 15, which the picker shows scaled by 4 as 52, 56, 60.
    for (int i = 0; i < 21; ++i)
        fw.colors[i] = char(i + 1);
    return fw;
}

// Pictures are laid out as picture index, then four planes of 128 bytes. Picture 1, plane 2 starts
// at (1 * 4 + 2) * 128 = 768. Values are returned unsigned.
QList<int> pictureOf(const VirtualR7::Firmware &fw, int index, int plane)
{
    QList<int> out;
    for (int n = 0; n < 128; ++n)
        out << uchar(fw.pictures[(index * 4 + plane) * 128 + n]);
    return out;
}

// Collects byte 3 of each feature report sent to the device whose byte 1 is 0x12. The tests expect
// four such entries, all with the same index, for each picture sent.
QList<int> sentPictures(const QList<VirtualR7::LogEntry> &log)
{
    QList<int> out;
    for (const auto &e : log)
        if (e.kind == VirtualR7::Kind::Feature && e.dir == VirtualR7::Dir::ToDevice && uchar(e.bytes[1]) == 0x12)
            out << uchar(e.bytes[3]);
    return out;
}

} // namespace

// Drives the colour page with real mouse events through ColorScene and checks the resulting
// firmware, the device log and the stored profile.
class TestSceneColor : public QObject
{
    Q_OBJECT
private slots:
    // A failure here stops the whole run with the message, instead of every test failing on
    // missing images.
    void initTestCase()
    {
        QVERIFY2(QFile::exists(QStringLiteral("modules/img/skin1/model_kb/k1-0.png")),
                 "the generated skins are missing beside the test");
    }

    void loadsTheKeyboardsLighting()
    {
        ColorScene scene(keyboard());
        QVERIFY(scene.open());
        QCOMPARE(scene.page->property("effectIndex").toInt(), 2);
        // With brightness 45 loaded, the slider is expected at 5; speed 3 is also expected at
        // slider 5, and direction 1 at wheel 2.
        QCOMPARE(scene.item("brightnessSlider")->property("currentIndex").toInt(), 5);
        QCOMPARE(scene.item("speedSlider")->property("currentIndex").toInt(), 5);
        QCOMPARE(scene.item("directionWheel")->property("currentIndex").toInt(), 2);
        QObject *picker = scene.item("colorPicker");
        QCOMPARE(picker->property("currentIndex").toInt(), 4);
        // Entry 4 is (13, 14, 15) * 4 on the keyboard.
        QCOMPARE((QList<int>{picker->property("_R").toInt(), picker->property("_G").toInt(),
                             picker->property("_B").toInt()}),
                 (QList<int>{52, 56, 60}));
        // The key model is expected to hold 104 keys.
        QCOMPARE(scene.keys().size(), 104);
        // The preview runs the wave at the mapped speed.
        QObject *timer = scene.ctrl()->property("curTimer").value<QObject *>();
        QVERIFY(timer->property("running").toBool());
        // Speed 3 is expected to give a 20 tick interval on the running preview timer.
        QCOMPARE(timer->property("tickInterval").toInt(), 20);
    }

    void paintThreeKeysAndApply()
    {
        ColorScene scene(keyboard());
        QVERIFY(scene.open());
        // Picture 1 as stored before painting. Its colour planes are held at four times the device
        // scale, so the checks below divide them by 4.
        const QVariantList before = scene.view.ui_92H_GetUserPicture(1);
        scene.device.kb.clearLog();

        QVERIFY(scene.choose("effect1", 0));
        QVERIFY(scene.choose("effect2", 1));
        // Row 0 of the first list, then row 1 of the second, is expected to give effect index
        // 0x34.
        QCOMPARE(scene.page->property("effectIndex").toInt(), 0x34);
        // The picker at cyan (the strip's middle), option BREATHING.
        QQuickItem *strip = findItem(scene.item("colorPicker"), QStringLiteral("strip"));
        // Clicks the strip's middle pixel: for a width of 201 that is x 100.
        scene.click(strip, QPointF(0.5 * (strip->width() - 1), strip->height() / 2));
        scene.click(scene.item("paintOption2"));
        QCOMPARE(scene.page->property("btnOption").toInt(), 2);

        // From inside F1 to inside F3 along the top row.
        QQuickItem *f1 = scene.key(QStringLiteral("F1"));
        QQuickItem *f3 = scene.key(QStringLiteral("F3"));
        // The drag ends 2 px below F3's centre and still selects exactly F1 through F3.
        scene.drag(f1->mapToScene(QPointF(f1->width() / 2, f1->height() / 2)),
                   f3->mapToScene(QPointF(f3->width() / 2, f3->height() / 2 + 2)));
        QCOMPARE(scene.selected(), (QStringList{"F1", "F2", "F3"}));
        QList<int> painted;
        // Each key's matrix value is its position in the 128-byte picture planes.
        for (const char *name : {"F1", "F2", "F3"})
            painted << scene.key(QLatin1String(name))->property("matrix").toInt();

        scene.click(scene.item("colorApply"));
        const VirtualR7::Firmware fw = scene.device.firmware();
        // Picture 2 went to the keyboard, the others were stored only.
        QCOMPARE(sentPictures(scene.device.kb.log()), (QList<int>{1, 1, 1, 1}));
        // Painted positions get mode 0x20 and cyan (0, 63, 63) on the device. Every other position
        // keeps its stored value, with colour planes divided by 4 (stored 252 is sent as 63).
        for (int n = 0; n < 128; ++n) {
            const bool hit = painted.contains(n);
            QCOMPARE(pictureOf(fw, 1, 0).at(n), hit ? 0x20 : before.at(4 * n).toInt());
            QCOMPARE(pictureOf(fw, 1, 1).at(n), hit ? 0 : before.at(4 * n + 1).toInt() / 4);
            QCOMPARE(pictureOf(fw, 1, 2).at(n), hit ? 63 : before.at(4 * n + 2).toInt() / 4);
            QCOMPARE(pictureOf(fw, 1, 3).at(n), hit ? 63 : before.at(4 * n + 3).toInt() / 4);
        }
        // Writes the profile to p1.bin before the file is read back.
        scene.view.profileSettings[0]->sync();
        const QString file = scene.scratch.path(QStringLiteral("setting/p1.bin"));
        // Each of the five stored pictures has 512 values, 128 keys times 4 planes.
        for (int i = 0; i < 5; ++i)
            QCOMPARE(toInts(readBack(file, QStringLiteral("userPicture/%1").arg(i))).size(), 512);
        // The stored copy keeps full scale: cyan is 255 there against 63 on the device.
        QCOMPARE(toInts(readBack(file, QStringLiteral("userPicture/1"))).mid(4 * painted.at(1), 4),
                 (QList<int>{0x20, 0, 255, 255}));
        // Then the LED type: picture 2, brightness 45, speed 3, left,
        // colour entry 4, the backlight bytes as they were.
        QCOMPARE((QList<int>(fw.led, fw.led + 7)), (QList<int>{0x34, 45, 3, 1, 4, 0x5A, 0x21}));
        // The palette too: entry 4 is now cyan.
        QCOMPARE(int(uchar(fw.colors[12])), 0);
        // Bytes 12 and 13 are entry 4's first two components; cyan gives 0 and 63 on the device
        // scale.
        QCOMPARE(int(uchar(fw.colors[13])), 63);
    }

    void paintModes_data()
    {
        // Paint option (1 static, 2 breathing, 3 neon), LOOP chosen or not,
        // and the mode byte the keyboard then holds for the painted key.
        QTest::addColumn<int>("option");
        QTest::addColumn<bool>("loop");
        QTest::addColumn<int>("mode");
        // The expected mode byte takes its high nibble from the option (0x10, 0x20, 0x30) and low
        // bits 7 with LOOP, except neon, where LOOP still gives 0x30.
        QTest::newRow("static") << 1 << false << 0x10;
        QTest::newRow("static, LOOP") << 1 << true << 0x17;
        QTest::newRow("breathing, LOOP") << 2 << true << 0x27;
        QTest::newRow("neon") << 3 << false << 0x30;
        QTest::newRow("neon, LOOP") << 3 << true << 0x30;
    }
    void paintModes()
    {
        QFETCH(int, option);
        QFETCH(bool, loop);
        QFETCH(int, mode);
        ColorScene scene(keyboard());
        QVERIFY(scene.open());
        QVERIFY(scene.choose("effect1", 0));
        QVERIFY(scene.choose("effect2", 0));
        QObject *picker = scene.item("colorPicker");
        if (loop)
            scene.click(findItem(scene.item("colorPicker"), QStringLiteral("loopBox")));
        // Clicking LOOP moves the picker's index from 4 to 7.
        QCOMPARE(picker->property("currentIndex").toInt(), loop ? 7 : 4);
        scene.click(scene.item(QByteArray("paintOption" + QByteArray::number(option)).constData()));
        QQuickItem *f1 = scene.key(QStringLiteral("F1"));
        const QPointF at = f1->mapToScene(QPointF(f1->width() / 2, f1->height() / 2));
        // A one-pixel drag inside F1 selects F1 alone.
        scene.drag(at, at + QPointF(1, 1));
        QCOMPARE(scene.selected(), QStringList{"F1"});
        const int m = f1->property("matrix").toInt();

        scene.click(scene.item("colorApply"));
        const VirtualR7::Firmware fw = scene.device.firmware();
        // Row 0 of the second list sends picture 0 as four reports.
        QCOMPARE(sentPictures(scene.device.kb.log()), (QList<int>{0, 0, 0, 0}));
        // The picker colour stays entry 4's (52, 56, 60), also with LOOP.
        QCOMPARE((QList<int>{pictureOf(fw, 0, 0).at(m), pictureOf(fw, 0, 1).at(m), pictureOf(fw, 0, 2).at(m),
                             pictureOf(fw, 0, 3).at(m)}),
                 (QList<int>{mode, 13, 14, 15}));
        // Row 0 of the second list is expected to give 0x33; 0x34 and 0x37 for rows 1 and 4 follow
        // the same step.
        QCOMPARE(int(fw.led[0]), 0x33);
        // The colour byte follows the picker: 7 with LOOP, 4 without.
        QCOMPARE(int(fw.led[4]), loop ? 7 : 4);
    }

    void applyBuiltInEffect_data()
    {
        // An effect row, one click on the page, and the LED type the keyboard
        // then holds (brightness 45, speed 3 and left as loaded).
        QTest::addColumn<int>("row");
        QTest::addColumn<QString>("click");
        QTest::addColumn<QList<int>>("led");
        // The effect row goes into the first LED byte unchanged (9, 0, 11, 6).
        QTest::newRow("raining, entry 3") << 9 << "swatch3" << QList<int>{9, 45, 3, 1, 3, 0x5A, 0x21};
        QTest::newRow("static, LOOP") << 0 << "loopBox" << QList<int>{0, 45, 3, 1, 7, 0x5A, 0x21};
        QTest::newRow("spotlight, entry 6") << 11 << "swatch6" << QList<int>{11, 45, 3, 1, 6, 0x5A, 0x21};
        // The colour table is dimmed: entry 4 passes through.
        QTest::newRow("induction brighten, right") << 6 << "right" << QList<int>{6, 45, 3, 0, 4, 0x5A, 0x21};
    }
    void applyBuiltInEffect()
    {
        QFETCH(int, row);
        QFETCH(QString, click);
        QFETCH(QList<int>, led);
        ColorScene scene(keyboard());
        QVERIFY(scene.open());
        QVERIFY(scene.choose("effect3", row));
        QCOMPARE(scene.page->property("effectIndex").toInt(), row);
        // "right" clicks the wheel 20 px right of centre; any other name is an item under
        // colorPicker, clicked at its centre.
        if (click == QLatin1String("right")) {
            QQuickItem *wheel = scene.item("directionWheel");
            scene.click(wheel, QPointF(wheel->width() / 2 + 20, wheel->height() / 2));
        } else {
            scene.click(findItem(scene.item("colorPicker"), click));
        }
        // Cleared after the clicks, so only Apply's traffic is checked.
        scene.device.kb.clearLog();
        scene.click(scene.item("colorApply"));
        const VirtualR7::Firmware fw = scene.device.firmware();
        // No picture goes to the keyboard; the LED type names the row.
        QCOMPARE(sentPictures(scene.device.kb.log()), QList<int>());
        QCOMPARE((QList<int>(fw.led, fw.led + 7)), led);
        // The preview controller is expected to run the chosen row.
        QCOMPARE(scene.ctrl()->property("stepType").toInt(), row);
    }

    void resetMapsTheDefaultLedType_data()
    {
        // The default profile's LED type, the controls Reset gives (category,
        // row, brightness, speed and direction slider/wheel, colour index)
        // and the LED type Apply then sends.
        QTest::addColumn<QList<int>>("defaults");
        QTest::addColumn<QList<int>>("controls");
        QTest::addColumn<QList<int>>("sent");
        // The rows expect brightness in steps of 9 (63 → 7, 27 → 3, 50 → 6 and sent back as 54),
        // speed slider 8 − speed for 1..7 with 0 kept as 0, and direction 0 → wheel 1, 1 → wheel
        // 2, where 3 shows as wheel 2 and is sent back as 1.
        QTest::newRow("shipped") << QList<int>{6, 63, 4, 0, 7} << QList<int>{1, 6, 7, 4, 1, 7}
                                 << QList<int>{6, 63, 4, 0, 7};
        QTest::newRow("fastest, left") << QList<int>{0x0A, 27, 1, 1, 2} << QList<int>{1, 10, 3, 7, 2, 2}
                                       << QList<int>{0x0A, 27, 1, 1, 2};
        // 0x35 opens category 0 at row 2 of the second list, i.e. 0x33 plus the row.
        QTest::newRow("picture, slowest, odd direction") << QList<int>{0x35, 9, 7, 3, 0}
                                                         << QList<int>{0, 2, 1, 1, 2, 0}
                                                         << QList<int>{0x35, 9, 7, 1, 0};
        QTest::newRow("speed 0, brightness between levels") << QList<int>{0x02, 50, 0, 0, 5}
                                                             << QList<int>{1, 2, 6, 0, 1, 5}
                                                             << QList<int>{0x02, 54, 0, 0, 5};
        // An unknown type leaves the lists as they were (WAVE).
        QTest::newRow("unknown type") << QList<int>{0x20, 18, 2, 0, 1} << QList<int>{1, 2, 2, 6, 1, 1}
                                      << QList<int>{0x02, 18, 2, 0, 1};
    }
    void resetMapsTheDefaultLedType()
    {
        QFETCH(QList<int>, defaults);
        QFETCH(QList<int>, controls);
        QFETCH(QList<int>, sent);
        ColorScene scene(keyboard());
        {
            // Written into the scratch before open(); the block destroys the QSettings, so the
            // file is complete before the scene reads it.
            QSettings pd(scene.scratch.path(QStringLiteral("setting/pD.bin")), QSettings::IniFormat);
            // Two backlight bytes are appended to make seven values.
            pd.setValue(QStringLiteral("color/ledType"), ints(defaults + QList<int>{224, 60}));
            pd.sync();
            QCOMPARE(pd.status(), QSettings::NoError);
        }
        QVERIFY(scene.open());
        scene.click(scene.item("colorReset"));
        QVERIFY(scene.settle());
        // The category decides which list's row is read: 0 reads effect2, any other reads effect3.
        const int category = scene.call("effect1", "getCurIndex");
        QCOMPARE((QList<int>{category, scene.call(category == 0 ? "effect2" : "effect3", "getCurIndex"),
                             scene.item("brightnessSlider")->property("currentIndex").toInt(),
                             scene.item("speedSlider")->property("currentIndex").toInt(),
                             scene.item("directionWheel")->property("currentIndex").toInt(),
                             scene.item("colorPicker")->property("currentIndex").toInt()}),
                 controls);
        // Nothing was sent; Apply sends the controls back, the backlight
        // bytes as the profile holds them.
        auto led = [&scene] {
            const VirtualR7::Firmware fw = scene.device.firmware();
            return QList<int>(fw.led, fw.led + 7);
        };
        // Reset sent nothing: the keyboard still holds keyboard()'s bytes.
        QCOMPARE(led(), (QList<int>{0x02, 45, 3, 1, 4, 0x5A, 0x21}));
        scene.click(scene.item("colorApply"));
        QVERIFY(scene.settle());
        // Apply sends the mapped five values followed by the keyboard's 0x5A, 0x21, not pD's 224,
        // 60.
        QCOMPARE(led(), (sent + QList<int>{0x5A, 0x21}));
    }

    void clickSelectsTheKeysTouchingThePoint()
    {
        ColorScene scene(keyboard());
        QVERIFY(scene.open());
        QVERIFY(scene.choose("effect1", 0));
        QQuickItem *f1 = scene.key(QStringLiteral("F1"));
        QQuickItem *f2 = scene.key(QStringLiteral("F2"));
        QQuickItem *area = scene.item("ma_SelectArea");
        // Maps a point given in a key's coordinates into the selection area, so every click goes
        // through ma_SelectArea.
        auto clickAt = [&](QQuickItem *key, qreal x, qreal y) {
            const QPointF at = key->mapToScene(QPointF(x, y));
            scene.click(area, area->mapFromScene(at));
        };
        clickAt(f1, f1->width() / 2, f1->height() / 2);
        QCOMPARE(scene.selected(), QStringList{"F1"});
        // The right edge of F1 (F2 starts 2 px further).
        clickAt(f1, f1->width(), 1);
        QCOMPARE(scene.selected(), QStringList{"F1"});
        // One pixel left of F2 hits the gap and clears the selection.
        clickAt(f2, -1, 1);
        QCOMPARE(scene.selected(), QStringList());
        // With nothing chosen (0x32) the selection works but paints nothing.
        QCOMPARE(scene.page->property("effectIndex").toInt(), 0x32);
    }

    void resetThenApplySendsBlankPictures()
    {
        ColorScene scene(keyboard());
        QVERIFY(scene.open());
        QVERIFY(scene.choose("effect1", 0));
        QVERIFY(scene.choose("effect2", 0));
        QQuickItem *f1 = scene.key(QStringLiteral("F1"));
        const QPointF at = f1->mapToScene(QPointF(5, 5));
        // Paints F1 only so that Reset has something to clear.
        scene.drag(at, at + QPointF(1, 1));
        scene.click(scene.item("colorReset"));
        QVERIFY(scene.settle());
        // The default LED type: EFFECTS row 6.
        QCOMPARE(scene.page->property("effectIndex").toInt(), 6);
        QVERIFY(scene.choose("effect1", 0));
        QVERIFY(scene.choose("effect2", 4));
        scene.device.kb.clearLog();
        scene.click(scene.item("colorApply"));
        const VirtualR7::Firmware fw = scene.device.firmware();
        // Row 4 sends picture 4, and it is all zero after Reset.
        QCOMPARE(sentPictures(scene.device.kb.log()), (QList<int>{4, 4, 4, 4}));
        for (int plane = 0; plane < 4; ++plane)
            QCOMPARE(pictureOf(fw, 4, plane), QList<int>(128, 0));
        scene.view.profileSettings[0]->sync();
        const QString file = scene.scratch.path(QStringLiteral("setting/p1.bin"));
        // All five stored pictures are zero, so Reset also cleared the stored paint.
        for (int i = 0; i < 5; ++i)
            QCOMPARE(toInts(readBack(file, QStringLiteral("userPicture/%1").arg(i))), QList<int>(512, 0));
        // 0x33 plus row 4.
        QCOMPARE(int(fw.led[0]), 0x37);
    }

    void previewPausesWhileTheWindowIsAway_data()
    {
        QTest::addColumn<bool>("minimize");
        QTest::newRow("minimized") << true;
        QTest::newRow("hidden") << false;
    }
    void previewPausesWhileTheWindowIsAway()
    {
        QFETCH(bool, minimize);
        // The ripple: a key typed anywhere starts a laser.
        VirtualR7::Firmware fw = keyboard();
        // Type 0x05 is expected to run as step type 5.
        fw.led[0] = 0x05;
        ColorScene scene(fw);
        QVERIFY(scene.open());
        QObject *ctrl = scene.ctrl();
        QVERIFY(ctrl->property("clock").value<QObject *>());
        auto timer = [ctrl] { return ctrl->property("curTimer").value<QObject *>(); };
        QObject *lasers = ctrl->property("mdLaser_05").value<QObject *>();
        // Feeds a key press with the given USB code to the scene through detectKeyboard.
        auto type = [&scene](int usbCode) {
            QMetaObject::invokeMethod(scene.root, "detectKeyboard", Q_ARG(QVariant, true), Q_ARG(QVariant, usbCode));
        };
        QVERIFY(timer()->property("running").toBool());
        QCOMPARE(ctrl->property("stepType").toInt(), 5);

        if (minimize)
            scene.view.showMinimized();
        else
            scene.view.hide();
        // QTRY_VERIFY polls until the timer stops, up to its default timeout.
        QTRY_VERIFY(!timer()->property("running").toBool());
        const int count = ctrl->property("count").toInt();
        // Keys typed meanwhile start nothing (and are not kept for later).
        for (int code = 4; code < 40; ++code)
            type(code);
        // Codes 4 to 39 typed while away start no laser.
        QCOMPARE(lasers->property("count").toInt(), 0);
        QTest::qWait(100);
        // After 100 ms the controller's count has not moved, so the preview is not advancing.
        QCOMPARE(ctrl->property("count").toInt(), count);

        scene.view.showNormal();
        QTRY_VERIFY(timer()->property("running").toBool());
        QCOMPARE(ctrl->property("stepType").toInt(), 5);
        QCOMPARE(scene.page->property("effectIndex").toInt(), 5);
        // The keys typed while away were not kept: still no laser after restoring.
        QCOMPARE(lasers->property("count").toInt(), 0);
        type(4);
        // One key after restoring starts exactly one laser.
        QCOMPARE(lasers->property("count").toInt(), 1);

        // The page hidden: the cheap static timer instead, and typed keys
        // start no lasers.
        scene.click(findItem(scene.root, QStringLiteral("fnRow2")));
        // The same fnRow2 click that opened the page now hides it.
        QTRY_VERIFY(!scene.page->isVisible());
        // Step type 0 while the timer keeps running.
        QCOMPARE(ctrl->property("stepType").toInt(), 0);
        QVERIFY(timer()->property("running").toBool());
        const int running = lasers->property("count").toInt();
        for (int code = 4; code < 40; ++code)
            type(code);
        // Lasers already running are left alone, and no new ones start.
        QCOMPARE(lasers->property("count").toInt(), running);
    }

    void loadingOddTypes()
    {
        VirtualR7::Firmware fw = keyboard();
        // 0x0C is an effects type with no row to show; brightness 27 is expected at slider 3.
        fw.led[0] = 0x0C;
        fw.led[1] = 27;
        ColorScene scene(fw);
        QVERIFY(scene.open());
        // 0x0C: EFFECTS with no row shown.
        QCOMPARE(scene.page->property("effectIndex").toInt(), 0x0C);
        QCOMPARE(scene.call("effect1", "getCurIndex"), 1);
        QVERIFY(findItem(scene.item("effect3"), QStringLiteral("headerText"))
                    ->property("text").toString().startsWith(QStringLiteral("【")));
        QCOMPARE(scene.item("brightnessSlider")->property("currentIndex").toInt(), 3);

        // 0x20 and brightness 70: no category; only speed takes input; the
        // brightness slider stays where it was.
        fw.led[0] = 0x20;
        // 70 is above the 63 top level; the slider is expected to keep 3.
        fw.led[1] = 70;
        scene.device.kb.setFirmware(0, fw);
        // Copies the new firmware into the view before the page is reloaded with two empty
        // arguments.
        scene.view.syncLed();
        QMetaObject::invokeMethod(scene.page, "initUI", Q_ARG(QVariant, QVariant()), Q_ARG(QVariant, QVariant()));
        QCOMPARE(scene.page->property("effectIndex").toInt(), -1);
        QCOMPARE(scene.call("effect1", "getCurIndex"), -1);
        QCOMPARE(scene.item("brightnessSlider")->property("currentIndex").toInt(), 3);
        // Everything except the speed slider is disabled for the unknown type.
        for (const char *name : {"colorPicker", "brightnessSlider", "directionWheel", "colorReset", "colorApply"})
            QVERIFY2(!scene.item(name)->isEnabled(), name);
        QVERIFY(scene.item("speedSlider")->isEnabled());
        // (MouseArea's own enabled: painting is off.)
        QVERIFY(!scene.item("ma_SelectArea")->property("enabled").toBool());

        // ALL SAVE with no effect chosen keeps the stored type rather than
        // sending the keyboard -1; the pictures are stored only.
        scene.device.kb.clearLog();
        // Invoked directly because the disabled button takes no clicks.
        QMetaObject::invokeMethod(scene.item("colorApply"), "apply");
        const VirtualR7::Firmware after = scene.device.firmware();
        // The stored type 0x20 stays; -1 is not written.
        QCOMPARE(int(after.led[0]), 0x20);
        QCOMPARE(int(after.led[5]), 0x5A);
        // No picture reports: pictures are stored only.
        QVERIFY(sentPictures(scene.device.kb.log()).isEmpty());
    }
};

// Creates the application object that the QQuickView needs and runs the private slots in
// declaration order.
QTEST_MAIN(TestSceneColor)

#include "tst_scene_color.moc"
