// The macro page in the whole scene on an X server of its own: the window
// is clicked with pointer events injected through XTest, and keys are typed
// with XTest into another X client while the input capture reports them to
// the view, as when the user records a macro in any window. The macro files
// and the keyboard (a virtual R7) show what each step saved and sent.
#include "SceneFixture.h"

#include "app/OwnWindowKeys.h"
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
    void renameKeepsTheSelectedFile_data();
    void renameKeepsTheSelectedFile();
    void abandonedRenameEndsTheEdit();
    void overlongFileIsNeverCut_data();
    void overlongFileIsNeverCut();
    void hiddenPageTakesNoKeys_data();
    void hiddenPageTakesNoKeys();
    void addAndDeleteWithNothingSelected();
    void keysTypedInTheWindowCountOnce();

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
    QByteArray slot(int s) { return scene->device.firmware().macros.mid(128 * s, 128); }
    // Every macro file's bytes, by macro name.
    QMap<QString, QByteArray> folder();
    // RENAME from the context menu of file row `row`; true once its name
    // field has the keyboard focus.
    bool startRename(int row);
    QByteArray block(const QStringList &lines);

    Display *injector = nullptr;
    Window other = 0;
    std::unique_ptr<Workspace> ws;
    std::unique_ptr<Scene> scene;
    std::unique_ptr<Hook_Manager> hooks;
    std::unique_ptr<OwnWindowKeys> ownKeys;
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
    dialogs::warning = dialogs::standardWarning;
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
    // As main() wires them: the window's own keys, and the page told what
    // the capture covers.
    ownKeys = std::make_unique<OwnWindowKeys>(hooks.get());
    OwnWindowKeys::showScopeIn(hooks.get(), &scene->view);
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
    ownKeys.reset();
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

QMap<QString, QByteArray> TstSceneMacroX11::folder()
{
    QMap<QString, QByteArray> files;
    const QDir dir(ws->path(QStringLiteral("macro")));
    for (const QString &entry : dir.entryList({QStringLiteral("*.bin")}, QDir::Files))
        files.insert(entry.chopped(4), viewtest::readAll(dir.filePath(entry)));
    return files;
}

