// The macro page in the whole scene on an X server of its own: the window
// is clicked with pointer events injected through XTest, and keys are typed
// with XTest into another X client while the input capture reports them to
// the view, as when the user records a macro in any window. The macro files
// and the keyboard (a virtual R7) show what each step saved and sent.
#include "SceneFixture.h"

#include "hooks/Hook_Manager.h"
#include "view/dialogs.h"

#include <QStyleHints>
#include <QQmlContext>

#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>

#include <memory>

using namespace scenetest;

namespace {

const int kTimeout = 20000; // generous: the machine may be busy

const QString down = QStringLiteral("    [Down]");
const QString up = QStringLiteral("      [Up]");

// Linux key codes of the keys typed.
enum { KeyA = 30, KeyB = 48, KeyC = 46 };

QString importPath;
QString importDialog(QWidget *, const QString &, const QString &, const QString &)
{
    return importPath;
}

// What main() registers: captured keys go to the view, which queues them to
// the scene.
void toView(quint8 usage, bool isDown, void *context)
{
    static_cast<myQQuickView *>(context)->forwardKeyboard(isDown, usage);
}

} // namespace

class TstSceneMacroX11 : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void cleanup();
    void recordThenEdit();
    void contextMenuRenameAndLoad();
    void editWhileRecording();
    void journeyThroughTheWindow();

private:
    bool start();
    void stop();
    // Pointer events through the X server at an item's point.
    void xclick(QQuickItem *item, const QPointF &local, unsigned int button = 1);
    void xclickCentre(QQuickItem *item, unsigned int button = 1) { xclick(item, QPointF(item->width() / 2, item->height() / 2), button); }
    // Keys typed into the other client.
    void type(int linuxCode, bool isDown);
    // A row of one of the page's lists, by its index.
    void clickRow(const char *list, int row, unsigned int button = 1);
    QStringList actions() { return scene->call(page, "getAllMacroActions").toStringList(); }
    QString focusName()
    {
        QQuickItem *item = scene->view.quickWindow()->activeFocusItem();
        return item ? item->objectName() : QString();
    }
    // The macro names the file list shows.
    QStringList shownFiles();
    // Keyboard focus to the scene's window (clicks alone do not move it
    // without a window manager).
    bool activate()
    {
        scene->view.activateWindow();
        return QTest::qWaitForWindowActive(&scene->view);
    }
    int actionIndex() { return page->property("actionIndex").toInt(); }
    // Chooses macro file `row` (shown as `name`), starts recording and types
    // key `linuxCode` into the other window; false when a step never shows.
    bool recordKey(int row, const QString &name, int linuxCode)
    {
        clickRow("macroFileList", row);
        if (!QTest::qWaitFor([&] { return scene->call(page, "getCurrentMacroName").toString() == name; }))
            return false;
        xclickCentre(scene->item(page, "recordButton"));
        if (!QTest::qWaitFor([&] { return page->property("isRecordStart").toBool(); }))
            return false;
        XSetInputFocus(injector, other, RevertToParent, CurrentTime);
        type(linuxCode, true);
        type(linuxCode, false);
        return true;
    }
    QByteArray slot0() { return scene->device.firmware().macros.left(128); }
    QByteArray block(const QStringList &lines);

    Display *injector = nullptr;
    Window other = 0;
    std::unique_ptr<Workspace> ws;
    std::unique_ptr<Scene> scene;
    std::unique_ptr<Hook_Manager> hooks;
    QQuickItem *page = nullptr;
    QPoint lastClick;
};

void TstSceneMacroX11::initTestCase()
{
    if (qEnvironmentVariableIsEmpty("DISPLAY"))
        QSKIP("No X display: run through ctest, which starts one with xvfb-run");
    qInstallMessageHandler(collectSceneWarnings);
    injector = XOpenDisplay(nullptr);
    QVERIFY2(injector, "cannot open the X display");
    int event = 0, error = 0, major = 0, minor = 0;
    QVERIFY2(XTestQueryExtension(injector, &event, &error, &major, &minor), "the X server has no XTest");
    // Another application's window, which takes the typed keys.
    other = XCreateSimpleWindow(injector, DefaultRootWindow(injector), 1100, 800, 100, 100, 0, 0, 0);
    XSelectInput(injector, other, KeyPressMask | KeyReleaseMask);
    XMapWindow(injector, other);
    XSync(injector, False);
}

