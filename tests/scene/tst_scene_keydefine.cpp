// The key definition page and the profile menu, driven with mouse events
// on the real scene in the real view, against a virtual R7: what reaches the
// keyboard, and what the profile file holds afterwards.
#include "../view/ViewFixture.h"
#include "SceneFixture.h"
#include "view/lang_names.h"
#include "view/macro_codec.h"

#include <QAbstractItemModel>
#include <QMouseEvent>
#include <QQmlContext>
#include <QQuickItem>
#include <QtTest>

#include <functional>
#include <memory>

using namespace viewtest;

using scenetest::Controller;
using scenetest::findItem;

namespace {

QQuickItem *rowOf(QQuickItem *listView, int index)
{
    QQuickItem *row = nullptr;
    QMetaObject::invokeMethod(listView, "itemAtIndex", Q_RETURN_ARG(QQuickItem *, row), Q_ARG(int, index));
    return row;
}

// The SET_FEATURE requests that reached the keyboard, as command codes.
QList<int> requests(const QList<VirtualR7::LogEntry> &log)
{
    QList<int> codes;
    for (const VirtualR7::LogEntry &e : log)
        if (e.dir == VirtualR7::Dir::ToDevice && e.kind == VirtualR7::Kind::Feature && e.bytes.size() > 1)
            codes << quint8(e.bytes.at(1));
    return codes;
}

int codeAt(const QByteArray &matrix, int position)
{
    return quint8(matrix.at(2 * position)) | (quint8(matrix.at(2 * position + 1)) << 8);
}

// The texts of role `role` in a list model, row by row.
QStringList texts(const QVariant &model, const QByteArray &role)
{
    QStringList list;
    auto *m = qobject_cast<QAbstractItemModel *>(model.value<QObject *>());
    if (!m)
        return list;
    const int r = m->roleNames().key(role, -1);
    for (int i = 0; i < m->rowCount(); ++i)
        list << m->data(m->index(i, 0), r).toString();
    return list;
}

// The view, noting the calls by which the pages load a profile, in order;
// a run of the same call is one entry with its count ("getKeydefine x128").
class RecordingView : public myQQuickView
{
    Q_OBJECT
public:
    bool recording = false;
    QStringList calls;

public slots:
    void ui_21H_SetCurrentProfile(int profile)
    {
        note(QStringLiteral("ui_21H_SetCurrentProfile(%1)").arg(profile));
        myQQuickView::ui_21H_SetCurrentProfile(profile);
    }
    QVariantList getKeydefine(QVariant matrixId)
    {
        note(QStringLiteral("getKeydefine"));
        return myQQuickView::getKeydefine(matrixId);
    }
    QVariant ui_82H_GetKeyboardMode()
    {
        note(QStringLiteral("ui_82H_GetKeyboardMode"));
        return myQQuickView::ui_82H_GetKeyboardMode();
    }
    void syncLed()
    {
        note(QStringLiteral("syncLed"));
        myQQuickView::syncLed();
    }
    QVariantList ui_B0H_GetColor()
    {
        note(QStringLiteral("ui_B0H_GetColor"));
        return myQQuickView::ui_B0H_GetColor();
    }
    QVariantList ui_92H_GetUserPicture(uchar index)
    {
        note(QStringLiteral("ui_92H_GetUserPicture"));
        return myQQuickView::ui_92H_GetUserPicture(index);
    }
    QVariantList ui_88H_GetLEDType()
    {
        note(QStringLiteral("ui_88H_GetLEDType"));
        return myQQuickView::ui_88H_GetLEDType();
    }

private:
    void note(const QString &call)
    {
        if (!recording)
            return;
        static const QRegularExpression counted(QStringLiteral(" x(\\d+)$"));
        if (!calls.isEmpty() && (calls.last() == call || calls.last().startsWith(call + QStringLiteral(" x")))) {
            const QRegularExpressionMatch m = counted.match(calls.last());
            calls.last() = call + QStringLiteral(" x") + QString::number(m.hasMatch() ? m.captured(1).toInt() + 1 : 2);
        } else {
            calls << call;
        }
    }
};

// Gives the key with usage `usage` (stored as "<matrix>=<usage>, 0") the
// stored value `value` (e.g. "7, 66") in the profile file `file` of the
// scratch tree; returns its matrix position, or -1 when there is no such line.
int setKey(Scratch &s, const QString &file, int usage, const QByteArray &value)
{
    QByteArray profile = s.read(file);
    const QByteArray stored = "=" + QByteArray::number(usage) + ", 0\n";
    const int at = profile.indexOf(stored);
    if (at < 0)
        return -1;
    const int start = profile.lastIndexOf('\n', at) + 1;
    const int matrix = profile.mid(start, at - start).toInt();
    profile.replace(at + 1, stored.size() - 2, value);
    return s.write(file, profile) ? matrix : -1;
}

// Key A (usage 4).
int setKeyA(Scratch &s, const QString &file, const QByteArray &value)
{
    return setKey(s, file, 4, value);
}

const QByteArray kMacroAlpha = "[config]\nindex=3\nrepeat=1\ntotal=2\n\n[macro]\n0=A    [Down]\n1=A      [Up]\n";
const QByteArray kMacroBeta = "[config]\nindex=7\nrepeat=1\ntotal=4\n\n[macro]\n"
                              "0=B    [Down]\n1=50   [Delay]\n2=B      [Up]\n3=C    [Down]\n";

// A scratch modules/ tree (shipped settings, skins, two macros), the
// virtual keyboard and the scene in the view, opened as the program opens
// it, with fast animations.
struct KeyScene
{
    using Prepare = std::function<void(Scratch &)>;
    explicit KeyScene(const Prepare &prepare = {})
    {
        ok = scratch.ok && copyTree(scratch.previous + QStringLiteral("/modules/img"), scratch.path(QStringLiteral("img")))
             && scratch.write(QStringLiteral("macro/alpha.bin"), kMacroAlpha)
             && scratch.write(QStringLiteral("macro/beta.bin"), kMacroBeta);
        if (prepare)
            prepare(scratch);
        view = std::make_unique<RecordingView>();
        view->hid = device.hid;
        view->syncFW();
        view->publishHostObjects(device.hid, &controller);
        view->setSource(QUrl(QStringLiteral("qrc:/modules/qml/main.qml")));
        root = view->rootObject();
        ok = ok && root;
        if (!ok)
            return;
        QMetaObject::invokeMethod(root, "initUI");
        root->findChild<QObject *>(QStringLiteral("pageGlobalsetting"))->setProperty("_AnimationSpeed", 10);
        view->show();
        ok = QTest::qWaitForWindowExposed(view.get());
        QMetaObject::invokeMethod(root, "run");
        ok = ok && scenetest::waitForPages(root);
        page = root->findChild<QQuickItem *>(QStringLiteral("pageKeydefine"));
        model = page ? findItem(page, QStringLiteral("modelR7")) : nullptr;
        ok = ok && page && model;
        QQuickItem *area = root->findChild<QQuickItem *>(QStringLiteral("fkPage"));
        QQuickItem *pf = root->findChild<QQuickItem *>(QStringLiteral("pfItem"));
        ok = ok && QTest::qWaitFor([&] {
                 return area->isVisible() && area->property("contentX").toReal() == 0
                        && pf->x() == 1000 - pf->width() - 8 && view->isEnabled();
             }, 10000);
        settle();
    }

