/*
 * Connects the source of the active window, the rules file and the device checks to an
 * AutoProfileSwitcher, and carries out the switches it asks for. Window activations reach the
 * switcher as WindowInfo. Its switchProfile signal leads to switchTo, the automaticSwitch signal
 * and, if the rules ask, a desktop notification. Rules are read at start, on file-system watcher
 * notices and after setAutomatic writes, and the switcher's enabled state follows their automatic
 * flag. Switches go through the QML profile menu when it exists, else straight to the view.
 * m_switching marks them so the menu's echo is not taken for a user's click.
 */
#include "AutoProfile.h"

#include "Ui_Controler.h"
#include "Widget.h"
#include "view/myQQuickView.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDebug>
#include <QDir>
#include <QFileInfo>
#include <QFileSystemWatcher>
#include <QQuickItem>

using autoprofile::WindowInfo;

QString profileName(int profile)
{
    // Zero-padded to two digits: 3 gives "P03", 12 gives "P12"; wider numbers are not cut.
    return QStringLiteral("P%1").arg(profile, 2, 10, QLatin1Char('0'));
}

QString applicationName(const ActiveWindow &window)
{
    // The first non-empty of window class, class instance, executable file name and title wins.
    if (!window.wmClass.isEmpty())
        return window.wmClass;
    if (!window.wmClassInstance.isEmpty())
        return window.wmClassInstance;
    // lastIndexOf gives -1 when there is no slash, so mid(0) keeps the whole string;
    // "/usr/bin/firefox" gives "firefox".
    const QString exe = window.executable.mid(window.executable.lastIndexOf(QLatin1Char('/')) + 1);
    if (!exe.isEmpty())
        return exe;
    return window.title;
}

QString switchNotificationText(int profile, const QString &application)
{
    return profileName(profile) + QStringLiteral(" \u2014 ") + application;
}

void sendDesktopNotification(const QString &text)
{
    // Without a session bus nothing is sent and nothing is reported.
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected())
        return;
    QDBusMessage call = QDBusMessage::createMethodCall(
        QStringLiteral("org.freedesktop.Notifications"), QStringLiteral("/org/freedesktop/Notifications"),
        QStringLiteral("org.freedesktop.Notifications"), QStringLiteral("Notify"));
    // Order and types must match the Notify method's signature; the uint and int casts pick the
    // D-Bus types it expects.
    call << QCoreApplication::applicationName() // app_name
         << uint(0)                             // replaces_id
         << QStringLiteral("io.github.r7config") // app_icon
         << text                                // summary
         << QString()                           // body
         << QStringList()                       // actions
         << QVariantMap()                       // hints
         << int(-1);                            // expire_timeout: the server's default
    // Nobody waits for the answer: an absent service only gives an error
    // reply, which is dropped.
    call.setAutoStartService(false);
    bus.send(call);
}

AutoProfile::AutoProfile(Widget *widget, std::unique_ptr<ActiveWindowSource> source, QObject *parent)
    : QObject(parent), m_widget(widget), m_source(source ? std::move(source) : createActiveWindowSource())
{
    // Resolved against the current directory at construction time, under modules/; a later change
    // of directory does not move it.
    m_rulesPath = QDir::current().absoluteFilePath(QStringLiteral("modules/") + autoprofile::rulesFileName());
    // The profile count is only passed on if the view already exists when this object is made.
    if (m_widget && m_widget->controller && m_widget->controller->view)
        m_switcher.setProfileCount(m_widget->controller->view->maxProfile);
    connect(&m_switcher, &autoprofile::AutoProfileSwitcher::switchProfile, this, &AutoProfile::onAutomaticSwitch);
    connect(m_source.get(), &ActiveWindowSource::activeWindowChanged, this, &AutoProfile::onWindowActivated);
    if (m_widget)
        connect(m_widget, &Widget::deviceChecked, this, &AutoProfile::deviceChecked);
}

AutoProfile::~AutoProfile() = default;