void TstSceneMacroX11::cleanupTestCase()
{
    if (injector) {
        XDestroyWindow(injector, other);
        XCloseDisplay(injector);
    }
}

void TstSceneMacroX11::init()
{
    sceneWarnings().clear();
    QVERIFY(start());
}

void TstSceneMacroX11::cleanup()
{
    stop();
    dialogs::getOpenFileName = dialogs::standardOpenFileName;
    QCOMPARE(sceneWarnings(), QStringList());
}

bool TstSceneMacroX11::start()
{
    ws = std::make_unique<Workspace>();
    if (!ws->ok)
        return false;
    scene = std::make_unique<Scene>();
    if (!scene->root)
        return false;
    hooks = std::make_unique<Hook_Manager>();
    if (!hooks->setup(true) || hooks->sourceName() != QLatin1String("x11"))
        return false;
    hooks->setKeyboardCallback(toView, &scene->view);
    if (!scene->openPage(1))
        return false;
    page = scene->item("pageMacro");
    return page && page->isVisible();
}

void TstSceneMacroX11::stop()
{
    hooks.reset();
    scene.reset();
    ws.reset();
    page = nullptr;
}

void TstSceneMacroX11::xclick(QQuickItem *item, const QPointF &local, unsigned int button)
{
    QVERIFY(item);
    const QPoint at = scene->view.mapToGlobal(item->mapToScene(local).toPoint());
    // Two clicks on one spot would make a double click.
    if (at == lastClick)
        QTest::qWait(QGuiApplication::styleHints()->mouseDoubleClickInterval() + 100);
    lastClick = at;
    XTestFakeMotionEvent(injector, -1, at.x(), at.y(), CurrentTime);
    XTestFakeButtonEvent(injector, button, True, CurrentTime);
    XTestFakeButtonEvent(injector, button, False, CurrentTime);
    XSync(injector, False);
    // The window has seen the release once a round trip of its own is done.
    QTest::qWait(50);
    QCoreApplication::processEvents();
}

void TstSceneMacroX11::type(int linuxCode, bool isDown)
{
    XTestFakeKeyEvent(injector, unsigned(linuxCode + 8), isDown, CurrentTime); // X keycode = Linux code + 8
    XSync(injector, False);
}

void TstSceneMacroX11::clickRow(const char *list, int row, unsigned int button)
{
    QQuickItem *view = scene->item(scene->item(page, list), "listView");
    QVERIFY(view);
    // The row's delegate, once the list has caught up with its model.
    QQuickItem *content = view->property("contentItem").value<QQuickItem *>();
    QQuickItem *target = nullptr;
    QTRY_VERIFY([&] {
        for (QQuickItem *child : content->childItems()) {
            QQmlContext *context = qmlContext(child);
            if (context && child->isVisible() && context->contextProperty("index").toInt() == row
                && child->objectName().isEmpty()) {
                target = child;
                return true;
            }
        }
        return false;
    }());
    xclick(target, QPointF(30, target->height() / 2), button);
}

QStringList TstSceneMacroX11::shownFiles()
{
    auto *model = qobject_cast<QAbstractItemModel *>(
        scene->item(page, "macroFileList")->property("mdItems").value<QObject *>());
    if (!model)
        return {};
    const int role = model->roleNames().key("textX", -1);
    QStringList names;
    for (int i = 0; i < model->rowCount(); ++i)
        names << model->data(model->index(i, 0), role).toString();
    return names;
}

QByteArray TstSceneMacroX11::block(const QStringList &lines)
{
    const QList<uchar> bytes = scene->view.macroIncode(lines);
    QByteArray out(128, 0);
    for (int i = 0; i + 1 < bytes.size() && i + 1 < 128; i += 2) {
        out[i] = char(bytes.at(i + 1));
        out[i + 1] = char(bytes.at(i));
    }
    return out;
}

