// What the program reads at run time is beside the executables: every image
// the scene names, in every skin folder and in both sizes (1x and @2x), a key cap pair for every key type of
// the shipped hardware definition, and every data file the host side names.
// The test command also runs this against the run command's own build.
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QRegularExpression>
#include <QSet>
#include <QSettings>
#include <QtTest>

#include <cmath>

class TestSkins : public QObject
{
    Q_OBJECT
private:
    QStringList skins() const
    {
        return QDir(QStringLiteral("modules/img")).entryList(QStringList{QStringLiteral("skin*")}, QDir::Dirs);
    }

    // Image paths below a skin folder that the scene's QML names literally.
    QStringList namedPaths() const
    {
        QSet<QString> paths;
        const QString qmlRoot = qEnvironmentVariable("R7_SOURCE_DIR") + QStringLiteral("/resources/modules/qml");
        QDirIterator it(qmlRoot, QStringList{QStringLiteral("*.qml")}, QDir::Files, QDirIterator::Subdirectories);
        static const QRegularExpression literal(QStringLiteral("\"((?:frame|common|list_\\w+|model_kb)/[^\"]+\\.png|background\\.png)\""));
        while (it.hasNext()) {
            QFile f(it.next());
            if (!f.open(QIODevice::ReadOnly))
                continue;
            auto matches = literal.globalMatch(QString::fromUtf8(f.readAll()));
            while (matches.hasNext())
                paths.insert(matches.next().captured(1));
        }
        // The function-menu icons are named where the model item sets them.
        for (const char *icon : {"fnKeydefine", "fnMacro", "fnColor"})
            for (int state = 0; state <= 1; ++state)
                paths.insert(QStringLiteral("list_fn/%1_%2.png").arg(QLatin1String(icon)).arg(state));
        QStringList sorted = paths.values();
        sorted.sort();
        return sorted;
    }

    static QString doubleName(const QString &path)
    {
        const int dot = path.lastIndexOf(QLatin1Char('.'));
        return path.left(dot) + QStringLiteral("@2x") + path.mid(dot);
    }

    // Mean absolute difference per channel of two images of one size.
    static double meanDifference(const QImage &a, const QImage &b)
    {
        double sum = 0;
        for (int y = 0; y < a.height(); ++y) {
            const QRgb *pa = reinterpret_cast<const QRgb *>(a.constScanLine(y));
            const QRgb *pb = reinterpret_cast<const QRgb *>(b.constScanLine(y));
            for (int x = 0; x < a.width(); ++x)
                sum += std::abs(qRed(pa[x]) - qRed(pb[x])) + std::abs(qGreen(pa[x]) - qGreen(pb[x]))
                       + std::abs(qBlue(pa[x]) - qBlue(pb[x])) + std::abs(qAlpha(pa[x]) - qAlpha(pb[x]));
        }
        return sum / (4.0 * a.width() * a.height());
    }

    // Squared steps between neighbouring pixels (alpha-weighted grey): large
    // where an edge is one pixel wide, small where it is smeared over two.
    static double sharpness(const QImage &image)
    {
        auto grey = [](QRgb p) { return qGray(p) * qAlpha(p) / 255.0 + qAlpha(p) / 4.0; };
        double sum = 0;
        for (int y = 0; y + 1 < image.height(); ++y) {
            const QRgb *row = reinterpret_cast<const QRgb *>(image.constScanLine(y));
            const QRgb *next = reinterpret_cast<const QRgb *>(image.constScanLine(y + 1));
            for (int x = 0; x + 1 < image.width(); ++x) {
                const double dx = grey(row[x + 1]) - grey(row[x]);
                const double dy = grey(next[x]) - grey(row[x]);
                sum += dx * dx + dy * dy;
            }
        }
        return sum;
    }

private slots:
    void everyDataFileTheProgramNamesIsThere()
    {
        const QString root = qEnvironmentVariable("R7_SOURCE_DIR");
        static const QRegularExpression literal(QStringLiteral("\"\\./(modules/[\\w./ ]+\\.\\w+)\""));
        QSet<QString> files;
        for (const char *dir : {"app", "view"}) {
            QDirIterator it(root + QLatin1Char('/') + QLatin1String(dir), QStringList{QStringLiteral("*.cpp")});
            while (it.hasNext()) {
                QFile f(it.next());
                QVERIFY(f.open(QIODevice::ReadOnly));
                auto matches = literal.globalMatch(QString::fromUtf8(f.readAll()));
                while (matches.hasNext())
                    files.insert(matches.next().captured(1));
            }
        }
        QVERIFY2(files.size() >= 10, qPrintable(QStringList(files.values()).join(QLatin1Char(' '))));
        files.insert(QStringLiteral("modules/setting/p1.bin")); // named as p%1.bin
        for (const QString &file : std::as_const(files))
            QVERIFY2(QFileInfo(file).isFile(), qPrintable(file));
        QVERIFY(QFileInfo(QStringLiteral("modules/macro")).isDir());
        QVERIFY(!QDir(QStringLiteral("modules/i18n")).entryList({QStringLiteral("lang_*.ini")}).isEmpty());
    }

    void twoSkinsAreBuilt() { QCOMPARE(skins(), (QStringList{QStringLiteral("skin1"), QStringLiteral("skin2")})); }

