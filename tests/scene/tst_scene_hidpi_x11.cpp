// The whole program's window on an X server of its own whose screen Qt
// scales (ctest runs this at QT_SCALE_FACTOR 2 on a 1920 x 1080 screen, 1.5
// on 1280 x 720, and 1 on 1280 x 1024): the skin pictures read are the @2x
// ones exactly when the screen is scaled above 1, a screen with less room
// than the scene shows the whole scene scaled down with its aspect kept, and
// clicks and drags injected through the X server still land where the user
// points. The files the scene opens are watched with inotify.
#include "SceneFixture.h"

#include "app/Ui_Controler.h"
#include "app/Widget.h"

#include <QGuiApplication>
#include <QHash>
#include <QScreen>
#include <QStyleHints>
#include <QWindow>

#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>

#include <sys/inotify.h>
#include <unistd.h>

#include <memory>

using namespace scenetest;

namespace {

const int kTimeout = 20000; // generous: the machine may be busy

// Names of the files opened below a folder tree while it lives.
class OpenedFiles
{
public:
    explicit OpenedFiles(const QString &root)
    {
        fd = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
        QDirIterator it(QFileInfo(root).canonicalFilePath(), QDir::Dirs | QDir::NoDotAndDotDot,
                        QDirIterator::Subdirectories);
        watch(QFileInfo(root).canonicalFilePath());
        while (it.hasNext())
            watch(it.next());
    }
    ~OpenedFiles()
    {
        if (fd >= 0)
            ::close(fd);
    }
    bool ok() const { return fd >= 0 && !dirs.isEmpty(); }
    // Every file opened so far, as <folder>/<name>.
    QStringList take()
    {
        alignas(inotify_event) char buffer[64 * 1024];
        for (;;) {
            const ssize_t n = ::read(fd, buffer, sizeof buffer);
            if (n <= 0)
                break;
            for (ssize_t at = 0; at < n;) {
                const auto *event = reinterpret_cast<const inotify_event *>(buffer + at);
                if ((event->mask & IN_OPEN) && event->len > 0)
                    files.append(dirs.value(event->wd) + QLatin1Char('/') + QString::fromLocal8Bit(event->name));
                at += ssize_t(sizeof(inotify_event) + event->len);
            }
        }
        return files;
    }

private:
    void watch(const QString &dir)
    {
        const int wd = inotify_add_watch(fd, QFile::encodeName(dir).constData(), IN_OPEN | IN_ONLYDIR);
        if (wd >= 0)
            dirs.insert(wd, dir);
    }
    int fd = -1;
    QHash<int, QString> dirs;
    QStringList files;
};

// Every picture item of the scene that shows a skin picture.
QList<QQuickItem *> skinImages(QQuickItem *item)
{
    QList<QQuickItem *> found;
    if (item->inherits("QQuickImage") && item->property("source").toString().startsWith(QLatin1String("file:modules/img/")))
        found.append(item);
    for (QQuickItem *child : item->childItems())
        found += skinImages(child);
    return found;
}

} // namespace

class TstSceneHidpiX11 : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void cleanup();
    void picturesMatchTheScreensScale();
    void wholeSceneOnTheScreenAndClicksLandOnTheirKeys();
    void dragMovesTheWindowByThePointersDistance();

private:
    // The native (device-pixel) X position of a point of the scene.
    QPoint native(QQuickItem *item, const QPointF &local) const
    {
        const QPoint global = view()->mapToGlobal(item->mapToScene(local)).toPoint();
        return QPoint(qRound(global.x() * dpr), qRound(global.y() * dpr));
    }
    void moveTo(const QPoint &at)
    {
        XTestFakeMotionEvent(injector, -1, at.x(), at.y(), CurrentTime);
        XSync(injector, False);
        QTest::qWait(100);
    }
    void button(bool down)
    {
        XTestFakeButtonEvent(injector, 1, down, CurrentTime);
        XSync(injector, False);
        QTest::qWait(100);
    }
    void xclick(QQuickItem *item)
    {
        moveTo(native(item, QPointF(item->width() / 2, item->height() / 2)));
        button(true);
        button(false);
        // Two clicks on one spot would make a double click.
        QTest::qWait(QGuiApplication::styleHints()->mouseDoubleClickInterval() + 50);
    }
    myQQuickView *view() const { return widget->controller->view; }
    QQuickItem *root() const { return view()->rootObject(); }

    Display *injector = nullptr;
    qreal dpr = 1;
    std::unique_ptr<viewtest::Scratch> scratch;
    std::unique_ptr<OpenedFiles> opened;
    std::unique_ptr<VirtualR7> kb;
    std::unique_ptr<Widget> widget;
};