void TstSceneMacroX11::recordThenEdit()
{
    const QString name = QStringLiteral("Macro. 001"); // bound to slot 0
    QQuickItem *record = scene->item(page, "recordButton");
    QQuickItem *stopButton = scene->item(page, "stopButton");
    QVERIFY(!record->isEnabled());
    QVERIFY(!stopButton->isEnabled());
    clickRow("macroFileList", 0);
    QTRY_COMPARE(scene->call(page, "getCurrentMacroName").toString(), name);
    QVERIFY(record->isEnabled());

    // Record: A held across B, typed into the other window.
    xclickCentre(record);
    QTRY_VERIFY(page->property("isRecordStart").toBool());
    QVERIFY(stopButton->isEnabled());
    QVERIFY(!scene->item(page, "macroFileList")->isEnabled());
    XSetInputFocus(injector, other, RevertToParent, CurrentTime);
    type(KeyA, true);
    type(KeyB, true);
    type(KeyA, false);
    type(KeyB, false);
    const QStringList recorded{"A" + down, "B" + down, "A" + up, "B" + up};
    QTRY_COMPARE_WITH_TIMEOUT(actions(), recorded, kTimeout);
    // Nothing is saved before Stop.
    QCOMPARE(scene->view.loadMacroIni(name), QStringList());
    xclickCentre(stopButton);
    QTRY_VERIFY(!page->property("isRecordStart").toBool());
    QCOMPARE(scene->view.loadMacroIni(name), recorded);
    // The keyboard's slot 0: start, A and B down, A and B up, end (low byte first).
    QCOMPARE(slot0().left(12).toHex(' '), QByteArray("01 00 04 01 05 01 04 81 05 81 00 00"));

    // A key before the selected action: the box takes the next captured key.
    clickRow("macroActionList", 0);
    QTRY_COMPARE(actionIndex(), 0);
    QQuickItem *keyBox = scene->item(page, "keyboardAction");
    xclickCentre(keyBox);
    QTRY_VERIFY(keyBox->property("isSelect").toBool());
    XSetInputFocus(injector, other, RevertToParent, CurrentTime);
    type(KeyC, true);
    type(KeyC, false);
    QTRY_COMPARE_WITH_TIMEOUT(keyBox->property("tmpKeycodeUSB").toInt(), 6, kTimeout);
    xclickCentre(scene->item(page, "addKey"));
    QStringList expected{"C" + down, "C" + up};
    expected += recorded;
    QTRY_COMPARE(actions(), expected);
    QCOMPARE(actionIndex(), 2); // the same action stays selected

    // A mouse click (row 0 of the list: left).
    xclickCentre(scene->item(page, "addMouse"));
    expected.insert(2, "MS-L" + up);
    expected.insert(2, "MS-L" + down);
    QTRY_COMPARE(actions(), expected);
    QCOMPARE(actionIndex(), 4);

    // A delay of 5 is taken as 10.
    QQuickItem *delay = scene->item(page, "delayInput");
    QVERIFY(activate());
    xclickCentre(delay);
    QTRY_VERIFY(delay->hasActiveFocus());
    QMetaObject::invokeMethod(delay, "selectAll");
    QTest::keyClicks(&scene->view, QStringLiteral("5"));
    QTest::keyClick(&scene->view, Qt::Key_Return);
    QVERIFY(!delay->hasActiveFocus());
    QCOMPARE(delay->property("text").toString(), QStringLiteral("10"));
    // The largest is taken as typed; a sixth digit is refused while typing.
    QMetaObject::invokeMethod(delay, "forceActiveFocus");
    QMetaObject::invokeMethod(delay, "selectAll");
    QTest::keyClicks(&scene->view, QStringLiteral("655359"));
    QTest::keyClick(&scene->view, Qt::Key_Return);
    QCOMPARE(scene->item(page, "delayBox")->property("value").toInt(), 65535);
    QMetaObject::invokeMethod(delay, "forceActiveFocus");
    QMetaObject::invokeMethod(delay, "selectAll");
    QTest::keyClicks(&scene->view, QStringLiteral("5"));
    QTest::keyClick(&scene->view, Qt::Key_Return);
    QCOMPARE(scene->item(page, "delayBox")->property("value").toInt(), 10);
    xclickCentre(scene->item(page, "addDelay"));
    expected.insert(4, QStringLiteral("10   [Delay]"));
    QTRY_COMPARE(actions(), expected);
    QCOMPARE(actionIndex(), 5);
    QCOMPARE(scene->view.loadMacroIni(name), expected);

    // Cut the selected action (A down) and paste it once.
    QQuickItem *paste = scene->item(page, "pasteButton");
    QVERIFY(!paste->isEnabled());
    xclickCentre(scene->item(page, "cutButton"));
    QTRY_COMPARE(actions().size(), expected.size() - 1);
    QCOMPARE(actionIndex(), 5); // its successor, B down
    QCOMPARE(scene->view.loadMacroIni(name).value(5), "B" + down);
    QVERIFY(paste->isEnabled());
    xclickCentre(paste);
    QTRY_COMPARE(actions(), expected);
    QCOMPARE(actionIndex(), 6);
    QVERIFY(!paste->isEnabled());
    QCOMPARE(scene->view.loadMacroIni(name), expected);

    // Copy the first action (the file stays), paste it twice before the last.
    clickRow("macroActionList", 0);
    QTRY_COMPARE(actionIndex(), 0);
    xclickCentre(scene->item(page, "copyButton"));
    QTRY_VERIFY(paste->isEnabled());
    QCOMPARE(scene->view.loadMacroIni(name), expected);
    clickRow("macroActionList", expected.size() - 1);
    QTRY_COMPARE(actionIndex(), expected.size() - 1);
    xclickCentre(paste);
    xclickCentre(paste);
    expected.insert(expected.size() - 1, "C" + down);
    expected.insert(expected.size() - 1, "C" + down);
    QTRY_COMPARE(actions(), expected);
    QCOMPARE(actionIndex(), expected.size() - 1);
    QVERIFY(paste->isEnabled());

    // Delete the last: the new last is selected.
    xclickCentre(scene->item(page, "deleteButton"));
    expected.removeLast();
    QTRY_COMPARE(actions(), expected);
    QCOMPARE(actionIndex(), expected.size() - 1);
    QCOMPARE(scene->view.loadMacroIni(name), expected);
    QCOMPARE(slot0().toHex(' '), block(expected).toHex(' '));

    // Deselecting the file empties the list; Record waits for a file.
    clickRow("macroFileList", 0);
    QTRY_COMPARE(actions(), QStringList());
    QVERIFY(!record->isEnabled());
}

