#pragma once

#include <QList>
#include <QMap>
#include <QQuickWidget>
#include <QStringList>
#include <QVariant>
#include <QVariantList>
#include <QVariantMap>

#include "hooks/ActiveWindowSource.h"
#include "view/keyboard_state.h"
#include "view/sound_worker.h"

#include <functional>

#include <memory>

class Hid_Thread;
class QSettings;

// The scene's partner object: it shows the QML scene and owns everything the
// scene reads and writes through its slots (configuration and definition
// files, the profile mirrors, sound, the macro library and the languages).
// One source file per concern implements the slots.
class myQQuickView : public QQuickWidget
{
    Q_OBJECT
    // The keyboard as the last device check found it (keyboardstate::State:
    // 0 absent, 1 connected, 2 there but not accessible) and, when
    // connected, its firmware version ("HH.LL"; empty when it was not read).
    Q_PROPERTY(int keyboardState READ keyboardState NOTIFY keyboardStateChanged)
    Q_PROPERTY(QString firmwareVersion READ firmwareVersion NOTIFY keyboardStateChanged)
    // What the input capture covers: "desktop", "x11" (X11 applications
    // only), "window" (keys typed in this program's window only), "off", or
    // empty when not known. The macro page says so when it is less than the
    // desktop.
    Q_PROPERTY(QString captureScope READ captureScope NOTIFY captureScopeChanged)
public:
    explicit myQQuickView(QWidget *parent = nullptr);
    ~myQQuickView() override;

    // Publishes the objects the scene uses from its first binding on (this
    // view as ui_View, the device link as hid, the window controller as
    // ui_Ctl, and the scene's clock); call before setSource. The QML engine
    // is made here, not with the view: a program started in the background
    // has none until its window first opens.
    void publishHostObjects(QObject *hid, QObject *controller);

    // Not owned; set by the Widget right after the controller's init.
    Hid_Thread *hid = nullptr;
    bool audioEnabled = true;
    // Sound n plays on voice n of the sound worker, which the slots only
    // post to (view_sound.cpp). Made with the view for its media files;
    // its thread and the media framework start with the first sound.
    static constexpr int mediaCount = 5;
    std::unique_ptr<SoundWorker> sound = std::make_unique<SoundWorker>(mediaFiles(), &SoundWorker::systemEngine);
    QSettings *apConfigSettings = nullptr;
    QList<QSettings *> profileSettings;
    quint8 currentProfile = 0;
    QObject *clock = nullptr; // the scene's clock, made on first publishing
    QStringList messageTexts;
    quint8 kbLayoutType = 0;
    quint8 maxProfile = 0;
    QMap<QString, quint8> usbCodeByName;

    // Shows the scene at `scale` (below 1 on a screen smaller than the
    // scene): the root item is drawn scaled from its top left corner, the view
    // takes the scaled size, and pointer input maps through the same
    // transform. Kept for every scene loaded later.
    void setSceneScale(qreal scale);
    qreal sceneScale() const { return m_sceneScale; }
    QString captureScope() const { return m_captureScope; }
    void setCaptureScope(const QString &scope)
    {
        if (scope == m_captureScope)
            return;
        m_captureScope = scope;
        emit captureScopeChanged();
    }

    // Reach the scene's input-capture functions (queued calls).
    void forwardKeyboard(bool isDown, uchar usbCode);
    void forwardMouse(bool isDown, uint quilCode, uint x, uint y);

    // The settings object of the current profile, or null when there is
    // none (no profiles, or an index past the list).
    QSettings *currentProfileSettings() const;

    int keyboardState() const { return m_keyboardState; }
    QString firmwareVersion() const { return m_firmwareVersion; }

    // The sound files, numbered as the sounds, resolved against the
    // working directory.
    static std::vector<std::string> mediaFiles();

    // Where the rules editor learns about the desktop's windows: a source
    // made for each question and dropped after it (view_autoprofile.cpp).
    std::function<std::unique_ptr<ActiveWindowSource>()> makeWindowSource = &createActiveWindowSource;

signals:
    void keyboardStateChanged();
    // A change was stored in the profile files while the keyboard could not
    // take it (state as keyboardState): once per time without a keyboard.
    void storedInFilesOnly(int keyboardState);

public slots:
    // Scene calls (queued).
    void initUI();
    void zzzTelvo();
    void runUI();

