/*
 * Puts the program in the tray and keeps the menu in step with AutoProfile and the Widget.
 * refresh() sets the checks, enabled states, labels and tooltips whenever the menu is about to
 * show, the current profile or the rules change, or a device check ends. Profile entries are
 * rebuilt only when the profile count changes and sit between Open and m_profileSeparator.
 * Open/Hide hides the window to the tray or opens and raises it.
 */
#include "TrayIcon.h"

#include "AutoProfile.h"
#include "Widget.h"

#include <QAction>
#include <QActionGroup>
#include <QIcon>
#include <QMenu>
#include <QPainter>
#include <QPixmap>
#include <QSystemTrayIcon>

namespace {

// The program's icon from the icon theme; a drawn one where the theme has
// none (a build run from its folder).
QIcon programIcon()
{
    // The first theme name is tried, then the second as fallback; only when both give a null icon
    // is one drawn.
    const QIcon themed = QIcon::fromTheme(QStringLiteral("io.github.r7config"),
                                          QIcon::fromTheme(QStringLiteral("r7config")));
    if (!themed.isNull())
        return themed;
    QIcon drawn;
    // One pixmap per common tray size, so a sharp one can be picked instead of scaling a single
    // image.
    for (int size : {16, 22, 24, 32, 48, 64}) {
        QPixmap pixmap(size, size);
        pixmap.fill(Qt::transparent);
        QPainter p(&pixmap);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(0x20, 0x20, 0x28));
        // A dark bar over the middle 70% of the height: at 32 px it spans y 4.8 to 27.2 with
        // corner radius 3.84.
        p.drawRoundedRect(QRectF(0, size * 0.15, size, size * 0.7), size * 0.12, size * 0.12);
        p.setPen(QColor(0xff, 0x50, 0x30));
        QFont font;
        font.setBold(true);
        // Text at 45% of the size, at least 7 px: 16 gives 7 (from 7.2), 48 gives 21.
        font.setPixelSize(qMax(7, int(size * 0.45)));
        p.setFont(font);
        p.drawText(QRectF(0, 0, size, size), Qt::AlignCenter, QStringLiteral("R7"));
        p.end();
        drawn.addPixmap(pixmap);
    }
    return drawn;
}

} // namespace

bool TrayIcon::available()
{
    return QSystemTrayIcon::isSystemTrayAvailable();
}

TrayIcon::TrayIcon(Widget *widget, AutoProfile *autoProfile, QObject *parent)
    : QObject(parent), m_widget(widget), m_auto(autoProfile)
{
    // The menu has no parent, so the destructor deletes it.
    m_menu = new QMenu();
    m_open = m_menu->addAction(QStringLiteral("Open"), this, &TrayIcon::toggleWindow);
    m_profileSeparator = m_menu->addSeparator();
    m_menu->addSeparator();
    m_automatic = m_menu->addAction(QStringLiteral("Automatic profiles"));
    m_automatic->setCheckable(true);
    // The toggle's state goes to AutoProfile; refresh() then sets the check from the rules it
    // holds.
    connect(m_automatic, &QAction::triggered, this, [this](bool on) {
        QString error;
        if (!m_auto->setAutomatic(on, &error))
            m_automatic->setToolTip(QStringLiteral("Not stored: %1").arg(error));
        refresh();
    });
    m_menu->addSeparator();
    m_quit = m_menu->addAction(QStringLiteral("Quit"), this, &TrayIcon::quitRequested);
    m_menu->setToolTipsVisible(true);
    // Refreshing just before showing keeps the entries current without polling.
    connect(m_menu, &QMenu::aboutToShow, this, &TrayIcon::refresh);

    m_icon = new QSystemTrayIcon(programIcon(), this);
    m_icon->setContextMenu(m_menu);
    connect(m_icon, &QSystemTrayIcon::activated, this, [this](QSystemTrayIcon::ActivationReason reason) {
        // Only single and double clicks toggle the window; other reasons are left to the context
        // menu.
        if (reason == QSystemTrayIcon::Trigger || reason == QSystemTrayIcon::DoubleClick)
            toggleWindow();
    });

    connect(m_auto, &AutoProfile::currentProfileChanged, this, &TrayIcon::refresh);
    connect(m_auto, &AutoProfile::rulesChanged, this, &TrayIcon::refresh);
    // The widget may be absent; m_widget is a QPointer, so later uses check it again.
    if (m_widget)
        connect(m_widget, &Widget::deviceChecked, this, &TrayIcon::refresh);
    refresh();
    m_icon->show();
}

TrayIcon::~TrayIcon()
{
    // The icon is hidden before the menu it shows is deleted.
    m_icon->hide();
    delete m_menu;
}

void TrayIcon::toggleWindow()
{
    if (!m_widget)
        return;
    // A minimised window counts as not shown, so a click restores it instead of hiding it.
    if (m_widget->isVisible() && !m_widget->isMinimized()) {
        m_widget->hideToTray();
    } else {
        m_widget->openWindow();
        m_widget->raise();
        m_widget->activateWindow();
    }
    refresh();
}

void TrayIcon::rebuildProfiles()
{
    const int count = m_auto->profileCount();
    // The same count keeps the existing actions, so the refresh on every menu show does not
    // recreate them; a changed count replaces them all.
    if (count == m_profiles.size())
        return;
    qDeleteAll(m_profiles);
    m_profiles.clear();
    // Entry i holds profile i + 1, the numbering currentProfile() uses.
    for (int p = 1; p <= count; ++p) {
        auto *action = new QAction(profileName(p), m_menu);
        action->setCheckable(true);
        // A checked entry stays checked when chosen again: a click switches,
        // the check follows the keyboard (refresh).
        connect(action, &QAction::triggered, this, [this, p] {
            m_auto->chooseProfile(p);
            refresh();
        });
        m_menu->insertAction(m_profileSeparator, action);
        m_profiles.append(action);
    }
}

void TrayIcon::refresh()
{
    rebuildProfiles();
    const int current = m_auto->currentProfile();
    for (int i = 0; i < m_profiles.size(); ++i) {
        // A current profile of 0 leaves every entry unchecked; without a keyboard all of them are
        // disabled.
        m_profiles[i]->setChecked(i + 1 == current);
        m_profiles[i]->setEnabled(m_auto->keyboardPresent());
    }
    const bool shown = m_widget && m_widget->isVisible() && !m_widget->isMinimized();
    m_open->setText(shown ? QStringLiteral("Hide") : QStringLiteral("Open"));

    QString tip = QStringLiteral("r7config");
    // With profile 3 current the tooltip becomes "r7config: " plus profileName(3).
    if (current > 0)
        tip += QStringLiteral(": ") + profileName(current);
    else if (!m_auto->keyboardPresent())
        tip += QStringLiteral(": no keyboard");
    m_icon->setToolTip(tip);

    m_automatic->setChecked(m_auto->rules().automatic);
    const QString error = m_auto->rulesError();
    // A rules file that cannot be used disables the toggle and says why in its tooltip.
    m_automatic->setEnabled(error.isEmpty());
    m_automatic->setToolTip(error.isEmpty()
                                ? QString()
                                : QStringLiteral("The rules file cannot be used: %1").arg(error));
}