void TstSceneMacroX11::contextMenuRenameAndLoad()
{
    QQuickItem *menu = scene->item(page, "macroContextMenu");
    QVERIFY(menu);
    auto names = [this] { return scene->view.getMacroIniNames(); };

    // RENAME on row 1: typed in place, confirmed with Return.
    QVERIFY(activate());
    clickRow("macroFileList", 1, 3);
    QTRY_VERIFY(menu->isVisible());
    QCOMPARE(menu->x(), 119.0 - 45);
    QCOMPARE(menu->y(), 20.0 + 40);
    xclickCentre(scene->item(menu, "macroContextEntry2"));
    QTRY_VERIFY(!menu->isVisible());
    QTRY_COMPARE(focusName(), QStringLiteral("nameInput"));
    QTest::keyClicks(&scene->view, QStringLiteral("Zeta"));
    QTest::keyClick(&scene->view, Qt::Key_Return);
    QTRY_VERIFY(names().contains(QStringLiteral("Zeta.bin")));
    QVERIFY(!names().contains(QStringLiteral("Macro. 002.bin")));
    // The list is the folder's, in its order.
    QStringList onDisk = names();
    for (QString &n : onDisk)
        n.chop(4);
    QTRY_COMPARE(shownFiles(), onDisk);

    // A name that is taken is refused: the list shows the old name again.
    clickRow("macroFileList", 1, 3);
    QTRY_VERIFY(menu->isVisible());
    xclickCentre(scene->item(menu, "macroContextEntry2"));
    QTRY_VERIFY(!menu->isVisible());
    QTRY_COMPARE(focusName(), QStringLiteral("nameInput"));
    QTest::keyClicks(&scene->view, QStringLiteral("Macro. 001"));
    QCOMPARE(scene->view.quickWindow()->activeFocusItem()->property("text").toString(), QStringLiteral("Macro. 001"));
    QTest::keyClick(&scene->view, Qt::Key_Return);
    QTRY_COMPARE(shownFiles().value(1), QStringLiteral("Macro. 003"));
    QCOMPARE(shownFiles(), onDisk);
    QCOMPARE(names(), onDisk.replaceInStrings(QRegularExpression(QStringLiteral("$")), QStringLiteral(".bin")));

    // LOAD on the selected file refreshes the actions from the imported copy.
    importPath = ws->dir.filePath(QStringLiteral("import.mc"));
    QVERIFY(viewtest::writeFile(importPath, "[config]\nindex=0\ntotal=2\nrepeat=1\ndid=-1\n\n[macro]\n"
                                            "0=\"B    [Down]\"\n1=\"B      [Up]\"\n"));
    dialogs::getOpenFileName = importDialog;
    clickRow("macroFileList", 0);
    QTRY_COMPARE(scene->call(page, "getCurrentMacroName").toString(), QStringLiteral("Macro. 001"));
    QCOMPARE(actions(), QStringList());
    clickRow("macroFileList", 0, 3);
    QTRY_VERIFY(menu->isVisible());
    xclickCentre(scene->item(menu, "macroContextEntry0"));
    QTRY_COMPARE(actions(), (QStringList{"B" + down, "B" + up}));

    // LOAD on another file changes nothing on screen.
    clickRow("macroFileList", 2, 3);
    QTRY_VERIFY(menu->isVisible());
    xclickCentre(scene->item(menu, "macroContextEntry0"));
    QTRY_COMPARE(scene->view.loadMacroIni(QStringLiteral("Macro. 004")), (QStringList{"B" + down, "B" + up}));
    QCOMPARE(actions(), (QStringList{"B" + down, "B" + up}));
    QCOMPARE(scene->call(page, "getCurrentMacroName").toString(), QStringLiteral("Macro. 001"));
}

