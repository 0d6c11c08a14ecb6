// Recording a macro on a native Wayland desktop (headless sway) where the
// desktop's keys cannot be watched: /dev/input may not be read and no X
// server runs. The keys typed into the program's own window (by wtype,
// through the compositor's virtual keyboard) are recorded on the macro page
// and fill the key box, and the page and the console say that only this
// window's keys are recorded, and how to widen that.
#include "SwayFixture.h"
#include "../scene/SceneFixture.h"

#include "app/OwnWindowKeys.h"
#include "hooks/EvdevInputSource.h"
#include "hooks/Hook_Manager.h"
#include "hooks/X11InputSource.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QTemporaryDir>

using namespace scenetest;

namespace {

const int kTimeout = 20000; // generous: the machine may be busy
const QString down = QStringLiteral("    [Down]");
const QString up = QStringLiteral("      [Up]");

swaytest::Sway *sway = nullptr;

// Everything said on the console, for the lines about the capture.
QStringList &console()
{
    static QStringList lines;
    return lines;
}
void collect(QtMsgType type, const QMessageLogContext &context, const QString &text)
{
    console().append(text);
    collectSceneWarnings(type, context, text);
}

// What main() registers: captured keys go to the view, which queues them to
// the scene.
int keysSeen = 0;
void toView(quint8 usage, bool isDown, void *context)
{
    ++keysSeen;
    static_cast<myQQuickView *>(context)->forwardKeyboard(isDown, usage);
}

// Types `text` with wtype into the window that has the keyboard.
bool wtype(const QString &text)
{
    QProcess p;
    p.setProcessEnvironment(sway->clientEnvironment());
    p.setProcessChannelMode(QProcess::ForwardedChannels);
    p.start(QStringLiteral("wtype"), {text});
    return p.waitForFinished(kTimeout) && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
}

} // namespace

class TstWaylandMacro : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void keysTypedInTheWindowAreRecorded();
};

void TstWaylandMacro::initTestCase()
{
    QCOMPARE(QGuiApplication::platformName(), QStringLiteral("wayland"));
    qInstallMessageHandler(collect);
}

void TstWaylandMacro::keysTypedInTheWindowAreRecorded()
{
    Workspace ws;
    QVERIFY(ws.ok);
    Scene scene;
    QVERIFY(scene.root);
    // The session's capture as the program makes it, with no readable
    // nodes and no X server: nothing of the desktop can be watched.
    QTemporaryDir noNodes;
    const QString nodes = noNodes.path();
    Hook_Manager hooks([nodes] {
        return firstThatStarts({
            [nodes] { return std::unique_ptr<InputSource>(std::make_unique<EvdevInputSource>(nodes)); },
            [] { return std::unique_ptr<InputSource>(X11InputSource::open()); },
        });
    });
    // As main() wires them.
    OwnWindowKeys ownKeys(&hooks);
    OwnWindowKeys::showScopeIn(&hooks, &scene.view);
    console().clear();
    QVERIFY(!hooks.setup(true));
    hooks.setKeyboardCallback(toView, &scene.view);
    QVERIFY(console().contains(QStringLiteral(
        "Input capture: records keys typed in this window only; to record the keys of every application, add "
        "the user to the 'input' group (sudo usermod -aG input $USER) and log in again")));

    QVERIFY(scene.openPage(1));
    QQuickItem *page = scene.item("pageMacro");
    QVERIFY(page && page->isVisible());
    // The page says so below its lists.
    QCOMPARE(scene.view.captureScope(), QStringLiteral("window"));
    QQuickItem *notice = scene.item(page, "captureNotice");
    QVERIFY(notice && notice->isVisible());
    QCOMPARE(scene.item(page, "captureScopeText")->property("text").toString(),
             QStringLiteral("Records keys typed in this window only."));
    QVERIFY(scene.item(page, "captureWidenText")->property("text").toString().contains(
        QLatin1String("sudo usermod -aG input $USER")));

    // Record into the first file: keys typed into the window.
    const QString name = QStringLiteral("Macro. 001");
    QQuickItem *files = scene.item(scene.item(page, "macroFileList"), "listView");
    QVERIFY(files);
    QQuickItem *firstRow = nullptr;
    QTRY_VERIFY([&] {
        const QQuickItem *content = files->property("contentItem").value<QQuickItem *>();
        for (QQuickItem *child : content->childItems()) {
            QQmlContext *context = qmlContext(child);
            if (context && child->isVisible() && child->objectName().isEmpty()
                && context->contextProperty("index").toInt() == 0)
                firstRow = child;
        }
        return firstRow != nullptr;
    }());
    scene.click(firstRow, QPointF(30, firstRow->height() / 2));
    QTRY_COMPARE(scene.call(page, "getCurrentMacroName").toString(), name);
    // The headless seat has no keyboard of its own, and one that comes with
    // each wtype and goes with it reaches the window late or not at all:
    // a virtual keyboard that stays (wtype asleep) gives the seat one, and
    // the window the keyboard focus.
    QProcess keyboard;
    keyboard.setProcessEnvironment(sway->clientEnvironment());
    keyboard.start(QStringLiteral("wtype"), {QStringLiteral("-s"), QStringLiteral("600000"), QStringLiteral("x")});
    QVERIFY(keyboard.waitForStarted(kTimeout));
    const auto stopKeyboard = qScopeGuard([&] {
        keyboard.kill();
        keyboard.waitForFinished(5000);
    });
    QTRY_VERIFY_WITH_TIMEOUT(QGuiApplication::focusWindow() != nullptr, kTimeout);
    // The keyboard focus follows a moment later: X, typed until it comes
    // (the key box waits for nothing and no recording runs yet).
    QElapsedTimer waited;
    waited.start();
    while (keysSeen == 0 && waited.elapsed() < kTimeout) {
        QVERIFY(wtype(QStringLiteral("x")));
        QTest::qWait(200);
    }
    QVERIFY2(keysSeen > 0, "no key typed into the window was reported");
    QTRY_VERIFY(!hooks.isKeyDown(0x1B));
    QQuickItem *record = scene.item(page, "recordButton");
    QTRY_VERIFY(record->isEnabled());
    scene.clickCentre(record);
    QTRY_VERIFY(page->property("isRecordStart").toBool());
    QVERIFY(wtype(QStringLiteral("ab")));
    const QStringList recorded{"A" + down, "A" + up, "B" + down, "B" + up};
    QTRY_COMPARE_WITH_TIMEOUT(scene.call(page, "getAllMacroActions").toStringList(), recorded, kTimeout);
    scene.clickCentre(scene.item(page, "stopButton"));
    QTRY_VERIFY(!page->property("isRecordStart").toBool());
    QCOMPARE(scene.view.loadMacroIni(name), recorded);

    // The key box takes the next key typed into the window.
    QQuickItem *keyBox = scene.item(page, "keyboardAction");
    scene.clickCentre(keyBox);
    QTRY_VERIFY(keyBox->property("isSelect").toBool());
    QVERIFY(wtype(QStringLiteral("c")));
    QTRY_COMPARE_WITH_TIMEOUT(keyBox->property("tmpKeycodeUSB").toInt(), 0x06, kTimeout);
    QCOMPARE(sceneWarnings(), QStringList());
}

int main(int argc, char **argv)
{
    // sway first: the application object connects to it.
    swaytest::Sway session;
    if (!session.ok()) {
        fprintf(stderr, "%s\n", qPrintable(session.failure));
        return 1;
    }
    session.enterAsClient();
    sway = &session;
    QApplication app(argc, argv);
    TstWaylandMacro test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_wayland_macro.moc"
