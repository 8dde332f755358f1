/*
 * Creates temporary directories that are kept in one shared list, and points the user directory
 * variables at them.
 */
#include "support/temp_dirs.h"

#include <QDir>
#include <QTemporaryDir>

#include <cstdlib>
#include <memory>
#include <vector>

namespace pacelark::testing {
namespace {
// A function-local static is built on first use and destroyed at normal exit, when each
// QTemporaryDir removes its directory.
std::vector<std::unique_ptr<QTemporaryDir>>& dirs()
{
    static std::vector<std::unique_ptr<QTemporaryDir>> all;
    return all;
}
}  // namespace

QString freshTempDir()
{
    auto dir = std::make_unique<QTemporaryDir>();
    // Read before the move, which leaves dir null.
    const QString path = dir->path();
    dirs().push_back(std::move(dir));
    return path;
}

void isolateUserDirectories()
{
    const QString root = freshTempDir();
    for (const char* name : {"XDG_DATA_HOME", "XDG_CONFIG_HOME", "XDG_CACHE_HOME", "HOME"}) {
        const QString path = root + "/" + name;
        QDir().mkpath(path);
        ::setenv(name, path.toLocal8Bit().constData(), 1);
    }
}

}  // namespace pacelark::testing
