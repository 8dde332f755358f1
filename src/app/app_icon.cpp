#include "app/app_icon.h"

namespace pacelark {

QIcon appIcon()
{
    QIcon icon;
    for (const int size : {16, 24, 32, 48, 64, 128, 256, 512})
        icon.addFile(QStringLiteral(":/icons/%1x%1/apps/pacelark.png").arg(size), QSize(size, size));
    return icon;
}

}  // namespace pacelark
