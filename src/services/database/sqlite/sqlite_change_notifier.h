#pragma once

#include <QFileSystemWatcher>
#include <QObject>
#include <QString>
#include <QTimer>

#include <functional>
#include <memory>

namespace pacelark::db {

// Wakes its owner when another connection, in this process or another, may have committed to
// an SQLite file in write-ahead-log mode. Every commit writes the file's log ("<file>-wal")
// and the system reports each write to a file watcher at once, so an idle process sleeps and
// a change is seen within a millisecond. No thread and no periodic timer.
//
// A commit becomes visible a moment after its last write to the log (when the log's index in
// shared memory is updated), so a report can come too early, and the report of a later commit
// can arrive with an earlier one: after each report `check` is called again after 1, 4, 16,
// 64, 256 and 1024 ms, the series starting over whenever it finds a commit. Own writes wake it
// too; `check` tells them apart (SQLite's data_version ignores the connection's own commits).
class SqliteChangeNotifier {
public:
    // `check` looks for other connections' commits and returns whether it found one.
    SqliteChangeNotifier(const QString& databaseFile, std::function<bool()> check);
    ~SqliteChangeNotifier();
    SqliteChangeNotifier(const SqliteChangeNotifier&) = delete;
    SqliteChangeNotifier& operator=(const SqliteChangeNotifier&) = delete;

    void start();
    void stop();
    bool isActive() const { return active_; }

private:
    void watch();
    void onReport();
    void recheck();

    QString log_;
    QString folder_;
    std::function<bool()> check_;
    QObject context_;
    QFileSystemWatcher watcher_;
    QTimer recheck_;
    int rechecks_ = 0;
    bool active_ = false;
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace pacelark::db
