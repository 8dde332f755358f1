#include "app/app_icon.h"

#include <QGuiApplication>
#include <QQuickWindow>

namespace pacelark {

QIcon appIcon()
{
    QIcon icon;
    // Each size is decoded and kept for as long as the app runs; 256 and 512 would add 1.3 MiB.
    for (const int size : {16, 24, 32, 48, 64, 128})
        icon.addFile(QStringLiteral(":/icons/%1x%1/apps/pacelark.png").arg(size), QSize(size, size));
    return icon;
}

void useAppIconAfterFirstFrame(QQuickWindow& window)
{
    QObject::connect(
        &window, &QQuickWindow::frameSwapped, qGuiApp, [] { QGuiApplication::setWindowIcon(appIcon()); },
        static_cast<Qt::ConnectionType>(Qt::QueuedConnection | Qt::SingleShotConnection));
}

}  // namespace pacelark
