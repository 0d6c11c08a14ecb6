// A second start on a native Wayland desktop (headless sway) brings the
// running program's window forward with the second start's activation
// token: the running program hands that token to the compositor
// (xdg_activation_v1.activate), as the compositor lets a window come forward
// only for the start the user just made.

#include "SwayFixture.h"

#include <QCoreApplication>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

namespace {
const QString kAppId = QStringLiteral("io.github.r7config");
constexpr int kTimeout = 20000;
} // namespace

class TstWaylandActivation : public QObject
{
    Q_OBJECT
private slots:
    void secondStartPassesItsToken();
    void cleanupTestCase();

private:
    std::unique_ptr<swaytest::Sway> sway;
    QTemporaryDir home;
    QProcess running;
    QByteArray said;
};

void TstWaylandActivation::secondStartPassesItsToken()
{
    sway = std::make_unique<swaytest::Sway>();
    QVERIFY2(sway->ok(), qPrintable(sway->failure));
    QVERIFY(home.isValid());
    const QString demo = QCoreApplication::applicationDirPath() + QStringLiteral("/r7config-demo");

    QProcessEnvironment env = sway->clientEnvironment();
    env.insert(QStringLiteral("HOME"), home.path());
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), home.filePath(QStringLiteral("config")));
    env.insert(QStringLiteral("XDG_DATA_HOME"), home.filePath(QStringLiteral("data")));
    env.remove(QStringLiteral("XDG_ACTIVATION_TOKEN"));
    QProcessEnvironment traced = env;
    traced.insert(QStringLiteral("WAYLAND_DEBUG"), QStringLiteral("client")); // its requests to the compositor
    running.setProcessEnvironment(traced);
    running.setProcessChannelMode(QProcess::MergedChannels);
    running.start(demo, {});
    QVERIFY(running.waitForStarted(kTimeout));
    QTRY_VERIFY_WITH_TIMEOUT(sway->window(kAppId).has_value(), kTimeout);

    QProcess second;
    env.insert(QStringLiteral("XDG_ACTIVATION_TOKEN"), QStringLiteral("r7-second-start-token"));
    second.setProcessEnvironment(env);
    second.setProcessChannelMode(QProcess::MergedChannels);
    second.start(demo, {});
    QVERIFY(second.waitForFinished(kTimeout));
    QCOMPARE(second.exitCode(), 0); // it handed over and ended

    const QByteArray expected = QByteArrayLiteral(".activate(\"r7-second-start-token\", wl_surface@");
    QTRY_VERIFY_WITH_TIMEOUT((said += running.readAll()).contains(expected), kTimeout);
}

void TstWaylandActivation::cleanupTestCase()
{
    if (running.state() != QProcess::NotRunning) {
        running.terminate();
        if (!running.waitForFinished(5000))
            running.kill();
    }
    running.waitForFinished(5000);
    said += running.readAll();
    if (QTest::currentTestFailed() || !said.contains("activate(")) {
        // What the running program said, without the protocol trace.
        QByteArrayList lines;
        for (const QByteArray &line : said.split('\n')) {
            if (!line.startsWith('[') || line.contains("activation"))
                lines << line;
        }
        qInfo().noquote() << "r7config-demo said:\n" + QString::fromLocal8Bit(lines.join('\n'));
    }
}

QTEST_GUILESS_MAIN(TstWaylandActivation)
#include "tst_wayland_activation.moc"