void AutoProfile::start()
{
    // Rules and the device state reach the switcher before the source starts delivering windows.
    reloadRules();
    deviceChecked();
    if (!m_source->start())
        qInfo().noquote() << "r7config: automatic profiles are not available:" << m_source->unavailableReason();
}

void AutoProfile::watchRulesFile()
{
    // The watcher is made once; reloadRules calls this on every read, so later calls only add
    // paths that appeared since.
    if (!m_watcher) {
        m_watcher = new QFileSystemWatcher(this);
        // An editor's atomic save replaces the file: the watch on the file
        // ends with the old one, the folder's watch sees the new one.
        connect(m_watcher, &QFileSystemWatcher::fileChanged, this, &AutoProfile::reloadRules);
        connect(m_watcher, &QFileSystemWatcher::directoryChanged, this, &AutoProfile::reloadRules);
    }
    const QString folder = QFileInfo(m_rulesPath).absolutePath();
    // A folder or file that does not exist yet is skipped and picked up on a later call.
    if (!m_watcher->directories().contains(folder) && QFileInfo(folder).isDir())
        m_watcher->addPath(folder);
    if (!m_watcher->files().contains(m_rulesPath) && QFileInfo::exists(m_rulesPath))
        m_watcher->addPath(m_rulesPath);
}

namespace {
// Rule sets are compared by their stored text; a formatting error is dropped and whatever bytes
// come back are compared.
QByteArray formatted(const autoprofile::RuleSet &set)
{
    QString error;
    return autoprofile::formatRules(set, &error);
}
} // namespace

void AutoProfile::reloadRules()
{
    watchRulesFile();
    const autoprofile::ReadResult read = autoprofile::readRules(m_rulesPath);
    // Logged only when the error differs from the last one, so a file that stays broken across
    // repeated notices is reported once.
    if (!read.error.isEmpty() && read.error != m_rulesError)
        qWarning().noquote() << "r7config: the automatic-profile rules in" << m_rulesPath
                             << "are not used:" << read.error;
    // The stored text holds every rule and setting: equal text, same rules.
    const bool same = read.error == m_rulesError && formatted(read.rules) == formatted(m_rules);
    m_rulesError = read.error;
    m_rules = read.rules;
    m_switcher.setRules(m_rules);
    m_switcher.setEnabled(m_rules.automatic);
    if (!same)
        emit rulesChanged();
}

bool AutoProfile::setAutomatic(bool on, QString *error)
{
    // The file as it is now, not as last read: another writer may have
    // changed it since.
    const autoprofile::ReadResult read = autoprofile::readRules(m_rulesPath);
    if (!read.error.isEmpty()) {
        if (error)
            *error = read.error;
        return false;
    }
    autoprofile::RuleSet set = read.rules;
    set.automatic = on;
    // On failure writeRules has filled `error` and the loaded rules stay as they were. On success
    // the rules are reloaded at once rather than waiting for the watcher.
    if (!autoprofile::writeRules(m_rulesPath, set, error))
        return false;
    reloadRules();
    return true;
}

int AutoProfile::currentProfile() const
{
    // 0 whenever no keyboard is present or the view is unreachable; otherwise the view's 0-based
    // index plus one, so index 2 gives 3.
    if (!m_widget || !m_widget->controller || !m_widget->controller->view || !m_present)
        return 0;
    return m_widget->controller->view->currentProfile + 1;
}

int AutoProfile::profileCount() const
{
    if (!m_widget || !m_widget->controller || !m_widget->controller->view)
        return 0;
    return m_widget->controller->view->maxProfile;
}

void AutoProfile::noteCurrent(int profile)
{
    // m_lastCurrent starts at -1, so the first call always emits, even for 0.
    if (profile == m_lastCurrent)
        return;
    m_lastCurrent = profile;
    emit currentProfileChanged(profile);
}