    // Device work done and the busy protection over.
    bool settle()
    {
        const bool enabled = QTest::qWaitFor([this] { return view->isEnabled(); }, 10000);
        device.hid->waitForExchange();
        return enabled;
    }

    QQuickItem *item(const char *name) const { return findItem(page, QLatin1String(name)); }
    static QVariant call(QObject *target, const char *function)
    {
        QVariant result;
        QMetaObject::invokeMethod(target, function, Q_RETURN_ARG(QVariant, result));
        return result;
    }
    // Delegates of list views are items of the tree but no QObject children.
    QQuickItem *sceneItem(const char *name) const
    {
        return findItem(qobject_cast<QQuickItem *>(root), QLatin1String(name));
    }

    QQuickItem *key(const QString &name) const
    {
        for (QQuickItem *k : model->childItems())
            if (k->property("name").toString() == name && k->property("matrix").toInt() >= 0)
                return k;
        return nullptr;
    }
    QQuickItem *keyAt(int matrix) const
    {
        for (QQuickItem *k : model->childItems())
            if (k->property("matrix").toInt() == matrix)
                return k;
        return nullptr;
    }

    static QPoint centre(QQuickItem *item)
    {
        return item->mapToScene(QPointF(item->width() / 2, item->height() / 2)).toPoint();
    }

    void send(QEvent::Type type, const QPoint &at, Qt::MouseButton button, Qt::MouseButtons buttons)
    {
        QMouseEvent event(type, QPointF(at), view->mapToGlobal(QPointF(at)), button, buttons, Qt::NoModifier);
        QCoreApplication::sendEvent(view.get(), &event);
    }
    void click(QQuickItem *target, Qt::MouseButton button = Qt::LeftButton)
    {
        QTest::mouseClick(view.get(), button, Qt::NoModifier, centre(target));
    }
    void hover(const QPoint &at) { send(QEvent::MouseMove, at, Qt::NoButton, Qt::NoButton); }
    // Press, move in steps, release.
    void drag(const QPoint &from, const QPoint &to)
    {
        hover(from);
        send(QEvent::MouseButtonPress, from, Qt::LeftButton, Qt::LeftButton);
        for (int i = 1; i <= 8; ++i)
            send(QEvent::MouseMove, from + (to - from) * i / 8, Qt::NoButton, Qt::LeftButton);
        send(QEvent::MouseButtonRelease, to, Qt::LeftButton, Qt::NoButton);
    }

    // The KEY page shown, gaming mode on.
    bool openKeyPage()
    {
        click(sceneItem("fnRow0"));
        QQuickItem *area = sceneItem("fkPage");
        if (!QTest::qWaitFor([&] { return page->isVisible() && area->property("contentX").toReal() == 0; }, 5000))
            return false;
        if (!page->property("isGameMode").toBool())
            click(item("gamingMode"));
        return page->property("isGameMode").toBool() && settle();
    }

