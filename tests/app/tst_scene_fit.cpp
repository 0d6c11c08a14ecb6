// The scale the scene is shown at on a screen: full size wherever it fits,
// else the largest that fits both ways (aspect kept), never enlarged, and
// full size while the screen's room is unknown.
#include "app/SceneFit.h"

#include <QtTest>

class TestSceneFit : public QObject
{
    Q_OBJECT
private slots:
    void scale_data()
    {
        QTest::addColumn<double>("width");
        QTest::addColumn<double>("height");
        QTest::addColumn<double>("expected");
        // The scene is 1000 x 600; the room is a screen's available area in
        // logical pixels.
        QTest::newRow("1920x1080 at 1") << 1920.0 << 1080.0 << 1.0;
        QTest::newRow("exactly the scene") << 1000.0 << 600.0 << 1.0;
        QTest::newRow("1920x1080 at 2") << 960.0 << 540.0 << 0.9;
        QTest::newRow("1280x720 at 1.5") << 1280.0 / 1.5 << 480.0 << 0.8;
        QTest::newRow("too narrow only") << 800.0 << 1000.0 << 0.8;
        QTest::newRow("too low only") << 1366.0 << 560.0 << 560.0 / 600.0;
        QTest::newRow("one pixel short") << 999.0 << 600.0 << 0.999;
        QTest::newRow("unknown room") << 0.0 << 0.0 << 1.0;
        QTest::newRow("no height") << 1000.0 << 0.0 << 1.0;
        QTest::newRow("negative") << -5.0 << 400.0 << 1.0;
        QTest::newRow("not a number") << qQNaN() << 400.0 << 1.0;
    }
    void scale()
    {
        QFETCH(double, width);
        QFETCH(double, height);
        QFETCH(double, expected);
        const double s = sceneFitScale(1000, 600, width, height);
        QCOMPARE(s, expected);
        // The window made from it, rounded to pixels, never exceeds the room.
        if (width > 0 && height > 0 && s < 1) {
            QVERIFY(qRound(1000 * s) <= std::floor(width + 0.5));
            QVERIFY(qRound(600 * s) <= std::floor(height + 0.5));
        }
    }
    void noSceneSizeGivesFullSize() { QCOMPARE(sceneFitScale(0, 0, 800, 480), 1.0); }
};

QTEST_APPLESS_MAIN(TestSceneFit)

#include "tst_scene_fit.moc"