bool TstSceneMacroX11::startRename(int row)
{
    QQuickItem *menu = scene->item(page, "macroContextMenu");
    clickRow("macroFileList", row, 3);
    if (!QTest::qWaitFor([menu] { return menu->isVisible(); }))
        return false;
    xclickCentre(scene->item(menu, "macroContextEntry2"));
    return QTest::qWaitFor([&] { return !menu->isVisible() && focusName() == QLatin1String("nameInput"); });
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

namespace {
QStringList warnings;
void countWarning(const QString &title, const QString &) { warnings << title; }
} // namespace

void TstSceneMacroX11::renameKeepsTheSelectedFile_data()
{
    // Macro. 002 (bound to slot 1, holding B pressed and released) is selected;
    // a file is renamed; the next edit (a mouse click added) must go into
    // Macro. 002 whatever the rename did to the list's order.
    QTest::addColumn<int>("renameRow");
    QTest::addColumn<QString>("newName");
    QTest::addColumn<QString>("selectedAfter");
    QTest::addColumn<bool>("refused");
    QTest::newRow("another file, now sorted before") << 2 << "Alpha" << "Macro. 002" << false;
    QTest::newRow("another file, now sorted after") << 0 << "Zeta" << "Macro. 002" << false;
    QTest::newRow("the selected file") << 1 << "Alpha" << "Alpha" << false;
    QTest::newRow("the selected file onto a taken name") << 1 << "Macro. 003" << "Macro. 002" << true;
    QTest::newRow("another file onto the selected name") << 2 << "Macro. 002" << "Macro. 002" << true;
}

void TstSceneMacroX11::renameKeepsTheSelectedFile()
{
    QFETCH(int, renameRow);
    QFETCH(QString, newName);
    QFETCH(QString, selectedAfter);
    QFETCH(bool, refused);
    const QStringList held{"B" + down, "B" + up};
    QVERIFY(scene->view.saveMacroIni(QStringLiteral("Macro. 002"), held).toBool());
    scene->device.hid->waitForExchange();
    clickRow("macroFileList", 1);
    QTRY_COMPARE(actions(), held);

    const QMap<QString, QByteArray> before = folder();
    const QString oldName = before.keys().at(renameRow);
    QVERIFY(activate());
    QVERIFY(startRename(renameRow));
    QTest::keyClicks(&scene->view, newName);
    QTest::keyClick(&scene->view, Qt::Key_Return);
    // The list shows the folder again once the rename is through.
    QMap<QString, QByteArray> expected = before;
    if (!refused)
        expected.insert(newName, expected.take(oldName));
    QTRY_COMPARE(shownFiles(), expected.keys());
    QCOMPARE(folder(), expected); // a refused rename leaves both files' bytes alone
    QCOMPARE(scene->call(page, "getCurrentMacroName").toString(), selectedAfter);
    QCOMPARE(actions(), held);

    // The next edit saves into the selected file, and to its slot only.
    QByteArray keyboard = scene->device.firmware().macros;
    xclickCentre(scene->item(page, "addMouse"));
    const QStringList edited = held + QStringList{"MS-L" + down, "MS-L" + up};
    QTRY_COMPARE(actions(), edited);
    QTRY_COMPARE(scene->view.loadMacroIni(selectedAfter), edited);
    scene->device.hid->waitForExchange();
    QMap<QString, QByteArray> others = folder();
    others.remove(selectedAfter);
    expected.remove(selectedAfter);
    QCOMPARE(others, expected);
    keyboard.replace(128, 128, block(edited));
    QCOMPARE(scene->device.firmware().macros.toHex(' '), keyboard.toHex(' '));
}

void TstSceneMacroX11::abandonedRenameEndsTheEdit()
{
    QQuickItem *menu = scene->item(page, "macroContextMenu");
    const QMap<QString, QByteArray> before = folder();
    // Left for the delay field: the row is an ordinary row again.
    QVERIFY(activate());
    QVERIFY(startRename(1));
    QTest::keyClicks(&scene->view, QStringLiteral("Half"));
    xclickCentre(scene->item(page, "delayInput"));
    QTRY_COMPARE(focusName(), QStringLiteral("delayInput"));
    QTest::keyClick(&scene->view, Qt::Key_Return);
    QCOMPARE(shownFiles(), before.keys());
    QCOMPARE(folder(), before);
    clickRow("macroFileList", 1);
    QTRY_COMPARE(scene->call(page, "getCurrentMacroName").toString(), QStringLiteral("Macro. 002"));
    clickRow("macroFileList", 1, 3);
    QTRY_VERIFY(menu->isVisible());
    xclickCentre(scene->item(menu, "macroContextEntry3"));
    QTRY_VERIFY(!menu->isVisible());

    // Keys after a confirmed rename do not move the file selection.
    QVERIFY(startRename(2));
    QTest::keyClicks(&scene->view, QStringLiteral("Omega"));
    QTest::keyClick(&scene->view, Qt::Key_Return);
    QTRY_VERIFY(folder().contains(QStringLiteral("Omega")));
    QTRY_COMPARE(shownFiles(), folder().keys());
    for (Qt::Key key : {Qt::Key_Down, Qt::Key_Up, Qt::Key_End, Qt::Key_Home})
        QTest::keyClick(&scene->view, key);
    QCOMPARE(scene->call(page, "getCurrentMacroName").toString(), QStringLiteral("Macro. 002"));
}

void TstSceneMacroX11::overlongFileIsNeverCut_data()
{
    // Macro. 001 (slot 0) with 600 items stored; a file may claim more.
    QTest::addColumn<int>("claimed");
    QTest::addColumn<bool>("whole");
    QTest::newRow("600 items, all stored") << 600 << true;
    QTest::newRow("claims 5000, stores 600") << 5000 << false;
}

void TstSceneMacroX11::overlongFileIsNeverCut()
{
    QFETCH(int, claimed);
    QFETCH(bool, whole);
    const QString name = QStringLiteral("Macro. 001");
    QStringList items;
    QByteArray text = "[config]\nindex=0\ntotal=" + QByteArray::number(claimed) + "\nrepeat=1\ndid=-1\n\n[macro]\n";
    for (int i = 0; i < 600; ++i) {
        items << (i % 2 ? "A" + up : "A" + down);
        text += QByteArray::number(i) + "=\"" + items.last().toLatin1() + "\"\n";
    }
    const QString path = ws->path(QStringLiteral("macro/Macro. 001.bin"));
    QVERIFY(viewtest::writeFile(path, text));
    warnings.clear();
    dialogs::warning = countWarning;

    clickRow("macroFileList", 0);
    QTRY_COMPARE(scene->call(page, "getCurrentMacroName").toString(), name);
    QQuickItem *addMouse = scene->item(page, "addMouse");
    if (whole) {
        // Read whole and edited like any other macro (the upload then
        // reports that it is too long for the keyboard).
        QTRY_COMPARE(actions(), items);
        QCOMPARE(warnings.size(), 0);
        xclickCentre(addMouse);
        items << "MS-L" + down << "MS-L" + up;
        QTRY_COMPARE(scene->view.loadMacroIni(name), items);
        QCOMPARE(warnings.size(), 1);
        return;
    }
    // Told once; nothing on the page can write the file back.
    QTRY_COMPARE(warnings.size(), 1);
    for (const char *control : {"addMouse", "addKey", "addDelay"})
        QVERIFY2(!scene->item(page, control)->property("active").toBool(), control);
    QVERIFY(!scene->item(page, "recordButton")->isEnabled());
    xclickCentre(addMouse);
    clickRow("macroActionList", 0);
    xclickCentre(scene->item(page, "deleteButton"));
    xclickCentre(scene->item(page, "recordButton"));
    QTest::qWait(200);
    QCOMPARE(viewtest::readAll(path), text);
    QCOMPARE(warnings.size(), 1);
}

void TstSceneMacroX11::hiddenPageTakesNoKeys_data()
{
    QTest::addColumn<QByteArray>("field");
    QTest::newRow("file name being renamed") << QByteArray("nameInput");
    QTest::newRow("delay") << QByteArray("delayInput");
}

void TstSceneMacroX11::hiddenPageTakesNoKeys()
{
    QFETCH(QByteArray, field);
    const QMap<QString, QByteArray> before = folder();
    QVERIFY(activate());
    if (field == "nameInput") {
        QVERIFY(startRename(1));
    } else {
        xclickCentre(scene->item(page, "delayInput"));
        QTRY_COMPARE(focusName(), QStringLiteral("delayInput"));
        QMetaObject::invokeMethod(scene->item(page, "delayInput"), "selectAll");
    }

    // To the key page; what is typed there reaches no field of the macro page.
    QObject *area = scene->item("fkPage");
    xclickCentre(scene->item("fnRow0"));
    QTRY_VERIFY(area->property("curID").toInt() == 0 && area->property("contentX").toReal() == 0);
    QVERIFY(!page->isVisible());
    QQuickItem *focused = scene->view.quickWindow()->activeFocusItem();
    QVERIFY2(!focused || focused->isVisible(), qPrintable(focusName()));
    QTest::keyClicks(&scene->view, QStringLiteral("9"));
    QTest::keyClick(&scene->view, Qt::Key_Return);
    QCOMPARE(folder(), before);
    QCOMPARE(scene->item(page, "delayBox")->property("value").toInt(), 1000);
    QCOMPARE(scene->item(page, "delayInput")->property("text").toString(), QStringLiteral("1000"));
}

void TstSceneMacroX11::addAndDeleteWithNothingSelected()
{
    const QString name = QStringLiteral("Macro. 001"); // slot 0
    clickRow("macroFileList", 0);
    QTRY_COMPARE(scene->call(page, "getCurrentMacroName").toString(), name);
    const QString delay = QStringLiteral("1000   [Delay]");
    xclickCentre(scene->item(page, "addDelay"));
    QTRY_COMPARE(actions(), QStringList{delay});
    QCOMPARE(actionIndex(), -1);
    xclickCentre(scene->item(page, "addMouse"));
    const QStringList appended{delay, "MS-L" + down, "MS-L" + up};
    QTRY_COMPARE(actions(), appended);
    QCOMPARE(actionIndex(), -1);
    QCOMPARE(scene->view.loadMacroIni(name), appended);

    // Delete the last: the new last is selected; the only one: none.
    clickRow("macroActionList", 2);
    QTRY_COMPARE(actionIndex(), 2);
    for (int left = 2; left >= 0; --left) {
        xclickCentre(scene->item(page, "deleteButton"));
        QTRY_COMPARE(actions(), appended.mid(0, left));
        QCOMPARE(actionIndex(), left - 1);
    }
    QVERIFY(!scene->item(page, "deleteButton")->isEnabled());
    QCOMPARE(scene->view.loadMacroIni(name), QStringList());
    QTRY_COMPARE(slot0().toHex(' '), block({}).toHex(' '));
}

void TstSceneMacroX11::keysTypedInTheWindowCountOnce()
{
    // The X server's capture sees the keys typed into the window itself, and
    // so does the window: each key is recorded once. The capture covers the
    // desktop, so the page has nothing to say about it.
    QCOMPARE(scene->view.captureScope(), QStringLiteral("desktop"));
    QVERIFY(!scene->item(page, "captureNotice")->isVisible());
    const QString name = QStringLiteral("Macro. 001");
    clickRow("macroFileList", 0);
    QTRY_COMPARE(scene->call(page, "getCurrentMacroName").toString(), name);
    xclickCentre(scene->item(page, "recordButton"));
    QTRY_VERIFY(page->property("isRecordStart").toBool());
    QVERIFY(activate());
    for (int key : {KeyA, KeyA, KeyB}) {
        type(key, true);
        type(key, false);
    }
    const QStringList once{"A" + down, "A" + up, "A" + down, "A" + up, "B" + down, "B" + up};
    QTRY_COMPARE_WITH_TIMEOUT(actions(), once, kTimeout);
    // The window's own events of the same keys have come by now too.
    QTest::qWait(300);
    QCOMPARE(actions(), once);
}

QTEST_MAIN(TstSceneMacroX11)
#include "tst_scene_macro_x11.moc"