    void chooseFromDropdown(const char *name, int row)
    {
        QQuickItem *list = item(name);
        click(list);
        QVERIFY(QTest::qWaitFor([&] { return list->property("isSelect").toBool(); }, 5000));
        QQuickItem *r = rowOf(findItem(list, QStringLiteral("listView")), row);
        QVERIFY(r);
        click(r);
        QVERIFY(QTest::qWaitFor([&] { return !list->property("isSelect").toBool(); }, 5000));
    }

    void chooseFromFileList(const char *name, int row)
    {
        QQuickItem *button = item(name);
        click(button);
        QVERIFY(QTest::qWaitFor([&] { return button->property("isSelect").toBool(); }, 5000));
        QQuickItem *lv = findItem(button, QStringLiteral("innerList"))->property("lvItems").value<QQuickItem *>();
        // A row below the visible ones is scrolled into view first.
        const qreal bottom = row * 19 + 20;
        if (bottom > lv->property("contentY").toReal() + lv->height())
            lv->setProperty("contentY", bottom - lv->height());
        QQuickItem *r = nullptr;
        QVERIFY(QTest::qWaitFor([&] { return (r = rowOf(lv, row)) != nullptr; }, 5000));
        click(r);
        QVERIFY(QTest::qWaitFor([&] { return !button->property("isSelect").toBool(); }, 5000));
    }

    QList<int> storedPair(int profile, int position) const
    {
        return toInts(readBack(scratch.path(QStringLiteral("setting/p%1.bin").arg(profile)),
                               QStringLiteral("keydefine0/%1").arg(position)));
    }

    Scratch scratch;
    Device device;
    Controller controller;
    std::unique_ptr<RecordingView> view;
    QObject *root = nullptr;
    QQuickItem *page = nullptr;
    QQuickItem *model = nullptr;
    bool ok = false;
};

} // namespace