void TstSceneHidpiX11::initTestCase()
{
    if (qEnvironmentVariableIsEmpty("DISPLAY"))
        QSKIP("No X display: run through ctest, which starts one with xvfb-run");
    qInstallMessageHandler(collectSceneWarnings);
    injector = XOpenDisplay(nullptr);
    QVERIFY2(injector, "cannot open the X display");
    int event = 0, error = 0, major = 0, minor = 0;
    QVERIFY2(XTestQueryExtension(injector, &event, &error, &major, &minor), "the X server has no XTest");
    dpr = QGuiApplication::primaryScreen()->devicePixelRatio();
    qInfo("screen: %dx%d logical pixels at %.2f device pixels each",
          QGuiApplication::primaryScreen()->availableGeometry().width(),
          QGuiApplication::primaryScreen()->availableGeometry().height(), dpr);
}

void TstSceneHidpiX11::cleanupTestCase()
{
    if (injector)
        XCloseDisplay(injector);
}

// The program's window as main() makes it, on a virtual keyboard, in a
// scratch data folder with both shipped skins; opened and settled.
void TstSceneHidpiX11::init()
{
    sceneWarnings().clear();
    scratch = std::make_unique<viewtest::Scratch>();
    QVERIFY(scratch->ok);
    QVERIFY(scratch->linkShippedPictures());
    {
        // Animations off: every animation runs at its shortest.
        QSettings config(scratch->path(QStringLiteral("setting/apConfig.bin")), QSettings::IniFormat);
        config.setValue(QStringLiteral("common/3"), 1);
    }
    opened = std::make_unique<OpenedFiles>(scratch->path(QStringLiteral("img")));
    QVERIFY(opened->ok());
    kb = std::make_unique<VirtualR7>();
    kb->plug();
    setHidBackend(kb.get());
    widget = std::make_unique<Widget>();
    widget->checkDevice();
    widget->openWindow();
    QVERIFY(QTest::qWaitForWindowExposed(widget.get()));
    QVERIFY(root());
    QVERIFY(waitForPages(root()));
    QQuickItem *area = findItem(root(), QStringLiteral("fkPage"));
    QQuickItem *pf = findItem(root(), QStringLiteral("pfItem"));
    QVERIFY(QTest::qWaitFor([&] {
        return area->isVisible() && area->property("contentX").toReal() == 0 && pf->x() == 1000 - pf->width() - 8
               && view()->isEnabled();
    }, kTimeout));
    widget->hid.waitForExchange();
}

void TstSceneHidpiX11::cleanup()
{
    if (widget) {
        widget->hid.stopWatch();
        widget->hid.waitForExchange();
    }
    widget.reset();
    setHidBackend(nullptr);
    kb.reset();
    opened.reset();
    scratch.reset();
    QCOMPARE(sceneWarnings(), QStringList());
}

// On a screen scaled above 1 every skin picture comes from its @2x file
// (twice the pixels in the same place), and no 1x file is read; at 1 no @2x
// file is even opened.
void TstSceneHidpiX11::picturesMatchTheScreensScale()
{
    const bool scaled = dpr > 1.0;
    const QList<QQuickItem *> images = skinImages(root());
    QVERIFY2(images.size() > 50, qPrintable(QString::number(images.size())));
    int ready = 0;
    for (QQuickItem *image : images) {
        if (image->property("status").toInt() != 1) // Image.Ready; a hidden one may not be loaded
            continue;
        ++ready;
        const QSize source = image->property("sourceSize").toSize();
        const QSizeF natural(image->implicitWidth(), image->implicitHeight());
        QVERIFY2(QSizeF(source) == natural * (scaled ? 2 : 1),
                 qPrintable(QStringLiteral("%1: %2x%3 pixels for %4x%5")
                                .arg(image->property("source").toString())
                                .arg(source.width()).arg(source.height())
                                .arg(natural.width()).arg(natural.height())));
    }
    QVERIFY2(ready > 50, qPrintable(QString::number(ready)));

    const QStringList files = opened->take();
    QStringList doubles = files.filter(QStringLiteral("@2x."));
    QStringList singles = files;
    for (const QString &file : std::as_const(doubles))
        singles.removeAll(file);
    singles = singles.filter(QStringLiteral(".png"));
    if (scaled) {
        QVERIFY2(doubles.size() > 50, qPrintable(doubles.join(QLatin1Char(' '))));
        QVERIFY2(singles.isEmpty(), qPrintable(singles.join(QLatin1Char(' '))));
    } else {
        QVERIFY2(singles.size() > 50, qPrintable(singles.join(QLatin1Char(' '))));
        QVERIFY2(doubles.isEmpty(), qPrintable(doubles.join(QLatin1Char(' '))));
    }
}

