/*
 * Runs commands received from another start of the program against the running window's objects.
 * AppCommands::handle parses the words with cli::parse. It refuses a command while another is
 * still inside cli::run or once the window's objects are gone; otherwise it wraps them in an
 * AppTarget for cli::run. AppTarget routes changes through the profile menu's chooser and the
 * view's own slots, so the window updates as it does for a click.
 */
#include "AppCommands.h"

#include "app/AutoProfile.h"
#include "app/Ui_Controler.h"
#include "app/Widget.h"
#include "view/myQQuickView.h"
#include "view/profile_settings.h"

#include <QDir>
#include <QQuickItem>
#include <QSettings>

AppCommands::AppCommands(Widget *w, AutoProfile *a, QObject *parent)
    : QObject(parent), widget(w), autoProfile(a)
{
}

CommandHandler AppCommands::handler()
{
    // The lambda captures `this`, so the handler must not outlive this object.
    return [this](const QStringList &args, std::function<void(const CommandReply &)> done) {
        handle(args, done);
    };
}

void AppCommands::handle(const QStringList &args, const std::function<void(const CommandReply &)> &done)
{
    const cli::Parsed parsed = cli::parse(args);
    CommandReply reply;
    if (!parsed.ok) {
        reply.exitCode = cli::ExitUsage;
        // Whatever branch is taken, done receives exactly one reply at the end.
        reply.err = "r7config: " + parsed.error.toUtf8() + '\n';
    } else if (busy) {
        reply.exitCode = cli::ExitFailed;
        reply.err = "r7config: another command is still running; try again when it has finished\n";
    } else if (!widget || !autoProfile || !widget->controller || !widget->controller->view) {
        reply.exitCode = cli::ExitFailed;
        reply.err = "r7config: the program is shutting down\n";
    } else {
        // busy is set around run because a device exchange inside it may deliver a second command
        // to handle, which then sees busy and is refused.
        busy = true;
        AppTarget target(widget, autoProfile);
        reply = cli::run(parsed.command, target);
        busy = false;
    }
    done(reply);
}

AppTarget::AppTarget(Widget *w, AutoProfile *a) : widget(w), autoProfile(a) {}

Hid_Thread &AppTarget::hid()
{
    return widget->hid;
}

QString AppTarget::dataFolder() const
{
    return QDir::currentPath(); // the program works in its data folder
}

int AppTarget::profileCount() const
{
    return int(widget->controller->view->profileSettings.size());
}

QSettings *AppTarget::profile(int index)
{
    return widget->controller->view->profileSettings.value(index);
}

int AppTarget::currentProfile()
{
    // The view counts profiles from 0, commands from 1.
    return widget->controller->view->currentProfile + 1;
}

void AppTarget::switchProfile(int profile, bool always)
{
    myQQuickView *view = widget->controller->view;
    // Taken before chooseProfile, which may change the view's current profile.
    const bool current = view->currentProfile == profile - 1;
    // A click on the profile menu's row (or, without a scene, the same
    // switch as the tray's).
    autoProfile->chooseProfile(profile);
    // When the profile was already current and `always` is set, the switch is sent again directly,
    // with the 0-based index.
    if (current && always)
        view->ui_21H_SetCurrentProfile(profile - 1);
}

bool AppTarget::replaceProfile(int index, const QString &source, QString *error)
{
    myQQuickView *view = widget->controller->view;
    if (index < 0 || index >= view->profileSettings.size())
        return false;
    QSettings *fresh = replaceSettingsFile(view->profileSettings.at(index), source);
    if (!fresh) {
        *error = QStringLiteral("%1 could not be copied into the data folder").arg(source);
        return false;
    }
    view->profileSettings[index] = fresh;
    return true;
}

void AppTarget::setLighting(const QVariantList &led, const QVariantList &colours)
{
    // The colour page's Apply, through the same slots.
    myQQuickView *view = widget->controller->view;
    view->ui_30H_SetColor(colours);
    // Missing entries of `led` become 0, so exactly seven values are always passed.
    const auto at = [&](int i) { return uchar(i < led.size() ? led.at(i).toInt() : 0); };
    view->ui_08H_SetLEDType(at(0), at(1), at(2), at(3), at(4), at(5), at(6));
}

QMap<QString, quint8> AppTarget::usbCodes()
{
    return widget->controller->view->usbCodeByName;
}

void AppTarget::profileChanged(int index)
{
    myQQuickView *view = widget->controller->view;
    if (QSettings *p = profile(index))
        p->sync();
    // The pages are reloaded only for the profile on show, and only once the scene has started.
    if (index != view->currentProfile || !widget->sceneStarted)
        return;
    // The pages show the profile as it now is (without reading the
    // keyboard's lighting over it, as a profile switch would).
    QQuickItem *root = view->rootObject();
    if (QObject *main = root ? root->findChild<QObject *>(QStringLiteral("main_R7")) : nullptr)
        QMetaObject::invokeMethod(main, "reloadProfile");
}
