// The embedded database refuses at open a file it could not read or write, saying which file and
// why, and never touches it; a file it creates is private to its owner.
#include "database_test_support.h"
#include "services/database/sqlite/sqlite_database.h"
#include "support/file_permissions.h"
#include "support/temp_dirs.h"

#include <QDir>
#include <QFile>
#include <gmock/gmock.h>
#include <sqlite3.h>

#include <sys/stat.h>

namespace pacelark::testing {
namespace {

using ::testing::HasSubstr;

// The database is local and gone on return, so what a case does next, such as a chmod, meets a
// file this helper no longer holds open.
void makeDatabase(const QString& file)
{
    db::SqliteDatabase database(file);
    runTask(database.set(doc("controllers/abc123"), {{"duration", 1}}));
}

// Replaces whatever the file held. A failed ASSERT ends only this helper, not the test that called
// it.
void writeBytes(const QString& file, const QByteArray& bytes)
{
    QFile out(file);
    ASSERT_TRUE(out.open(QIODevice::WriteOnly | QIODevice::Truncate));
    out.write(bytes);
}

// A file that cannot be opened reads as empty bytes, which is what the case without a file
// compares before and after.
QByteArray readBytes(const QString& file)
{
    QFile in(file);
    return in.open(QIODevice::ReadOnly) ? in.readAll() : QByteArray();
}

void setUserVersion(const QString& file, int version)
{
    sqlite3* handle = nullptr;
    sqlite3_open(file.toUtf8().constData(), &handle);
    sqlite3_exec(handle, ("PRAGMA user_version = " + std::to_string(version)).c_str(), nullptr, nullptr, nullptr);
    sqlite3_close(handle);
}

unsigned modeOf(const QString& file)
{
    struct stat info {};
    ::stat(file.toLocal8Bit().constData(), &info);
    // The mask drops the file type bits and keeps the permissions: 0100600 becomes 0600.
    return info.st_mode & 0777;
}

TEST(SqliteOpen, AFileThatCannotBeUsedIsRefusedWithItsReasonAndLeftAsItWas)
{
    // Each row brings the folder and file into one unusable state and names the error code that
    // opening must then throw.
    const struct {
        const char* what;
        std::function<void(const QString& folder, const QString& file)> prepare;
        db::ErrorCode code;
    } cases[] = {
        {"a read-only file",
         [](const QString&, const QString& file) {
             makeDatabase(file);
             ::chmod(file.toLocal8Bit().constData(), 0444);
         },
         db::ErrorCode::PermissionDenied},
        {"a read-only folder without the file",
         [](const QString& folder, const QString&) { ::chmod(folder.toLocal8Bit().constData(), 0555); },
         db::ErrorCode::PermissionDenied},
        {"a read-only folder with the file",
         [](const QString& folder, const QString& file) {
             makeDatabase(file);
             ::chmod(folder.toLocal8Bit().constData(), 0555);
         },
         db::ErrorCode::PermissionDenied},
        {"random bytes",
         [](const QString&, const QString& file) {
             QByteArray bytes(8192, '\0');
             // A fixed formula gives the same bytes in each run: the first is 13, the second (7919
             // + 13) % 251 = 151.
             for (int i = 0; i < bytes.size(); ++i)
                 bytes[i] = static_cast<char>((i * 7919 + 13) % 251);
             writeBytes(file, bytes);
         },
         db::ErrorCode::DataLoss},
        {"a text file", [](const QString&, const QString& file) { writeBytes(file, "not a database\n"); },
         db::ErrorCode::DataLoss},
        {"a file of a newer version",
         [](const QString&, const QString& file) {
             makeDatabase(file);
             setUserVersion(file, 99);
         },
         db::ErrorCode::FailedPrecondition},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const QString folder = freshTempDir() + "/data";
        QDir().mkpath(folder);
        const QString file = folder + "/documents.sqlite3";
        c.prepare(folder, file);
        // Read after the preparation, so that the comparison below covers only what the attempt to
        // open did.
        const QByteArray before = readBytes(file);
        {
            // Held only around the attempt to open; preparing the case and reading the file back
            // happen outside it.
            FilePermissionsObeyed obeyed;
            try {
                db::SqliteDatabase database(file);
                // Reached only if the constructor did not throw. The failure is not fatal, so the
                // remaining cases still run and the folder's mode is still restored.
                ADD_FAILURE() << "opened";
            } catch (const db::DatabaseError& error) {
                EXPECT_EQ(error.code(), c.code) << error.what();
                EXPECT_THAT(error.what(), HasSubstr(file.toStdString()));
            }
        }
        // Mode 0555 still lets the folder be entered, so the file can be read back before the
        // write permission returns.
        EXPECT_EQ(readBytes(file), before) << "the file is left as it was";
        ::chmod(folder.toLocal8Bit().constData(), 0755);
    }
}

TEST(SqliteOpen, ANewFileAndItsLogAreReadableByTheirOwnerOnly)
{
    const QString file = freshTempDir() + "/documents.sqlite3";
    db::SqliteDatabase database(file);
    runTask(database.set(doc("controllers/abc123"), {{"duration", 1}}));
    // SQLite keeps the -wal and -shm files beside the database while it is open and normally
    // deletes them when the last connection closes, so the database above must still be alive
    // here.
    for (const QString& path : {file, file + "-wal", file + "-shm"}) {
        SCOPED_TRACE(path.toStdString());
        ASSERT_TRUE(QFile::exists(path));
        EXPECT_EQ(modeOf(path), 0600u);
    }
}

}  // namespace
}  // namespace pacelark::testing