// The window lies inside the screen's available area with every part of
// the scene (close button, profile list, bottom bar) on the screen, at the
// scene's own aspect, and at full size wherever it fits. Clicks on a key
// near each side of the keyboard picture select that key.
void TstSceneHidpiX11::wholeSceneOnTheScreenAndClicksLandOnTheirKeys()
{
    const QRect room = widget->screen()->availableGeometry();
    const QRect window = widget->frameGeometry();
    QVERIFY2(room.contains(window), qPrintable(QStringLiteral("window %1,%2 %3x%4 on a screen of %5x%6")
                                                   .arg(window.x()).arg(window.y()).arg(window.width())
                                                   .arg(window.height()).arg(room.width()).arg(room.height())));
    if (room.width() >= 1000 && room.height() >= 600)
        QCOMPARE(window.size(), QSize(1000, 600));
    else
        QVERIFY(window.width() == room.width() || window.height() == room.height());
    QVERIFY2(qAbs(window.width() * 600 - window.height() * 1000) <= 1000, "aspect kept (to a pixel)");

    // The scene's corners and the items at its edges are on the screen.
    QQuickItem *scene = root();
    const QRectF shown(view()->mapToGlobal(scene->mapToScene(QPointF(0, 0))),
                       view()->mapToGlobal(scene->mapToScene(QPointF(scene->width(), scene->height()))));
    QVERIFY(QRectF(room).adjusted(-0.5, -0.5, 0.5, 0.5).contains(shown));
    QCOMPARE(shown.size().toSize(), window.size());
    for (const char *name : {"pfItem", "downItem", "upItem", "totalApply"}) {
        QQuickItem *item = findItem(scene, QLatin1String(name));
        QVERIFY2(item && item->isVisible(), name);
        const QRectF rect(view()->mapToGlobal(item->mapToScene(QPointF(0, 0))),
                          view()->mapToGlobal(item->mapToScene(QPointF(item->width(), item->height()))));
        QVERIFY2(QRectF(room).adjusted(-0.5, -0.5, 0.5, 0.5).contains(rect), name);
    }

    // KEY in the function menu opens the key definition page.
    QQuickItem *area = findItem(scene, QStringLiteral("fkPage"));
    QQuickItem *keyRow = findItem(scene, QStringLiteral("fnRow0"));
    QVERIFY(area && keyRow);
    xclick(keyRow);
    QTRY_VERIFY_WITH_TIMEOUT(area->property("curID").toInt() == 0 && area->property("contentX").toReal() == 0,
                             kTimeout);
    QQuickItem *page = findItem(scene, QStringLiteral("pageKeydefine"));
    QQuickItem *model = page ? findItem(page, QStringLiteral("modelR7")) : nullptr;
    QVERIFY(page && model);
    QTRY_VERIFY_WITH_TIMEOUT(page->isVisible(), kTimeout);
    QQuickItem *a = nullptr;
    QQuickItem *rightmost = nullptr;
    QQuickItem *lowest = nullptr;
    for (QQuickItem *key : model->childItems()) {
        if (key->property("matrix").toInt() < 0 || key->property("name").toString().isEmpty())
            continue;
        if (key->property("name").toString() == QLatin1String("A"))
            a = key;
        if (!rightmost || key->x() + key->width() > rightmost->x() + rightmost->width())
            rightmost = key;
        if (!lowest || key->y() + key->height() > lowest->y() + lowest->height()
            || (key->y() + key->height() == lowest->y() + lowest->height() && key->x() > lowest->x()))
            lowest = key;
    }
    QVERIFY(a && rightmost && lowest);
    for (QQuickItem *key : {a, rightmost, lowest, a}) {
        xclick(key);
        QTRY_COMPARE_WITH_TIMEOUT(model->property("curKeyMatrix").toInt(), key->property("matrix").toInt(), kTimeout);
        QVERIFY(findItem(key, QStringLiteral("selectFrame"))->isVisible());
    }
}

// A drag on a free spot of the scene (here no window manager takes it) moves
// the window by the pointer's distance on the screen, scaled scene or not.
void TstSceneHidpiX11::dragMovesTheWindowByThePointersDistance()
{
    const QPoint before = widget->pos();
    // Left of the logo, in the top bar's empty stretch.
    const QPoint from = native(root(), QPointF(250, 30));
    moveTo(from);
    button(true);
    // One move: the window must follow at once, not overshoot and come back.
    const QPoint distance(50, 20);
    moveTo(from + distance * dpr);
    button(false);
    QTRY_VERIFY_WITH_TIMEOUT(widget->pos() != before, kTimeout);
    QTest::qWait(200);
    const QPoint moved = widget->pos() - before;
    QVERIFY2(qAbs(moved.x() - distance.x()) <= 1 && qAbs(moved.y() - distance.y()) <= 1,
             qPrintable(QStringLiteral("moved by %1,%2 for a pointer moved by %3,%4 (scene scale %5)")
                            .arg(moved.x()).arg(moved.y()).arg(distance.x()).arg(distance.y())
                            .arg(view()->sceneScale())));
}

QTEST_MAIN(TstSceneHidpiX11)

#include "tst_scene_hidpi_x11.moc"
