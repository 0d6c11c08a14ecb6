/*
 * Builds the warning shown when the keyboard is on the bus but cannot be opened. It combines a
 * fixed title with a text that embeds the udev rule and the shell commands that install it, and
 * hands both to the dialogs helper.
 */
#include "AccessNotice.h"

#include "view/dialogs.h"

#include <QFile>

namespace {
// The rule line of the shipped rule file (compiled in), without comments.
QString shippedRule()
{
    QFile f(QStringLiteral(":/udev/70-r7config.rules"));
    if (f.open(QIODevice::ReadOnly)) {
        // Takes the first line that is neither blank nor a '#' comment after trimming; any later
        // lines are ignored.
        for (const QByteArray &line : f.readAll().split('\n')) {
            const QByteArray rule = line.trimmed();
            if (!rule.isEmpty() && !rule.startsWith('#'))
                return QString::fromUtf8(rule);
        }
    }
    // Reached when the resource cannot be opened or holds only comments and blank lines; a rule
    // written into the code is used instead.
    return QStringLiteral(
        "SUBSYSTEM==\"hidraw\", ATTRS{idVendor}==\"04d9\", ATTRS{idProduct}==\"a1cd\", TAG+=\"uaccess\"");
}
} // namespace

QString accessNoticeTitle()
{
    return QStringLiteral("R7 keyboard: no access");
}

QString accessNoticeText()
{
    return QStringLiteral(
               "The R7 keyboard is connected, but this user may not open it, so nothing can be read from "
               "it or sent to it. Your files and settings still work.\n\n"
               "Install the udev rule that lets the user at this computer use the keyboard, then unplug "
               "and re-plug it. In a terminal:\n\n"
               "echo '%1' | sudo tee /etc/udev/rules.d/70-r7config.rules\n"
               "sudo udevadm control --reload-rules && sudo udevadm trigger")
        .arg(shippedRule());
}

void showAccessNotice()
{
    dialogs::warning(accessNoticeTitle(), accessNoticeText());
}
