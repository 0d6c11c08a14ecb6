/*
 * When QT_QUICK_BACKEND or QSG_RHI_BACKEND is set, Qt keeps its own choice; otherwise the software
 * renderer is selected.
 */
#include "RenderPath.h"

#include <QQuickWindow>
#include <QSGRendererInterface>
#include <QtGlobal>

void chooseRenderPath()
{
    if (qEnvironmentVariableIsSet("QT_QUICK_BACKEND") || qEnvironmentVariableIsSet("QSG_RHI_BACKEND"))
        return;
    QQuickWindow::setGraphicsApi(QSGRendererInterface::Software);
}