void TstSceneMacroX11::editWhileRecording()
{
    // The add buttons stay usable and save what was recorded so far.
    const QString name = QStringLiteral("Macro. 001");
    QVERIFY(recordKey(0, name, KeyA));
    QTRY_COMPARE_WITH_TIMEOUT(actions().size(), 2, kTimeout);
    xclickCentre(scene->item(page, "addMouse"));
    const QStringList partial{"A" + down, "A" + up, "MS-L" + down, "MS-L" + up};
    QTRY_COMPARE(scene->view.loadMacroIni(name), partial);
    QVERIFY(page->property("isRecordStart").toBool());
    XSetInputFocus(injector, other, RevertToParent, CurrentTime);
    type(KeyB, true);
    type(KeyB, false);
    QTRY_COMPARE_WITH_TIMEOUT(actions().size(), 6, kTimeout);
    QCOMPARE(scene->view.loadMacroIni(name), partial);
    xclickCentre(scene->item(page, "stopButton"));
    QTRY_COMPARE(scene->view.loadMacroIni(name), (partial + QStringList{"B" + down, "B" + up}));
}

void TstSceneMacroX11::journeyThroughTheWindow()
{
    QObject *area = scene->item("fkPage");
    auto settle = [this] {
        const bool enabled = QTest::qWaitFor([this] { return scene->view.isEnabled(); }, 10000);
        scene->device.hid->waitForExchange();
        return enabled;
    };
    auto open = [&](int index) {
        xclickCentre(scene->item(QByteArray("fnRow" + QByteArray::number(index)).constData()));
        return QTest::qWaitFor([&] {
            return area->property("curID").toInt() == index && area->property("contentX").toReal() == 0;
        }, 10000);
    };
    // Rows of a drop-down or of a file list button, opened first.
    auto choose = [&](QQuickItem *list, QQuickItem *listView, int row) {
        xclickCentre(list);
        QVERIFY(QTest::qWaitFor([&] { return list->property("isSelect").toBool(); }, 5000));
        QQuickItem *r = nullptr;
        QMetaObject::invokeMethod(listView, "itemAtIndex", Q_RETURN_ARG(QQuickItem *, r), Q_ARG(int, row));
        QVERIFY(r);
        xclickCentre(r);
        QVERIFY(QTest::qWaitFor([&] { return !list->property("isSelect").toBool(); }, 5000));
    };

    // KEY: key A runs the macro of slot 1 ("Macro. 002", the second file).
    QVERIFY(open(0));
    QQuickItem *keyPage = scene->item("pageKeydefine");
    if (!keyPage->property("isGameMode").toBool())
        xclickCentre(scene->item(keyPage, "gamingMode"));
    QVERIFY(settle());
    QQuickItem *keyA = nullptr;
    for (QQuickItem *k : scene->item(keyPage, "modelR7")->childItems())
        if (k->property("name").toString() == QLatin1String("A") && k->property("matrix").toInt() >= 0)
            keyA = k;
    QVERIFY(keyA);
    xclickCentre(keyA);
    QQuickItem *category = scene->item(keyPage, "categoryList");
    choose(category, scene->item(category, "listView"), 2);
    QQuickItem *macroList = scene->item(keyPage, "macroList");
    choose(macroList, scene->item(macroList, "innerList")->property("lvItems").value<QQuickItem *>(), 1);
    QVERIFY(settle());
    xclickCentre(scene->item(keyPage, "applyButton"));
    QVERIFY(settle());
    const int aMatrix = keyA->property("matrix").toInt();
    const QByteArray matrix = scene->device.firmware().keyMatrix;
    const int aCode = quint8(matrix.at(2 * aMatrix)) | quint8(matrix.at(2 * aMatrix + 1)) << 8;
    QCOMPARE(aCode >> 12, 4);
    QCOMPARE(aCode & 0xFF, 1);

    QVERIFY(open(1));
    // MACRO: record the macro of slot 1 by typing into the other window.
    const QString name = QStringLiteral("Macro. 002");
    QVERIFY(recordKey(1, name, KeyC));
    QTRY_COMPARE_WITH_TIMEOUT(actions(), (QStringList{"C" + down, "C" + up}), kTimeout);
    xclickCentre(scene->item(page, "stopButton"));
    QTRY_VERIFY(!page->property("isRecordStart").toBool());

    // BACKLIGHTING (the keyboard's backlight bytes are 0): mode 1, applied.
    QVERIFY(open(3));
    QQuickItem *backlight = scene->item("pageBackLighting");
    xclickCentre(scene->item(backlight, "modeRow1"));
    QTRY_COMPARE(backlight->property("modeIndex").toInt(), 1);
    xclickCentre(scene->item(backlight, "applyButton"));
    QTRY_COMPARE(int(scene->device.firmware().led[5]), 0x01);

    // Another profile and back: the page reads the profile again.
    xclickCentre(scene->item("pfRow1"));
    QTRY_COMPARE(int(scene->device.firmware().profile), 1);
    backlight->setProperty("modeIndex", 3);
    xclickCentre(scene->item("pfRow0"));
    QTRY_COMPARE(int(scene->device.firmware().profile), 0);
    QCOMPARE(backlight->property("modeIndex").toInt(), 1);

    // What the keyboard and the files hold.
    const VirtualR7::Firmware fw = scene->device.firmware();
    scene->view.profileSettings.at(0)->sync();
    QCOMPARE(fw.macros.mid(128, 8).toHex(' '), QByteArray("01 00 06 01 06 81 00 00"));
    QCOMPARE(quint8(fw.keyMatrix.at(2 * aMatrix)) | quint8(fw.keyMatrix.at(2 * aMatrix + 1)) << 8, aCode);
    const QList<int> storedA = viewtest::toInts(viewtest::readBack(ws->path(QStringLiteral("setting/p1.bin")),
                                                                   QStringLiteral("keydefine0/%1").arg(aMatrix)));
    QCOMPARE(storedA, (QList<int>{aCode & 0xFF, aCode >> 8}));
    QCOMPARE((QList<int>{fw.led[5], fw.led[6]}), (QList<int>{0x01, 0x00}));
    QCOMPARE(viewtest::toInts(viewtest::readBack(ws->path(QStringLiteral("setting/p1.bin")),
                                                 QStringLiteral("color/ledType"))).mid(5),
             (QList<int>{0x01, 0x00}));
    QCOMPARE(viewtest::readBack(ws->path(QStringLiteral("macro/Macro. 002.bin")), QStringLiteral("macro/0")).toString(),
             "C" + down);
}

QTEST_MAIN(TstSceneMacroX11)
#include "tst_scene_macro_x11.moc"
