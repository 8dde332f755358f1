#include "utils/damaged_file.h"

#include "utils/clock.h"

#include <QDateTime>
#include <QFile>

namespace pacelark {

QString setAsideDamagedFile(const QString& path)
{
    const auto now = std::chrono::duration_cast<std::chrono::milliseconds>(clock::now().time_since_epoch());
    const QString stamp = QDateTime::fromMSecsSinceEpoch(now.count(), Qt::UTC).toString("yyyyMMdd'T'HHmmss'Z'");
    const QString base = path + ".damaged-" + stamp;
    for (int n = 1; n < 100; ++n) {
        const QString target = n == 1 ? base : base + "-" + QString::number(n);
        if (QFile::exists(target))
            continue;
        return QFile::rename(path, target) ? target : QString();
    }
    return {};
}

}  // namespace pacelark