class TestSceneKeydefine : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase()
    {
        QVERIFY2(QFile::exists(QStringLiteral("modules/img/skin1/model_kb/k1-0.png")),
                 "the generated skins are missing beside the test");
        qInstallMessageHandler(scenetest::collectSceneWarnings);
    }
    // No test may leave a warning of the scene (binding loops, failed
    // assignments, missing pictures).
    void init() { scenetest::sceneWarnings().clear(); }
    void cleanup() { QCOMPARE(scenetest::sceneWarnings(), QStringList()); }

    // A language file with fewer strings than the scene reads: the pages
    // and the menus show the file's strings where it has them and their own
    // default texts for the others (not the previous language's), without
    // a warning.
    void shortLanguageFileFallsBackToTheDefaults()
    {
        KeyScene scene([](Scratch &s) {
            QByteArray strings;
            qint64 q = 0;
            for (int i = 1; i <= 47; ++i) {
                const QByteArray text = "S" + QByteArray::number(i);
                strings += QByteArray::number(i) + "=" + text + "\n";
                q += text.size();
            }
            QVERIFY(s.write(QStringLiteral("i18n/lang_031000.ini"),
                            "[font]\nfamily=DejaVu Sans\ntotal=47\ncs=" + languageCheckValue(q).toLatin1()
                                + "\n\n[strings]\n" + strings));
        });
        QVERIFY(scene.ok);
        const QStringList names = scene.view->chkLanguages().keys();
        const int chinese = names.indexOf(languageDisplayName(QStringLiteral("025044")));
        const int shortOne = names.indexOf(languageDisplayName(QStringLiteral("031000")));
        QVERIFY(chinese >= 0 && shortOne >= 0);
        QObject *settings = scene.root->findChild<QObject *>(QStringLiteral("pageGlobalsetting"));
        QMetaObject::invokeMethod(settings, "setLanguage", Q_ARG(QVariant, chinese));
        QCOMPARE(scene.root->property("globalSetting_stringList").toStringList().size(), 128);
        QVERIFY(texts(scene.item("categoryList")->property("mdItems"), "textX").value(1) != QStringLiteral("MEDIA"));

        scenetest::sceneWarnings().clear();
        QMetaObject::invokeMethod(settings, "setLanguage", Q_ARG(QVariant, shortOne));
        QCOMPARE(scene.root->property("globalSetting_stringList").toStringList().size(), 48);
        QVERIFY(langFileValid);
        // No page, menu or control of the scene reads past the list.
        QCOMPARE(scenetest::sceneWarnings(), QStringList());
        scenetest::sceneWarnings().clear();

        QCOMPARE(texts(scene.item("categoryList")->property("mdItems"), "textX"),
                 (QStringList{"S46", "MEDIA", "MACRO"}));
        QCOMPARE(texts(scene.item("mediaList")->property("mdItems"), "textX"),
                 (QStringList{"NEXT TRACK", "PREVIOUS TRACK", "STOP", "PLAY / PAUSE", "MUTE", "VOLUME UP",
                              "VOLUME DOWN", "MEDIA SELECT", "MAIL", "CALCULATOR", "MY COMPUTER", "WWW SEARCH",
                              "WWW HOME", "WWW BACK", "WWW FORWARD", "WWW STOP", "WWW REFRESH", "WWW FAVORITES"}));
        QString gaming;
        for (QQuickItem *child : scene.item("gamingMode")->childItems())
            if (child->inherits("QQuickText"))
                gaming = child->property("text").toString();
        QCOMPARE(gaming, QStringLiteral("GAMING MODE"));
        QCOMPARE(texts(scene.sceneItem("fnList")->property("model"), "name"),
                 (QStringList{"KEY", "MACRO", "COLOR", "BACKLIGHTING"}));
        QCOMPARE(texts(scene.sceneItem("contextMenu")->property("model"), "name"),
                 (QStringList{"LOAD", "SAVE", "RESET", "RULES", "CANCEL"}));
    }

    void pictureFromTheHardwareDefinition()
    {
        KeyScene scene;
        QVERIFY(scene.ok);
        const QVariantList def = scene.view->loadHWDef();
        const int keys = def.at(0).toInt();
        const QVariantList getKey = scene.model->property("getKey").toList();
        // Every matrix position has an entry; keys where the picture has one.
        QCOMPARE(getKey.size(), def.at(1).toInt());
        int drawn = 0;
        for (QQuickItem *k : scene.model->childItems())
            drawn += k->property("matrix").toInt() >= 0;
        QCOMPARE(drawn, keys);
        QQuickItem *esc = scene.key(QStringLiteral("ESC"));
        QVERIFY(esc);
        QCOMPARE(esc->position(), QPointF(def.at(2).toInt(), def.at(3).toInt()));
        QCOMPARE(scene.model->position(), QPointF(23, 97));
    }

    // Gaming mode on, key A selected, key B dragged onto the KEYBOARD box,
    // Apply: A's position holds B's code on the keyboard and in the profile.
    void dragAssignsAndApplySendsBothHalves()
    {
        KeyScene scene;
        QVERIFY(scene.ok);
        scene.device.kb.clearLog();
        QVERIFY(scene.openKeyPage());
        QCOMPARE(scene.device.firmware().options[0], quint8(1));
        QCOMPARE(requests(scene.device.kb.log()).last(), 0x02);

        QQuickItem *a = scene.key(QStringLiteral("A"));
        QQuickItem *b = scene.key(QStringLiteral("B"));
        QVERIFY(a && b);
        const int aMatrix = a->property("matrix").toInt();
        const int bCode = b->property("keyCode_Default").toInt();
        const int onKeyboard = codeAt(scene.device.firmware().keyMatrix, aMatrix);
        scene.click(a);
        QCOMPARE(scene.model->property("curKeyMatrix").toInt(), aMatrix);
        QVERIFY(findItem(a, QStringLiteral("selectFrame"))->isVisible());
        QQuickItem *box = scene.item("keyboardBox");
        QVERIFY(box->isVisible());

        scene.drag(KeyScene::centre(b), KeyScene::centre(box));
        QCOMPARE(a->property("keyCode").toInt(), bCode);
        QCOMPARE(box->property("keycodeUSB").toInt(), bCode);
        // Dragging selects nothing.
        QCOMPARE(scene.model->property("curKeyMatrix").toInt(), aMatrix);
        // Nothing was sent yet.
        QCOMPARE(codeAt(scene.device.firmware().keyMatrix, aMatrix), onKeyboard);

        scene.device.kb.clearLog();
        scene.click(scene.item("applyButton"));
        QVERIFY(scene.settle());
        const QList<VirtualR7::LogEntry> log = scene.device.kb.log();
        QCOMPARE(requests(log), (QList<int>{0x0C, 0x0D}));
        // Each request is followed by its half in two output reports.
        QList<VirtualR7::Kind> kinds;
        for (const VirtualR7::LogEntry &e : log)
            if (e.dir == VirtualR7::Dir::ToDevice)
                kinds << e.kind;
        QCOMPARE(kinds, (QList<VirtualR7::Kind>{VirtualR7::Kind::Feature, VirtualR7::Kind::Output,
                                                VirtualR7::Kind::Output, VirtualR7::Kind::Feature,
                                                VirtualR7::Kind::Output, VirtualR7::Kind::Output}));
        const QByteArray matrix = scene.device.firmware().keyMatrix;
        QCOMPARE(codeAt(matrix, aMatrix), bCode);
        QCOMPARE(codeAt(matrix, b->property("matrix").toInt()), bCode);
        QCOMPARE(scene.storedPair(1, aMatrix), (QList<int>{bCode, 0}));
    }

    void mediaAndMacroCodes()
    {
        KeyScene scene;
        QVERIFY(scene.ok);
        QVERIFY(scene.openKeyPage());
        QQuickItem *a = scene.key(QStringLiteral("A"));
        const int aMatrix = a->property("matrix").toInt();
        scene.click(a);

        // MEDIA, "PLAY / PAUSE".
        scene.chooseFromDropdown("categoryList", 1);
        // A new category leaves the key's code alone.
        QCOMPARE(a->property("keyCode").toInt(), a->property("keyCode_Default").toInt());
        scene.chooseFromFileList("mediaList", 3);
        QCOMPARE(a->property("keyCode").toInt(), 0x30CD);
        scene.click(scene.item("applyButton"));
        QVERIFY(scene.settle());
        QCOMPARE(codeAt(scene.device.firmware().keyMatrix, aMatrix), 0x30CD);

        // MACRO "beta" (slot 7) with the second run mode.
        scene.chooseFromDropdown("categoryList", 2);
        scene.click(scene.item("runMode2"));
        QVERIFY(scene.item("runMode2")->property("isSelect").toBool());
        QVERIFY(!scene.item("runMode1")->property("isSelect").toBool());
        scene.device.kb.clearLog();
        scene.chooseFromFileList("macroList", 1);
        QVERIFY(scene.settle());
        QCOMPARE(a->property("keyCode").toInt(), 0x4207);
        QCOMPARE(requests(scene.device.kb.log()), QList<int>{0x10});
        uchar block[macrocodec::blockSize];
        QVERIFY(macrocodec::toUploadBlock(scene.view->macroIncode(scene.view->loadMacroIni(QStringLiteral("beta"))),
                                          block));
        const QByteArray expected(reinterpret_cast<const char *>(block), macrocodec::blockSize);
        QCOMPARE(scene.device.firmware().macros.mid(7 * 128, 128), expected);
        QVERIFY(expected != QByteArray(128, 0));

        // Apply writes the macro once more, then the matrix.
        scene.device.kb.clearLog();
        scene.click(scene.item("applyButton"));
        QVERIFY(scene.settle());
        QCOMPARE(requests(scene.device.kb.log()), (QList<int>{0x10, 0x0C, 0x0D}));
        QCOMPARE(codeAt(scene.device.firmware().keyMatrix, aMatrix), 0x4207);
        QCOMPARE(scene.storedPair(1, aMatrix), (QList<int>{0x07, 0x42}));

        // Shown again from the code: the same row, the page reloaded.
        scene.click(scene.key(QStringLiteral("B")));
        scene.click(a);
        QCOMPARE(scene.item("categoryList")->property("defaultIndex").toInt(), 2);
        QCOMPARE(scene.item("macroList")->property("isSelect").toBool(), false);
        QVariant row;
        QMetaObject::invokeMethod(scene.item("macroList"), "getCurIndex", Q_RETURN_ARG(QVariant, row));
        QCOMPARE(row.toInt(), 1);
    }

    // The whole MEDIA table both ways: row r chosen for a key gives it the
    // table's code, which Apply sends; a key with that code shows row r. A
    // media code outside the table shows no row, a code of another kind no
    // category, and both go back to the keyboard unchanged.
    void mediaTableBothWays()
    {
        int aMatrix = -1;
        int bMatrix = -1;
        KeyScene scene([&](Scratch &s) {
            aMatrix = setKey(s, QStringLiteral("setting/p1.bin"), 4, "4, 80");
            bMatrix = setKey(s, QStringLiteral("setting/p1.bin"), 5, "1, 48");
            QVERIFY(aMatrix >= 0 && bMatrix >= 0);
        });
        QVERIFY(scene.ok);
        QVERIFY(scene.openKeyPage());
        static const int table[18] = {0x30B5, 0x30B6, 0x30B7, 0x30CD, 0x30E2, 0x30E9, 0x30EA, 0x3183, 0x318A,
                                      0x3192, 0x3194, 0x3221, 0x3223, 0x3224, 0x3225, 0x3226, 0x3227, 0x322A};
        QList<QQuickItem *> keys;
        for (int m = 0; m < 128 && keys.size() < 18; ++m) {
            QQuickItem *k = scene.keyAt(m);
            if (k && m != aMatrix && m != bMatrix && k->isEnabled())
                keys << k;
        }
        QCOMPARE(keys.size(), 18);
        for (int r = 0; r < 18; ++r) {
            scene.click(keys[r]);
            scene.chooseFromDropdown("categoryList", 1);
            scene.chooseFromFileList("mediaList", r);
            QCOMPARE(keys[r]->property("keyCode").toInt(), table[r]);
        }
        scene.click(scene.item("applyButton"));
        QVERIFY(scene.settle());
        const QByteArray matrix = scene.device.firmware().keyMatrix;
        for (int r = 0; r < 18; ++r) {
            const int m = keys[r]->property("matrix").toInt();
            QCOMPARE(codeAt(matrix, m), table[r]);
            QCOMPARE(scene.storedPair(1, m), (QList<int>{table[r] & 0xFF, table[r] >> 8}));
        }
        QCOMPARE(codeAt(matrix, aMatrix), 0x5004);
        QCOMPARE(codeAt(matrix, bMatrix), 0x3001);

        // Code to row, each key after another one's row.
        QQuickItem *media = scene.item("mediaList");
        QQuickItem *category = scene.item("categoryList");
        for (int r = 17; r >= 0; --r) {
            scene.click(keys[r]);
            QCOMPARE(category->property("defaultIndex").toInt(), 1);
            QCOMPARE(scene.call(media, "getCurIndex").toInt(), r);
        }
        scene.click(scene.key(QStringLiteral("B")));
        QCOMPARE(category->property("defaultIndex").toInt(), 1);
        QCOMPARE(scene.call(media, "getCurIndex").toInt(), -1);
        scene.click(scene.key(QStringLiteral("A")));
        QCOMPARE(category->property("defaultIndex").toInt(), -1);
    }

    // Macros chosen one after the other in one session, each with a run
    // mode: every choice uploads its macro into its slot and gives the key
    // 0x4000 | mode << 8 | slot, which Apply sends.
    void macrosChosenInARowEachTakeEffect()
    {
        KeyScene scene;
        QVERIFY(scene.ok);
        QVERIFY(scene.openKeyPage());
        QQuickItem *a = scene.key(QStringLiteral("A"));
        const int aMatrix = a->property("matrix").toInt();
        scene.click(a);
        scene.chooseFromDropdown("categoryList", 2);

        struct Choice
        {
            int row;
            const char *modeBox;
            int slot;
            const char *name;
            int code;
        };
        const Choice choices[] = {
            {0, "runMode1", 3, "alpha", 0x4103},
            {1, "runMode3", 7, "beta", 0x4307},
            {0, "runMode2", 3, "alpha", 0x4203},
            {1, "runMode2", 7, "beta", 0x4207},
            {1, "runMode1", 7, "beta", 0x4107},
        };
        for (const Choice &c : choices) {
            const QByteArray tag = QByteArray(c.name) + " " + c.modeBox;
            scene.click(scene.item(c.modeBox));
            QVERIFY2(scene.item(c.modeBox)->property("isSelect").toBool(), tag.constData());
            scene.device.kb.clearLog();
            scene.chooseFromFileList("macroList", c.row);
            QVERIFY(scene.settle());
            QCOMPARE(a->property("keyCode").toInt(), c.code);
            const QList<VirtualR7::LogEntry> log = scene.device.kb.log();
            QVERIFY2(requests(log) == QList<int>{0x10}, tag.constData());
            QCOMPARE(quint8(log.first().bytes.at(3)), quint8(c.slot));
            uchar block[macrocodec::blockSize];
            QVERIFY(macrocodec::toUploadBlock(
                scene.view->macroIncode(scene.view->loadMacroIni(QString::fromLatin1(c.name))), block));
            QCOMPARE(scene.device.firmware().macros.mid(c.slot * 128, 128),
                     QByteArray(reinterpret_cast<const char *>(block), macrocodec::blockSize));

            scene.device.kb.clearLog();
            scene.click(scene.item("applyButton"));
            QVERIFY(scene.settle());
            QCOMPARE(requests(scene.device.kb.log()), (QList<int>{0x10, 0x0C, 0x0D}));
            QCOMPARE(codeAt(scene.device.firmware().keyMatrix, aMatrix), c.code);
            QCOMPARE(scene.storedPair(1, aMatrix), (QList<int>{c.code & 0xFF, c.code >> 8}));
        }
    }

    void macroKeyShowsTheLastMatchingRow()
    {
        // A third macro with beta's slot, and key A running slot 7.
        int aMatrix = -1;
        KeyScene scene([&aMatrix](Scratch &s) {
            QVERIFY(s.write(QStringLiteral("macro/gamma.bin"), QByteArray(kMacroAlpha).replace("index=3", "index=7")));
            aMatrix = setKeyA(s, QStringLiteral("setting/p1.bin"), "7, 66");
            QVERIFY(aMatrix >= 0);
        });
        QVERIFY(scene.ok);
        QVERIFY(scene.openKeyPage());
        QQuickItem *a = scene.key(QStringLiteral("A"));
        QCOMPARE(a->property("keyCode").toInt(), 0x4207);
        scene.click(a);
        QCOMPARE(scene.item("categoryList")->property("defaultIndex").toInt(), 2);
        QVariant row;
        QMetaObject::invokeMethod(scene.item("macroList"), "getCurIndex", Q_RETURN_ARG(QVariant, row));
        QCOMPARE(row.toInt(), 2);
        // The run-mode boxes keep their choice.
        QVERIFY(scene.item("runMode1")->property("isSelect").toBool());

        // MACRO shown, no row chosen: Apply sends only the key matrix.
        QQuickItem *b = scene.key(QStringLiteral("B"));
        scene.click(b);
        scene.chooseFromDropdown("categoryList", 2);
        QCOMPARE(scene.item("macroList")->property("visible").toBool(), true);
        QMetaObject::invokeMethod(scene.item("macroList"), "getCurIndex", Q_RETURN_ARG(QVariant, row));
        QCOMPARE(row.toInt(), -1);
        scene.device.kb.clearLog();
        scene.click(scene.item("applyButton"));
        QVERIFY(scene.settle());
        QCOMPARE(requests(scene.device.kb.log()), (QList<int>{0x0C, 0x0D}));
        QCOMPARE(codeAt(scene.device.firmware().keyMatrix, aMatrix), 0x4207);
        QCOMPARE(codeAt(scene.device.firmware().keyMatrix, b->property("matrix").toInt()),
                 b->property("keyCode_Default").toInt());

        // A macro whose file went away after the list was filled: nothing
        // changes and nothing is uploaded.
        QQuickItem *macros = scene.item("macroList");
        scene.click(macros);
        QVERIFY(QTest::qWaitFor([&] { return macros->property("isSelect").toBool(); }, 5000));
        QVERIFY(QFile::remove(scene.scratch.path(QStringLiteral("macro/beta.bin"))));
        scene.device.kb.clearLog();
        QQuickItem *lv = findItem(macros, QStringLiteral("innerList"))->property("lvItems").value<QQuickItem *>();
        scene.click(rowOf(lv, 1));
        QVERIFY(scene.settle());
        QCOMPARE(b->property("keyCode").toInt(), b->property("keyCode_Default").toInt());
        QVERIFY(scene.device.kb.log().isEmpty());
    }

    void dragsThatChangeNothing()
    {
        // Key C's default code is a media code (bits 8 to 15 set).
        KeyScene scene([](Scratch &s) {
            QByteArray def = s.read(QStringLiteral("setting/HWDef.bin"));
            const int at = def.indexOf(", C, ");
            const int end = def.indexOf('\n', at);
            const int comma = def.lastIndexOf(", ", end);
            def.replace(comma + 2, end - comma - 2, QByteArray::number(0x30E2));
            QVERIFY(s.write(QStringLiteral("setting/HWDef.bin"), def));
        });
        QVERIFY(scene.ok);
        QVERIFY(scene.openKeyPage());
        QQuickItem *a = scene.key(QStringLiteral("A"));
        QQuickItem *c = scene.key(QStringLiteral("C"));
        QQuickItem *d = scene.key(QStringLiteral("D"));
        QVERIFY(a && c && d);
        QCOMPARE(c->property("keyCode_Default").toInt(), 0x30E2);
        scene.click(a);
        const int before = a->property("keyCode").toInt();
        QQuickItem *box = scene.item("keyboardBox");

        scene.drag(KeyScene::centre(c), KeyScene::centre(box));
        QCOMPARE(a->property("keyCode").toInt(), before);
        // Dropped beside the box.
        scene.drag(KeyScene::centre(d), KeyScene::centre(box) + QPoint(0, int(box->height())));
        QCOMPARE(a->property("keyCode").toInt(), before);
        // Released outside the pressed key: it is not selected.
        QCOMPARE(scene.model->property("curKeyMatrix").toInt(), a->property("matrix").toInt());

        // A press over the box whose grab is taken away (by another window,
        // say) is no drop: the key only goes back.
        QQuickItem *dArea = nullptr;
        for (QQuickItem *child : d->childItems())
            if (child->inherits("QQuickMouseArea"))
                dArea = child;
        QVERIFY(dArea);
        scene.hover(KeyScene::centre(d));
        scene.send(QEvent::MouseButtonPress, KeyScene::centre(d), Qt::LeftButton, Qt::LeftButton);
        for (int i = 1; i <= 8; ++i)
            scene.send(QEvent::MouseMove, KeyScene::centre(d) + (KeyScene::centre(box) - KeyScene::centre(d)) * i / 8,
                       Qt::NoButton, Qt::LeftButton);
        QVERIFY(box->property("isIn").toBool());
        QVERIFY(findItem(d, QStringLiteral("dragCopy"))->isVisible());
        dArea->ungrabMouse();
        QCOMPARE(a->property("keyCode").toInt(), before);
        QVERIFY(!findItem(d, QStringLiteral("dragCopy"))->isVisible());
        QVERIFY(!box->property("isIn").toBool());
        QCOMPARE(scene.model->z(), 0.0);
        scene.send(QEvent::MouseButtonRelease, KeyScene::centre(box), Qt::LeftButton, Qt::NoButton);
        QCOMPARE(a->property("keyCode").toInt(), before);

        // Position 89 takes neither hover nor clicks.
        QQuickItem *locked = scene.keyAt(89);
        QVERIFY(locked);
        QVERIFY(!locked->isEnabled());
        scene.hover(KeyScene::centre(locked));
        QVERIFY(!findItem(locked, QStringLiteral("selectFrame"))->isVisible());
        scene.click(locked);
        QCOMPARE(scene.model->property("curKeyMatrix").toInt(), a->property("matrix").toInt());
        // A key that can be hovered shows its frame.
        scene.hover(KeyScene::centre(d));
        QVERIFY(findItem(d, QStringLiteral("selectFrame"))->isVisible());

        // Without gaming mode the menus take no clicks, but a drop still
        // assigns.
        scene.click(scene.item("gamingMode"));
        QVERIFY(scene.settle());
        QVERIFY(!scene.item("keyDefineMenuItem")->isEnabled());
        QCOMPARE(scene.device.firmware().options[0], quint8(0));
        scene.click(box);
        QCOMPARE(a->property("keyCode").toInt(), before);
        scene.drag(KeyScene::centre(d), KeyScene::centre(box));
        QCOMPARE(a->property("keyCode").toInt(), d->property("keyCode_Default").toInt());
        // The box (gaming mode on again) clears the key.
        scene.click(scene.item("gamingMode"));
        QVERIFY(scene.settle());
        scene.click(box);
        QCOMPARE(a->property("keyCode").toInt(), 0);
    }

    void bottomBarSavesAllPositionsAndResetSendsNothing()
    {
        // A placeholder position with a code of its own in the profile.
        KeyScene scene([](Scratch &s) {
            QByteArray p1 = s.read(QStringLiteral("setting/p1.bin"));
            p1.replace("\n111=0, 0\n", "\n111=44, 0\n");
            QVERIFY(s.write(QStringLiteral("setting/p1.bin"), p1));
        });
        QVERIFY(scene.ok);
        QVERIFY(!scene.keyAt(111));
        QVERIFY(scene.openKeyPage());
        QQuickItem *a = scene.key(QStringLiteral("A"));
        scene.click(a);
        scene.click(scene.item("keyboardBox"));
        QCOMPARE(a->property("keyCode").toInt(), 0);

        scene.device.kb.clearLog();
        scene.click(scene.sceneItem("totalApply"));
        QVERIFY(scene.settle());
        // The other pages apply too (the backlight's 08H): the key matrix's two.
        QList<int> sent = requests(scene.device.kb.log());
        sent.removeIf([](int code) { return code != 0x0C && code != 0x0D; });
        QCOMPARE(sent, (QList<int>{0x0C, 0x0D}));
        const QByteArray saved = scene.device.firmware().keyMatrix;
        QCOMPARE(codeAt(saved, 111), 44);
        QCOMPARE(codeAt(saved, a->property("matrix").toInt()), 0);
        for (int i = 0; i < 128; ++i) {
            const QList<int> pair = scene.storedPair(1, i);
            QCOMPARE(codeAt(saved, i), pair.value(0) | (pair.value(1) << 8));
        }

        // ALL RESET: every position back to its default, nothing sent.
        scene.device.kb.clearLog();
        scene.click(scene.sceneItem("totalReset"));
        QVERIFY(scene.settle());
        QVERIFY(scene.device.kb.log().isEmpty());
        QCOMPARE(a->property("keyCode").toInt(), a->property("keyCode_Default").toInt());
        QCOMPARE(scene.item("keyboardBox")->property("keycodeUSB").toInt(), a->property("keyCode_Default").toInt());
        // The position without a key too: ALL SAVE then sends it 0.
        scene.click(scene.sceneItem("totalApply"));
        QVERIFY(scene.settle());
        QCOMPARE(codeAt(scene.device.firmware().keyMatrix, 111), 0);
        QCOMPARE(scene.storedPair(1, 111), (QList<int>{0, 0}));
        QCOMPARE(codeAt(scene.device.firmware().keyMatrix, a->property("matrix").toInt()),
                 a->property("keyCode_Default").toInt());
        scene.device.kb.clearLog();
        // The single reset button of the page: the selected key only.
        scene.click(scene.item("keyboardBox"));
        QCOMPARE(a->property("keyCode").toInt(), 0);
        scene.click(scene.item("resetButton"));
        QCOMPARE(a->property("keyCode").toInt(), a->property("keyCode_Default").toInt());
        QVERIFY(scene.device.kb.log().isEmpty());
    }

    void profileSwitchReloadsFromTheKeyboardAndFile()
    {
        // Profile 2 gives key A the code of B.
        int aMatrix = -1;
        KeyScene scene([&aMatrix](Scratch &s) {
            aMatrix = setKeyA(s, QStringLiteral("setting/p2.bin"), "5, 0");
            QVERIFY(aMatrix >= 0);
        });
        QVERIFY(scene.ok);
        QVERIFY(scene.openKeyPage());
        QQuickItem *a = scene.key(QStringLiteral("A"));
        QCOMPARE(a->property("matrix").toInt(), aMatrix);
        QCOMPARE(a->property("keyCode").toInt(), 4);

        // The current profile: nothing at all.
        scene.device.kb.clearLog();
        scene.click(scene.sceneItem("pfRow0"));
        QVERIFY(scene.settle());
        QVERIFY(scene.device.kb.log().isEmpty());

        // Another one: 21H, the key page (82H), the lighting state (88H,
        // B0H), in that order.
        scene.view->recording = true;
        scene.click(scene.sceneItem("pfRow1"));
        QVERIFY(scene.settle());
        QCOMPARE(requests(scene.device.kb.log()).mid(0, 4), (QList<int>{0x21, 0x82, 0x88, 0xB0}));
        // The pages load in their order: the key page from the new profile,
        // then, once the keyboard's lighting is in the profile, the colour
        // page (palette, pictures, effect) and the backlighting page (its
        // colour, its effect).
        const QStringList switchCalls{"ui_21H_SetCurrentProfile(1)", "getKeydefine x128", "ui_82H_GetKeyboardMode",
                                      "syncLed", "ui_B0H_GetColor", "ui_92H_GetUserPicture x5",
                                      "ui_88H_GetLEDType", "ui_B0H_GetColor", "ui_88H_GetLEDType"};
        QCOMPARE(scene.view->calls, switchCalls);
        QCOMPARE(scene.device.firmware().profile, quint8(1));
        QCOMPARE(a->property("keyCode").toInt(), 5);
        // Gaming mode as the keyboard has it.
        QVERIFY(scene.page->property("isGameMode").toBool());

        // RESET of the current profile runs the whole switch again.
        QQuickItem *row1 = scene.sceneItem("pfRow1");
        scene.click(row1, Qt::RightButton);
        QQuickItem *menu = scene.sceneItem("contextMenu");
        QVERIFY(menu->isVisible());
        scene.device.kb.clearLog();
        scene.view->calls.clear();
        scene.click(scene.sceneItem("contextEntry2"));
        QVERIFY(scene.settle());
        QCOMPARE(scene.view->calls, switchCalls);
        const QList<int> sent = requests(scene.device.kb.log());
        QCOMPARE(sent.mid(0, 4), (QList<int>{0x21, 0x82, 0x88, 0xB0}));
        QCOMPARE(quint8(scene.device.kb.log().first().bytes.at(2)), quint8(1));
        // The default profile gives A its own code again.
        QCOMPARE(a->property("keyCode").toInt(), 4);
        QTRY_VERIFY(!menu->isVisible());
    }
};

QTEST_MAIN(TestSceneKeydefine)

#include "tst_scene_keydefine.moc"
