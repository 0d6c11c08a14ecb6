// Runs the QML cases of this folder with recording stand-ins for the host
// objects the scene calls: ui_View, ui_Ctl and hid (and the real monotonic
// clock the lighting preview paces itself by).
#include "view/MonotonicClock.h"

#include <QObject>
#include <QQmlContext>
#include <QQmlEngine>
#include <QStringList>
#include <QVariantList>
#include <QVariantMap>
#include <QtQuickTest>

// Records every call as "name(args)".
class Recorder : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QStringList calls READ calls NOTIFY callsChanged)
public:
    QStringList calls() const { return m_calls; }
    // Lets a QML case start from an empty record; it emits callsChanged so bindings on calls see
    // the cleared list.
    Q_INVOKABLE void clear()
    {
        m_calls.clear();
        emit callsChanged();
    }

signals:
    void callsChanged();

protected:
    // Every recording slot goes through here, so calls holds the calls in the order they were made
    // and each one emits callsChanged.
    void note(const QString &call)
    {
        m_calls << call;
        emit callsChanged();
    }

private:
    QStringList m_calls;
};

// Stands in for ui_View: the MEMBER properties let a QML case set what the load and get slots
// return before the scene reads them. Only some slots record a call, so a case can compare the
// exact sequence of the ones that matter.
class StubView : public Recorder
{
    Q_OBJECT
    Q_PROPERTY(bool enabled READ isEnabled NOTIFY callsChanged)
    Q_PROPERTY(QVariantList apConfig MEMBER apConfig)
    Q_PROPERTY(bool skinShow MEMBER skinShow)
    Q_PROPERTY(QVariantMap languages MEMBER languages)
    Q_PROPERTY(QString customFilePath MEMBER customFilePath)
    Q_PROPERTY(QVariantList hwDef MEMBER hwDef)
    Q_PROPERTY(int maxProfile MEMBER maxProfile)
    Q_PROPERTY(int currentProfile MEMBER currentProfile)
    Q_PROPERTY(int keyboardMode MEMBER keyboardMode)
    // The keyboard as the last device check found it (1: connected).
    Q_PROPERTY(int keyboardState MEMBER keyboardState NOTIFY keyboardStateChanged)
    Q_PROPERTY(QString firmwareVersion MEMBER firmwareVersion NOTIFY keyboardStateChanged)
public:
    // The enabled property has callsChanged as its notify signal: setEnabled changes the field and
    // then calls note, which emits it, so bindings on enabled refresh.
    bool isEnabled() const { return enabled; }
    bool enabled = true;
    QVariantList apConfig;
    bool skinShow = true;
    QVariantMap languages;
    QString customFilePath;
    QVariantList hwDef;
    int maxProfile = 3;
    int currentProfile = 0;
    int keyboardMode = 0;
    // keyboardState and firmwareVersion share keyboardStateChanged, which the MEMBER property
    // emits when QML writes keyboardState.
    int keyboardState = 1;
    QString firmwareVersion = QStringLiteral("01.0A");

signals:
    void keyboardStateChanged();
    void storedInFilesOnly(int keyboardState);

public slots:
    void setEnabled(bool on)
    {
        enabled = on;
        // Recorded as "setEnabled(true)" or "setEnabled(false)".
        note(QStringLiteral("setEnabled(%1)").arg(on ? "true" : "false"));
    }
    void playMedia_Index(uchar index) { note(QStringLiteral("playMedia_Index(%1)").arg(index)); }
    void setEnableAudio(bool on) { note(QStringLiteral("setEnableAudio(%1)").arg(on ? "true" : "false")); }
    void clearAllMedia() { note(QStringLiteral("clearAllMedia()")); }
    QVariantList loadApConfig() { return apConfig; }
    void saveApConfig(QVariantList values)
    {
        // Replaces apConfig, so a later loadApConfig returns what was saved; only the name is
        // recorded, not the values.
        apConfig = values;
        note(QStringLiteral("saveApConfig"));
    }
    void resetApconfig() { note(QStringLiteral("resetApconfig()")); }
    bool getIsSkinShow() { return skinShow; }
    QString getCustomFilePath()
    {
        // Recorded on each call, so a case can count how often the scene asks for the path.
        note(QStringLiteral("getCustomFilePath()"));
        return customFilePath;
    }
    QVariantMap chkLanguages() { return languages; }

