/*
 * Sets the process up at start: the executable's folder as working folder, the data folder chosen,
 * prepared and entered, and start-up problems shown. enterDataFolder reports its own failures
 * through reportStartupProblem, and only a missing data folder stops the start.
 */
#include "Startup.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDebug>
#include <QDir>
#include <QFileInfo>
#include <QMessageBox>


void enterExecutableFolder()
{
    const QString path = QCoreApplication::applicationFilePath();
    // Cuts at the last slash: /opt/r7/r7config gives /opt/r7; a path without a slash leaves the
    // working folder as it is.
    const int slash = path.lastIndexOf(QLatin1Char('/'));
    if (slash >= 0)
        QDir::setCurrent(path.left(slash));
}

datafolder::Choice chooseDataFolder()
{
    return datafolder::choose(QCoreApplication::applicationDirPath(), QStringLiteral(R7_SHIPPED_MODULES),
                              qEnvironmentVariable("XDG_DATA_HOME"), qEnvironmentVariable("HOME"));
}

bool enterDataFolder(const datafolder::Choice &choice)
{
    QString error;
    if (!datafolder::prepare(choice, QCoreApplication::applicationVersion(), &error)) {
        // A failed preparation is fatal only when no modules folder exists to run from; otherwise
        // it is a warning and the start goes on.
        const bool usable = QFileInfo(choice.workFolder + QStringLiteral("/modules")).isDir();
        reportStartupProblem(error, !usable);
        if (!usable)
            return false;
    }
    if (!QDir::setCurrent(choice.workFolder)) {
        reportStartupProblem(QStringLiteral("Cannot enter the data folder %1.").arg(choice.workFolder), true);
        return false;
    }
    return true;
}

void reportStartupProblem(const QString &text, bool fatal)
{
    qCritical().noquote() << "r7config:" << text;
    const QString platform = QGuiApplication::platformName();
    // A message box needs a QApplication on a platform with a screen; offscreen and minimal have
    // none, so there only the error channel gets the text.
    if (qobject_cast<QApplication *>(QCoreApplication::instance()) && platform != QLatin1String("offscreen")
        && platform != QLatin1String("minimal")) {
        if (fatal)
            QMessageBox::critical(nullptr, QStringLiteral("r7config"), text);
        else
            QMessageBox::warning(nullptr, QStringLiteral("r7config"), text);
    }
}