void AutoProfile::deviceChecked()
{
    if (!m_widget)
        return;
    Hid_Thread &hid = m_widget->hid;
    // The keyboard counts as present when the current device record has a command path.
    m_present = !hid.record(hid.curDevice).cmdPath.isEmpty();
    // When present, the switcher learns the current profile before it is told that the keyboard is
    // there.
    if (m_present)
        m_switcher.currentProfileChanged(currentProfile());
    m_switcher.keyboardPresent(m_present);
    noteCurrent(currentProfile());
}

void AutoProfile::onWindowActivated(const ActiveWindow &window)
{
    WindowInfo info;
    info.executable = window.executable;
    info.wmClassInstance = window.wmClassInstance;
    info.wmClass = window.wmClass;
    info.title = window.title;
    // Only a positive pid equal to this process's pid marks a window as the program's own.
    info.ownWindow = window.pid > 0 && window.pid == QCoreApplication::applicationPid();
    if (window.id == 0)
        return; // nothing in front (between two windows): nothing to follow
    // Own windows still go to the switcher but do not replace m_front, so a notification names the
    // last other application.
    if (!info.ownWindow)
        m_front = window;
    m_switcher.windowActivated(info);
}

QObject *AutoProfile::profileMenu() const
{
    if (!m_widget || !m_widget->sceneStarted || !m_widget->controller || !m_widget->controller->view)
        return nullptr;
    QQuickItem *root = m_widget->controller->view->rootObject();
    // Looked up by object name on each call; null before the scene starts or while its root is
    // gone.
    return root ? root->findChild<QObject *>(QStringLiteral("pfItem")) : nullptr;
}

void AutoProfile::sceneStarted()
{
    QObject *menu = profileMenu();
    // m_connectedMenu is a QPointer: once the old menu is deleted it reads null, so a new scene's
    // menu gets connected again.
    if (!menu || menu == m_connectedMenu)
        return;
    // The menu's own signal: a click on a profile, or our switchTo.
    if (connect(menu, SIGNAL(indexChanged_btn(int)), this, SLOT(onMenuIndexChanged(int))))
        m_connectedMenu = menu;
}

void AutoProfile::onMenuIndexChanged(int index)
{
    // The signal raised by switchTo's own call to choose arrives while m_switching is set and is
    // dropped. Only clicks become manual choices, with the 0-based index made 1-based.
    if (m_switching)
        return;
    m_switcher.manualChoice(index + 1);
    noteCurrent(currentProfile());
}

void AutoProfile::switchTo(int profile)
{
    // With no view profileCount is 0, so every request is dropped. A nonzero count also means
    // controller and view exist for the line below.
    if (!m_widget || profile < 1 || profile > profileCount())
        return;
    myQQuickView *view = m_widget->controller->view;
    m_switching = true;
    QObject *menu = profileMenu();
    if (menu) {
        // Exactly a click on the row: the menu's selection, the switch and
        // every page reading the new profile.
        QMetaObject::invokeMethod(menu, "choose", Q_ARG(QVariant, QVariant(profile - 1)));
    }
    // If choose left the view on another profile, or there is no menu, the 0-based index is set
    // directly: profile 3 sends 2.
    if (!menu || view->currentProfile != profile - 1) {
        // No scene, or one whose menu is not filled in yet (its start-up
        // still queued): it reads the current profile when it gets there.
        view->ui_21H_SetCurrentProfile(profile - 1);
    }
    m_switching = false;
    noteCurrent(currentProfile());
}

void AutoProfile::onAutomaticSwitch(int profile)
{
    // The name comes from m_front, the last window of another program, not from the window that
    // triggered the switch.
    switchTo(profile);
    const QString name = applicationName(m_front);
    emit automaticSwitch(profile, name);
    if (m_rules.notify)
        sendDesktopNotification(switchNotificationText(profile, name));
}

void AutoProfile::chooseProfile(int profile)
{
    if (profile < 1 || profile > profileCount())
        return;
    // switchTo suppresses the menu signal that would report this choice, so it is recorded with
    // the switcher here instead.
    switchTo(profile);
    m_switcher.manualChoice(profile);
}
