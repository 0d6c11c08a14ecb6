// The program on a native Wayland desktop (headless sway): it starts as a
// Wayland client, and a drag on a free spot of its scene moves its window by
// the drag's distance, which only the compositor can do there.

#include "SwayFixture.h"

#include <QCoreApplication>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

namespace {
const QString kAppId = QStringLiteral("io.github.r7config");
constexpr int kTimeout = 20000;
} // namespace

class TstWaylandSession : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void startsAsAWaylandClient();
    void dragMovesTheWindow();

private:
    std::unique_ptr<swaytest::Sway> sway;
    QTemporaryDir home;
    QProcess app;
};

void TstWaylandSession::initTestCase()
{
    sway = std::make_unique<swaytest::Sway>();
    QVERIFY2(sway->ok(), qPrintable(sway->failure));
    QVERIFY(home.isValid());
    const QString bin = QCoreApplication::applicationDirPath();
    QVERIFY2(sway->startPointer(bin + QStringLiteral("/r7vpointer")), "no virtual pointer");

    QProcessEnvironment env = sway->clientEnvironment();
    env.insert(QStringLiteral("HOME"), home.path());
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), home.filePath(QStringLiteral("config")));
    env.insert(QStringLiteral("XDG_DATA_HOME"), home.filePath(QStringLiteral("data")));
    app.setProcessEnvironment(env);
    app.setProcessChannelMode(QProcess::MergedChannels);
    app.start(bin + QStringLiteral("/r7config-demo"), {});
    QVERIFY(app.waitForStarted(kTimeout));
}

void TstWaylandSession::cleanupTestCase()
{
    if (app.state() != QProcess::NotRunning) {
        app.terminate();
        if (!app.waitForFinished(5000))
            app.kill();
    }
    app.waitForFinished(5000);
    const QByteArray output = app.readAll();
    if (!output.isEmpty())
        qInfo().noquote() << "r7config-demo said:\n" + QString::fromLocal8Bit(output);
}

void TstWaylandSession::startsAsAWaylandClient()
{
    QTRY_VERIFY_WITH_TIMEOUT(sway->window(kAppId).has_value(), kTimeout);
    const QJsonObject window = *sway->window(kAppId);
    // A native client, not one of Xwayland's.
    QCOMPARE(window.value(QStringLiteral("shell")).toString(), QStringLiteral("xdg_shell"));
    QCOMPARE(window.value(QStringLiteral("type")).toString(), QStringLiteral("floating_con"));
    const QRect rect = *sway->rectOf(kAppId);
    QVERIFY2(rect.width() >= 800 && rect.height() >= 480, qPrintable(QStringLiteral("%1x%2").arg(rect.width()).arg(rect.height())));
}

void TstWaylandSession::dragMovesTheWindow()
{
    QTRY_VERIFY_WITH_TIMEOUT(sway->rectOf(kAppId).has_value(), kTimeout);
    QTest::qWait(500); // the scene's first frames
    // Somewhere the window cannot be moved out of the screen by the drag.
    QVERIFY(sway->command(QStringLiteral("[app_id=\"%1\"] move position 300 200").arg(kAppId)));
    QTRY_COMPARE_WITH_TIMEOUT(sway->rectOf(kAppId)->topLeft(), QPoint(300, 200), kTimeout);
    const QRect start = *sway->rectOf(kAppId);

    const QPoint from = start.topLeft() + QPoint(600, 300); // a free spot of the page area
    const QPoint by(-70, 45);
    QVERIFY(sway->cursorSet(from.x(), from.y()));
    QTest::qWait(200);
    QVERIFY(sway->press());
    QTest::qWait(300); // the press reaches the scene, which asks sway to move the window
    for (int step = 0; step < 5; ++step) {
        QVERIFY(sway->cursorMove(by.x() / 5, by.y() / 5));
        QTest::qWait(60);
    }
    QVERIFY(sway->release());
    QTRY_COMPARE_WITH_TIMEOUT(sway->rectOf(kAppId)->topLeft(), start.topLeft() + by, kTimeout);
    QCOMPARE(sway->rectOf(kAppId)->size(), start.size());
}

QTEST_GUILESS_MAIN(TstWaylandSession)
#include "tst_wayland_session.moc"
