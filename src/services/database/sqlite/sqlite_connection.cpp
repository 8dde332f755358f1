/*
 * Wraps the SQLite C interface in objects that own their handles and turn result codes into
 * DatabaseError. A connection opens and configures the file, statements are compiled on its
 * handle, then bound, stepped and read, and a write transaction brackets such work with BEGIN,
 * COMMIT or ROLLBACK on the same connection. The error text is read back from the connection
 * handle, so a failure has to be raised before another call on that handle replaces it.
 */
#include "services/database/sqlite/sqlite_connection.h"

#include "services/database/database_error.h"
#include "utils/durable_file.h"

#include <sqlite3.h>

#include <cerrno>
#include <cstring>
#include <system_error>

namespace pacelark::db {
namespace {

constexpr int kBusyTimeoutMs = 5000;

// Extended codes keep the primary code in their low byte: SQLITE_IOERR_READ is 266, and 266 & 0xFF
// gives 10, SQLITE_IOERR.
ErrorCode codeFor(int resultCode, int systemError)
{
    switch (resultCode & 0xFF) {
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
        return ErrorCode::Unavailable;
    case SQLITE_CORRUPT:
    case SQLITE_NOTADB:
        return ErrorCode::DataLoss;
    case SQLITE_PERM:
    case SQLITE_READONLY:
    case SQLITE_AUTH:
        return ErrorCode::PermissionDenied;
    case SQLITE_FULL:
        return ErrorCode::ResourceExhausted;
    // These two codes say only that the system refused, so the operating system's error number
    // decides the category.
    case SQLITE_CANTOPEN:
    case SQLITE_IOERR:
        return codeForSystemError(systemError);
    default:
        return ErrorCode::Internal;
    }
}

}  // namespace

// Without a handle only the generic text for the code is available, and the system error counts as
// 0.
void throwSqliteError(sqlite3* db, int resultCode, std::string_view what)
{
    std::string message(what);
    message += ": ";
    message += db ? sqlite3_errmsg(db) : sqlite3_errstr(resultCode);
    throw DatabaseError(codeFor(resultCode, db ? sqlite3_system_errno(db) : 0), message);
}

// Creates a missing database file readable by its owner only (SQLite gives its side files the
// same mode). An existing file is left as it is.
void createPrivately(const std::string& filePath)
{
    try {
        createOwnerOnlyFile(filePath);
    } catch (const std::system_error& e) {
        throw DatabaseError(codeForSystemError(e.code().value()),
                            std::string("creating the database file: ") + e.code().message());
    }
}

SqliteStatement::SqliteStatement(sqlite3* db, std::string_view sql) : db_(db)
{
    // The length is passed because a string_view need not end in a zero. With no tail pointer,
    // anything after the first statement is ignored.
    const int rc = sqlite3_prepare_v2(db, sql.data(), static_cast<int>(sql.size()), &stmt_, nullptr);
    if (rc != SQLITE_OK)
        throwSqliteError(db, rc, "preparing a statement");
}

SqliteStatement::~SqliteStatement()
{
    sqlite3_finalize(stmt_);
}

SqliteStatement& SqliteStatement::bind(int index, std::string_view text)
{
    // SQLITE_TRANSIENT makes SQLite copy the text, so the caller's buffer may go away before
    // step().
    const int rc = sqlite3_bind_text(stmt_, index, text.data(), static_cast<int>(text.size()), SQLITE_TRANSIENT);
    if (rc != SQLITE_OK)
        throwSqliteError(db_, rc, "binding a parameter");
    return *this;
}

SqliteStatement& SqliteStatement::bind(int index, std::int64_t value)
{
    const int rc = sqlite3_bind_int64(stmt_, index, value);
    if (rc != SQLITE_OK)
        throwSqliteError(db_, rc, "binding a parameter");
    return *this;
}

bool SqliteStatement::step()
{
    const int rc = sqlite3_step(stmt_);
    if (rc == SQLITE_ROW)
        return true;
    if (rc == SQLITE_DONE)
        return false;
    throwSqliteError(db_, rc, "running a statement");
}

void SqliteStatement::run()
{
    // Stepping to the end matters: outside a transaction, a write commits only when its statement
    // finishes.
    while (step()) {
    }
}

std::int64_t SqliteStatement::columnInt(int column) const
{
    // Columns count from 0, unlike parameters, and a NULL reads as 0.
    return sqlite3_column_int64(stmt_, column);
}

std::string SqliteStatement::columnText(int column) const
{
    // The text is fetched before its size, so the byte count is that of the UTF-8 form. NULL
    // becomes an empty string.
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt_, column));
    return text ? std::string(text, static_cast<std::size_t>(sqlite3_column_bytes(stmt_, column))) : std::string();
}

SqliteConnection::SqliteConnection(const std::string& filePath)
{
    // Comes before the open, which would otherwise create a missing file with SQLite's default
    // permissions.
    createPrivately(filePath);
    const int rc = sqlite3_open_v2(filePath.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    if (rc != SQLITE_OK) {
        // A failed open usually still yields a handle that holds the details, so they are read
        // before closing. The destructor does not run when a constructor throws, hence the close
        // here.
        const std::string message = db_ ? sqlite3_errmsg(db_) : sqlite3_errstr(rc);
        const ErrorCode code = codeFor(rc, db_ ? sqlite3_system_errno(db_) : 0);
        sqlite3_close(db_);
        db_ = nullptr;
        throw DatabaseError(code, "opening the database file: " + message);
    }
    // SQLite quietly opens a file it may not write for reading only; every write would fail later.
    if (sqlite3_db_readonly(db_, "main") == 1) {
        sqlite3_close(db_);
        db_ = nullptr;
        throw DatabaseError(ErrorCode::PermissionDenied, "the database file is read-only");
    }
    sqlite3_extended_result_codes(db_, 1);
    // A call that meets a lock retries for up to 5000 ms before SQLITE_BUSY surfaces as
    // Unavailable.
    sqlite3_busy_timeout(db_, kBusyTimeoutMs);
}

SqliteConnection::~SqliteConnection()
{
    // Unlike sqlite3_close, this puts off the real close until the remaining statements are
    // finalized.
    sqlite3_close_v2(db_);
}

void SqliteConnection::execute(const char* sql)
{
    // Stops at the first failing statement; earlier ones in the text keep their effect unless a
    // transaction surrounds them.
    const int rc = sqlite3_exec(db_, sql, nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK)
        throwSqliteError(db_, rc, "running SQL");
}

SqliteWriteTransaction::SqliteWriteTransaction(SqliteConnection& connection) : connection_(connection)
{
    // IMMEDIATE takes the write lock now, so two writers queue on the busy timeout instead of
    // failing half-way with a lock upgrade.
    connection_.execute("BEGIN IMMEDIATE");
}

SqliteWriteTransaction::~SqliteWriteTransaction()
{
    if (open_) {
        try {
            connection_.execute("ROLLBACK");
        } catch (const DatabaseError&) {
            // Nothing more to undo: SQLite has already rolled the transaction back.
        }
    }
}

void SqliteWriteTransaction::commit()
{
    connection_.execute("COMMIT");
    // Reached only if COMMIT succeeded; when it throws, the destructor still rolls back.
    open_ = false;
}

}  // namespace pacelark::db