    // Device-facing operations.
    void syncFW();
    void syncLed();
    void ui_01H_SetReportRate(uchar rate);
    void ui_02H_SetKeyboardMode(uchar mode);
    void ui_04H_SetButtonSensitivity(uchar sens1);
    void ui_08H_SetLEDType(uchar type, uchar brightness, uchar speed, uchar direction,
                           uchar color, uchar bl0, uchar bl1);
    void ui_0C0DH_SetKeyMatrix(QVariantList src256);
    void ui_12H_SetUserPicture(uchar index, uchar option, QVariantList src384);
    void ui_13H_SetRecoveryData();
    void ui_21H_SetCurrentProfile(int profile);
    void ui_30H_SetColor(QVariantList src21);
    QString ui_80H_GetFWVersion();
    QVariant ui_80H_GetHWMode();
    QVariant ui_81H_GetReportRate();
    QVariant ui_82H_GetKeyboardMode();
    QVariant ui_84H_GetButtonSensitivity();
    QVariantList ui_88H_GetLEDType();
    QVariantList ui_8C8DH_GetKeyMatrix();
    QVariantList ui_92H_GetUserPicture(uchar index);
    QVariant ui_A1H_GetCurrentProfile();
    QVariantList ui_B0H_GetColor();
    QVariantList getKeydefine(QVariant matrixId);

    // Configuration and definition files.
    void saveApConfig(QVariantList apConfigs);
    QVariantList loadApConfig();
    void resetApconfig();
    QVariantList loadHWDef();
    QVariantList loadUsbStr();
    QVariantList loadUsbCode();
    bool getIsSkinShow();
    uchar getMaxProfile();

    // Profiles and user pictures.
    void loadProfile(int profile);
    QVariant loadDefaultProfile(QString key);
    void saveProfile(int profile);
    void resetProfile(int profile);
    QString getCustomFilePath();

    // Sound.
    void setEnableAudio(bool isEnable);
    void playMedia_Index(uchar index);
    void playMedia_Background();
    void clearAllMedia();

    // Macro library.
    void loadMacroIniFromFile(QVariant name);
    void saveMacroIniToFile(QVariant name);
    void renameMacroIniFile(QVariant oldName, QVariant newName);
    void initMacroIni(uchar maxMacro);
    QVariant createMacroIni();
    QVariant deleteMacroIni(QVariant name);
    QStringList getMacroIniNames();
    QVariant saveMacroIni(QVariant name, QStringList macros);
    QStringList loadMacroIni(QVariant name);
    // True when loadMacroIni gives every item of the macro; otherwise the
    // user is told (a warning box) that the file is kept as it is, and false.
    QVariant confirmMacroIniWhole(QVariant name);
    QVariantList loadMacroIniConfig(QVariant name);
    void setMacroIniConfig(QVariant name, QVariantList config);

    // Macro encoding and upload.
    QList<uchar> macroIncode(QStringList macros);
    void ui_10H_SetMacroKey(QVariant macroId, QVariant name);

    // Automatic profiles: the rules editor's file and settings.
    // The rules file as a map: rules (list of {field: "exe"/"class"/"title",
    // pattern, profile 1..5}), defaultProfile (0 none, 1..5), automatic,
    // notify, background, startWithDesktop; error (the file read as broken:
    // it holds no rules until replaced), sourceReason (empty when the
    // application in front can be followed on this desktop), sourceCoverage
    // (what the source that runs sees: "all", "x11" for X11 applications
    // only, "noexe" when executables are unknown; empty when none runs).
    QVariantMap loadProfileRules();
    // Stores rules, defaultProfile, automatic, notify and background of
    // `rules` (the map loadProfileRules gives); a setting left out keeps
    // what the file holds. A file that reads as broken is only replaced with
    // `replaceBroken`. Returns {ok, error, stored (what the file now holds,
    // as loadProfileRules gives it)}.
    QVariantMap saveProfileRules(QVariantMap rules, bool replaceBroken);
    // The applications' open windows, this program's own left out: a list of
    // {instance, wmClass, executable, title}.
    QVariantList openWindows();
    // Writes or removes the autostart entry. Returns {ok, error}.
    QVariantMap setStartWithDesktop(bool enabled);

    // Languages.
    QVariantMap chkLanguages();
    QStringList getGlobalStrings(QString langCode);

signals:
    void captureScopeChanged();

private:
    // A change meant for the keyboard was stored in the profile files.
    void profileChangeStored();
    void setKeyboardState(keyboardstate::State state, const QString &firmware);

    keyboardstate::State m_keyboardState = keyboardstate::Absent;
    QString m_firmwareVersion;
    keyboardstate::FilesOnlyNotice filesOnlyNotice;

    void applySceneScale();
    void fitToScaledScene();
    qreal m_sceneScale = 1.0;

    QString m_captureScope;
    // The items of a macro file (loadMacroIni); `whole` is set to false when
    // the file claims more items than are read (see macrocodec::maxItems).
    QStringList readMacroItems(const QVariant &name, bool *whole);
    void callRoot(const char *function);
};
