#include "myQQuickView.h"
#include "MonotonicClock.h"

#include "app/data/SettingsFile.h"
#include "view/settings_readers.h"

#include <QMetaObject>
#include <QQmlContext>
#include <QQuickItem>
#include <QSettings>

myQQuickView::myQQuickView(QWidget *parent)
    : QQuickWidget(parent)
{
    // A translucent top-level window shows through the scene's empty areas.
    setClearColor(Qt::transparent);

    maxProfile = settingsreaders::maxProfile(
        QSettings(screenedIniPath(QStringLiteral("./modules/setting/HWDef.bin")), QSettings::IniFormat));

    // The files held open and written back: a broken one is set aside (its
    // bytes kept) and the factory copy takes its place.
    const QString apConfig = QStringLiteral("./modules/setting/apConfig.bin");
    setAsideUnsafeIni(apConfig, QStringLiteral("./modules/setting/apConfigD.bin"));
    apConfigSettings = new QSettings(apConfig, QSettings::IniFormat);

    for (int k = 1; k <= maxProfile; ++k) {
        const QString profile = QStringLiteral("./modules/setting/p%1.bin").arg(k);
        setAsideUnsafeIni(profile, QStringLiteral("./modules/setting/pD.bin"));
        profileSettings.append(new QSettings(profile, QSettings::IniFormat));
    }

    // Every scene loaded takes the scale chosen for the screen.
    connect(this, &QQuickWidget::statusChanged, this, [this](QQuickWidget::Status status) {
        if (status == QQuickWidget::Ready)
            applySceneScale();
    });
}

void myQQuickView::setSceneScale(qreal scale)
{
    if (!(scale > 0) || qFuzzyCompare(scale, m_sceneScale))
        return;
    m_sceneScale = scale;
    applySceneScale();
}

void myQQuickView::applySceneScale()
{
    QQuickItem *root = rootObject();
    if (!root)
        return;
    // The view sizes itself to the root item's unscaled size whenever that
    // changes (the closing animation folds the root's height); a scaled
    // scene's view follows the scaled size instead, after the view's own
    // sizing. At 1 the view's own sizing is left alone.
    disconnect(root, &QQuickItem::widthChanged, this, &myQQuickView::fitToScaledScene);
    disconnect(root, &QQuickItem::heightChanged, this, &myQQuickView::fitToScaledScene);
    if (qFuzzyCompare(m_sceneScale, 1.0) && qFuzzyCompare(root->scale(), 1.0))
        return;
    root->setTransformOrigin(QQuickItem::TopLeft);
    root->setScale(m_sceneScale);
    if (!qFuzzyCompare(m_sceneScale, 1.0)) {
        connect(root, &QQuickItem::widthChanged, this, &myQQuickView::fitToScaledScene);
        connect(root, &QQuickItem::heightChanged, this, &myQQuickView::fitToScaledScene);
    }
    fitToScaledScene();
}

void myQQuickView::fitToScaledScene()
{
    if (QQuickItem *root = rootObject())
        resize(qRound(root->width() * m_sceneScale), qRound(root->height() * m_sceneScale));
}

void myQQuickView::publishHostObjects(QObject *hidLink, QObject *controller)
{
    QQmlContext *context = rootContext();
    context->setContextProperty(QStringLiteral("ui_View"), this);
    context->setContextProperty(QStringLiteral("hid"), hidLink);
    context->setContextProperty(QStringLiteral("ui_Ctl"), controller);
    // The scene's monotonic time (the lighting preview's pace), made once.
    if (!clock)
        clock = new MonotonicClock(this);
    context->setContextProperty(QStringLiteral("monotonicClock"), clock);
}

myQQuickView::~myQQuickView()
{
    // The settings objects have no parent; release them with the view so
    // that their pending writes reach the disk.
    delete apConfigSettings;
    qDeleteAll(profileSettings);
    profileSettings.clear();
}

QSettings *myQQuickView::currentProfileSettings() const
{
    return currentProfile < profileSettings.size() ? profileSettings.at(currentProfile) : nullptr;
}

void myQQuickView::callRoot(const char *function)
{
    if (QObject *root = rootObject())
        QMetaObject::invokeMethod(root, function, Qt::QueuedConnection);
}

void myQQuickView::initUI() { callRoot("initUI"); }
void myQQuickView::zzzTelvo() { callRoot("zzzTelvo"); }
void myQQuickView::runUI() { callRoot("run"); }

void myQQuickView::forwardKeyboard(bool isDown, uchar usbCode)
{
    if (QObject *root = rootObject())
        QMetaObject::invokeMethod(root, "detectKeyboard", Qt::QueuedConnection,
                                  Q_ARG(QVariant, QVariant(isDown)),
                                  Q_ARG(QVariant, QVariant(int(usbCode))));
}

void myQQuickView::forwardMouse(bool isDown, uint quilCode, uint x, uint y)
{
    if (QObject *root = rootObject())
        QMetaObject::invokeMethod(root, "detectMouse", Qt::QueuedConnection,
                                  Q_ARG(QVariant, QVariant(isDown)),
                                  Q_ARG(QVariant, QVariant(quilCode)),
                                  Q_ARG(QVariant, QVariant(x)),
                                  Q_ARG(QVariant, QVariant(y)));
}
