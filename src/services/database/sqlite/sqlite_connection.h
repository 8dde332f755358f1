#pragma once

#include <cstdint>
#include <string>
#include <string_view>

struct sqlite3;
struct sqlite3_stmt;

namespace pacelark::db {

// One prepared SQL statement with bound parameters; failures become DatabaseError.
class SqliteStatement {
public:
    SqliteStatement(sqlite3* db, std::string_view sql);
    ~SqliteStatement();
    SqliteStatement(const SqliteStatement&) = delete;
    SqliteStatement& operator=(const SqliteStatement&) = delete;

    // Parameters are numbered from 1.
    SqliteStatement& bind(int index, std::string_view text);
    SqliteStatement& bind(int index, std::int64_t value);
    // Runs to the next row; false when there is none left.
    bool step();
    // Runs a statement that yields no rows.
    void run();
    std::int64_t columnInt(int column) const;
    std::string columnText(int column) const;

private:
    sqlite3* db_;
    sqlite3_stmt* stmt_ = nullptr;
};

// An open connection to one SQLite file, shared safely with other connections and processes
// (write-ahead log, busy timeout).
class SqliteConnection {
public:
    explicit SqliteConnection(const std::string& filePath);
    ~SqliteConnection();
    SqliteConnection(const SqliteConnection&) = delete;
    SqliteConnection& operator=(const SqliteConnection&) = delete;

    SqliteStatement prepare(std::string_view sql) { return SqliteStatement(db_, sql); }
    // Runs SQL text without parameters (one or more statements).
    void execute(const char* sql);

private:
    sqlite3* db_ = nullptr;
};

// An immediate write transaction: committed by commit(), rolled back if left without it.
class SqliteWriteTransaction {
public:
    explicit SqliteWriteTransaction(SqliteConnection& connection);
    ~SqliteWriteTransaction();
    SqliteWriteTransaction(const SqliteWriteTransaction&) = delete;
    SqliteWriteTransaction& operator=(const SqliteWriteTransaction&) = delete;
    void commit();

private:
    SqliteConnection& connection_;
    bool open_ = true;
};

// Throws the DatabaseError that matches an SQLite result code.
[[noreturn]] void throwSqliteError(sqlite3* db, int resultCode, std::string_view what);

}  // namespace pacelark::db