    // The model item's start and the profile switch.
    QVariantList loadHWDef() { return hwDef; }
    // Fixed replies, whatever the fields hold.
    QVariantList loadUsbStr() { return {QStringLiteral("A"), QStringLiteral("B")}; }
    QVariantList loadUsbCode() { return {4, 5}; }
    // maxProfile is narrowed to uchar, so a value above 255 wraps.
    uchar getMaxProfile() { return uchar(maxProfile); }
    // Returns what ui_21H_SetCurrentProfile last stored, so a set followed by a get gives the same
    // profile back.
    QVariant ui_A1H_GetCurrentProfile() { return currentProfile; }
    void syncLed() { note(QStringLiteral("syncLed()")); }
    void ui_21H_SetCurrentProfile(int profile)
    {
        currentProfile = profile;
        note(QStringLiteral("ui_21H_SetCurrentProfile(%1)").arg(profile));
    }
    void loadProfile(int profile) { note(QStringLiteral("loadProfile(%1)").arg(profile)); }
    void saveProfile(int profile) { note(QStringLiteral("saveProfile(%1)").arg(profile)); }
    void resetProfile(int profile) { note(QStringLiteral("resetProfile(%1)").arg(profile)); }
    QVariantList getKeydefine(QVariant) { return {0, 0}; }
    void ui_0C0DH_SetKeyMatrix(QVariantList src)
    {
        // Only the number of entries is recorded, not their contents.
        note(QStringLiteral("ui_0C0DH_SetKeyMatrix(%1)").arg(src.size()));
    }
    QVariant ui_82H_GetKeyboardMode()
    {
        note(QStringLiteral("ui_82H_GetKeyboardMode()"));
        return keyboardMode;
    }
    void ui_02H_SetKeyboardMode(uchar mode) { note(QStringLiteral("ui_02H_SetKeyboardMode(%1)").arg(mode)); }
    QVariantList ui_88H_GetLEDType()
    {
        note(QStringLiteral("ui_88H_GetLEDType()"));
        // The same seven values on every call, as many as ui_08H_SetLEDType takes.
        return {1, 4, 2, 0, 0, 0, 0};
    }
    QVariantList ui_B0H_GetColor() { return {}; }
    void ui_08H_SetLEDType(uchar type, uchar brightness, uchar speed, uchar direction, uchar color, uchar bl0,
                           uchar bl1)
    {
        // The seven values are joined by commas with no spaces, in parameter order.
        note(QStringLiteral("ui_08H_SetLEDType(%1,%2,%3,%4,%5,%6,%7)")
                 .arg(type).arg(brightness).arg(speed).arg(direction).arg(color).arg(bl0).arg(bl1));
    }
    QVariant loadDefaultProfile(QString key)
    {
        note(QStringLiteral("loadDefaultProfile(%1)").arg(key));
        // An invalid QVariant for any key, so the scene finds nothing stored.
        return QVariant();
    }
    // 512 zero entries for any index.
    QVariantList ui_92H_GetUserPicture(uchar) { return QVariantList(512, 0); }
    void ui_30H_SetColor(QVariantList) { note(QStringLiteral("ui_30H_SetColor")); }
    void ui_12H_SetUserPicture(uchar index, uchar option, QVariantList)
    {
        note(QStringLiteral("ui_12H_SetUserPicture(%1,%2)").arg(index).arg(option));
    }
    QStringList getMacroIniNames() { return {}; }
    QVariantList loadMacroIniConfig(QVariant) { return {}; }
    // Builds 115 strings: "Serif" at position 0, then code-1 to code-114; with code "en", position
    // 113 holds "en-113".
    QStringList getGlobalStrings(QString code)
    {
        note(QStringLiteral("getGlobalStrings(%1)").arg(code));
        QStringList strings{QStringLiteral("Serif")};
        for (int i = 1; i < 115; ++i)
            strings << code + QLatin1Char('-') + QString::number(i);
        return strings;
    }
};

class StubController : public Recorder
{
    Q_OBJECT
public slots:
    void onMinimize() { note(QStringLiteral("onMinimize()")); }
    // Refused, as by the offscreen platform: the scene moves the window itself.
    bool startSystemMove() { return false; }
    void onXChanged(int x) { note(QStringLiteral("onXChanged(%1)").arg(x)); }
    void onYChanged(int y) { note(QStringLiteral("onYChanged(%1)").arg(y)); }
    void showAccessNotice() { note(QStringLiteral("showAccessNotice()")); }
};

class Setup : public QObject
{
    Q_OBJECT
public slots:
    void qmlEngineAvailable(QQmlEngine *engine)
    {
        engine->rootContext()->setContextProperty(QStringLiteral("ui_View"), &view);
        engine->rootContext()->setContextProperty(QStringLiteral("ui_Ctl"), &controller);
        engine->rootContext()->setContextProperty(QStringLiteral("hid"), &hid);
        engine->rootContext()->setContextProperty(QStringLiteral("monotonicClock"), &clock);
    }

private:
    StubView view;
    StubController controller;
    // A bare QObject: the scene sees an object with no properties or slots of its own.
    QObject hid;
    MonotonicClock clock;
};

// Runs the QML cases under the test name "scene", with Setup's qmlEngineAvailable called for each
// engine.
QUICK_TEST_MAIN_WITH_SETUP(scene, Setup)

#include "tst_scene_qml.moc"
