#pragma once

#include <QDateTime>
#include <QString>

namespace pacelark {

// Renames a damaged file to "<file>.damaged-<UTC time>" so that the app can start with a new
// one; nothing is deleted. A database's companion files ("-wal", "-shm", "-journal") move with
// it under the matching names, so the new database never meets the old one's log. Returns the
// new name; throws std::runtime_error when the file cannot be moved (and leaves it in place).
QString moveAside(const QString& file, const QDateTime& now = QDateTime::currentDateTimeUtc());

}  // namespace pacelark