    // Both sizes: the picture the scene names and its @2x twin, which Qt
    // Quick loads in its place on a screen scaled above 1; the twin covers
    // exactly the same area at twice the pixels.
    void everyNamedImageExistsInEverySkinInBothSizes()
    {
        const QStringList paths = namedPaths();
        QVERIFY2(paths.size() > 60, qPrintable(QString::number(paths.size())));
        for (const QString &skin : skins()) {
            for (const QString &path : paths) {
                const QString file = QStringLiteral("modules/img/%1/%2").arg(skin, path);
                const QImage image(file);
                QVERIFY2(!image.isNull(), qPrintable(file));
                const QImage twice(doubleName(file));
                QVERIFY2(!twice.isNull(), qPrintable(doubleName(file)));
                QVERIFY2(twice.size() == image.size() * 2, qPrintable(doubleName(file)));
            }
        }
    }

    // Every @2x file belongs to a picture (no leftover of a renamed one), so
    // the skin folders hold the scene's pictures twice and nothing more.
    void noDoubleWithoutItsPicture()
    {
        for (const QString &skin : skins()) {
            QDirIterator it(QStringLiteral("modules/img/") + skin, {QStringLiteral("*@2x.png")}, QDir::Files,
                            QDirIterator::Subdirectories);
            int doubles = 0;
            while (it.hasNext()) {
                const QString twice = it.next();
                ++doubles;
                QVERIFY2(QFileInfo::exists(QString(twice).replace(QStringLiteral("@2x.png"), QStringLiteral(".png"))),
                         qPrintable(twice));
            }
            QVERIFY(doubles > 60);
        }
    }

    // The @2x pictures are drawn again at twice the resolution, not enlarged
    // from the 1x ones: reduced to 1x they give the 1x picture back, and they
    // hold detail an enlargement cannot have (text, thin strokes and edges
    // stay one device pixel sharp). Measured over all pictures of a skin: an
    // enlargement of the 1x files differs from them by far less.
    void doublesAreDrawnAtTwiceTheResolution()
    {
        for (const QString &skin : skins()) {
            double drawnDetail = 0;
            double enlargedDetail = 0;
            double difference = 0; // summed over the 1x pixels
            double area = 0;
            QDirIterator it(QStringLiteral("modules/img/") + skin, {QStringLiteral("*@2x.png")}, QDir::Files,
                            QDirIterator::Subdirectories);
            while (it.hasNext()) {
                const QString twiceFile = it.next();
                const QImage twice = QImage(twiceFile).convertToFormat(QImage::Format_ARGB32);
                const QImage once = QImage(QString(twiceFile).replace(QStringLiteral("@2x.png"), QStringLiteral(".png")))
                                        .convertToFormat(QImage::Format_ARGB32);
                difference += meanDifference(twice.scaled(once.size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation), once)
                              * once.width() * once.height();
                area += once.width() * once.height();
                drawnDetail += sharpness(twice);
                enlargedDetail += sharpness(once.scaled(twice.size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
            }
            qInfo("%s: reduced to 1x the @2x pictures differ by %.2f per channel; detail of the @2x pictures %.3g, "
                  "of the 1x ones enlarged %.3g", qPrintable(skin), difference / area, drawnDetail, enlargedDetail);
            QVERIFY2(difference / area < 4, qPrintable(skin));
            QVERIFY2(drawnDetail > enlargedDetail * 1.5,
                     qPrintable(QStringLiteral("%1: %2 vs %3").arg(skin).arg(drawnDetail).arg(enlargedDetail)));
        }
    }

    void keyCapsForEveryKeyTypeOfTheHardwareDefinition()
    {
        QSettings hwDef(QStringLiteral("modules/setting/HWDef.bin"), QSettings::IniFormat);
        const int keys = hwDef.value(QStringLiteral("0/total_HW")).toInt();
        QVERIFY(keys > 0);
        QSet<int> types;
        for (int i = 1; i <= keys; ++i)
            types.insert(hwDef.value(QStringLiteral("0/%1").arg(i)).toStringList().value(2).toInt());
        types.remove(0);
        for (const QString &skin : skins()) {
            for (int type : types) {
                for (int state = 0; state <= 1; ++state) {
                    const QString path = QStringLiteral("modules/img/%1/model_kb/k%2-%3.png").arg(skin).arg(type).arg(state);
                    QVERIFY2(!QImage(path).isNull(), qPrintable(path));
                }
            }
        }
    }

    void sizesTheLayoutRelieOn()
    {
        // Drop-downs, sliders and input boxes share the 151 x 23 face; the
        // slider's seven cells are 21 px with a shared border.
        for (const QString &skin : skins()) {
            const QString common = QStringLiteral("modules/img/%1/common/").arg(skin);
            QCOMPARE(QImage(common + QStringLiteral("slider_BASE.png")).size(), QSize(151, 23));
            QCOMPARE(QImage(common + QStringLiteral("slider_FILLER_1.png")).size(), QSize(21, 21));
            QCOMPARE(QImage(common + QStringLiteral("filelist_BASE.png")).size(), QSize(151, 200));
            QCOMPARE(QImage(QStringLiteral("modules/img/%1/list_fn/listFnBtn_0.png").arg(skin)).size(), QSize(150, 37));
            QCOMPARE(QImage(QStringLiteral("modules/img/%1/list_center/globalsettingBackground.png").arg(skin)).size(),
                     QSize(340, 420));
        }
    }
};

QTEST_MAIN(TestSkins)

#include "tst_skins.moc"
