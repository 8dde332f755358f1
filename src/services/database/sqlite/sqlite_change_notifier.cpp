#include "services/database/sqlite/sqlite_change_notifier.h"

#include <QFileInfo>

namespace pacelark::db {
namespace {

// Delays of the checks after a report, each four times the one before.
constexpr int kFirstRecheckMs = 1;
constexpr int kRechecks = 6;

}  // namespace

SqliteChangeNotifier::SqliteChangeNotifier(const QString& databaseFile, std::function<bool()> check)
    : log_(databaseFile + "-wal"), folder_(QFileInfo(databaseFile).absolutePath()), check_(std::move(check))
{
    recheck_.setSingleShot(true);
    recheck_.setTimerType(Qt::PreciseTimer);
    QObject::connect(&recheck_, &QTimer::timeout, &context_, [this] { recheck(); });
    QObject::connect(&watcher_, &QFileSystemWatcher::fileChanged, &context_, [this] { onReport(); });
    // The log is made anew when every connection to the file has closed and one opens again.
    QObject::connect(&watcher_, &QFileSystemWatcher::directoryChanged, &context_, [this] {
        if (QFileInfo::exists(log_))
            onReport();
    });
}

SqliteChangeNotifier::~SqliteChangeNotifier()
{
    *alive_ = false;
}

void SqliteChangeNotifier::start()
{
    if (active_)
        return;
    active_ = true;
    watch();
}

void SqliteChangeNotifier::stop()
{
    active_ = false;
    recheck_.stop();
    if (!watcher_.files().isEmpty())
        watcher_.removePaths(watcher_.files());
    if (!watcher_.directories().isEmpty())
        watcher_.removePaths(watcher_.directories());
}

void SqliteChangeNotifier::watch()
{
    // The log while it exists (a removed file drops out of the watch); while it does not, its
    // folder, to see it come back. Looked at again after watching the folder, in case the log
    // appeared in between.
    for (int pass = 0; pass < 2; ++pass) {
        if (QFileInfo::exists(log_)) {
            if (!watcher_.files().contains(log_))
                watcher_.addPath(log_);
            if (watcher_.directories().contains(folder_))
                watcher_.removePath(folder_);
            return;
        }
        if (!watcher_.directories().contains(folder_))
            watcher_.addPath(folder_);
    }
}

void SqliteChangeNotifier::onReport()
{
    if (!active_)
        return;
    watch();
    rechecks_ = 0;
    recheck();
}

void SqliteChangeNotifier::recheck()
{
    if (!active_)
        return;
    // What the check delivers may end this notifier's owner, and so the notifier.
    const auto alive = alive_;
    const auto check = check_;
    const bool found = check();
    if (!*alive)
        return;
    // The report that woke us may belong to a commit still on its way to being visible, even
    // when this check found an earlier one: commits keep it looking.
    if (found)
        rechecks_ = 0;
    if (rechecks_ >= kRechecks)
        return;
    recheck_.start(kFirstRecheckMs << (2 * rechecks_));
    ++rechecks_;
}

}  // namespace pacelark::db
