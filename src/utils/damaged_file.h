#pragma once

#include <QString>

namespace pacelark {

// Renames a file that cannot be read to "<name>.damaged-<UTC time>" (e.g.
// "documents.sqlite3.damaged-20260315T094512Z", a number added if that name is taken), so that
// the product can start afresh without destroying what may still be rescued. Never deletes.
// Returns the new path, or an empty text when the file could not be renamed.
QString setAsideDamagedFile(const QString& path);

}  // namespace pacelark
