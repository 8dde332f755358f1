#include "services/database/sqlite/sqlite_document_store.h"

#include "services/database/json_content.h"
#include "utils/json_depth.h"

#include <QFileInfo>
#include <QStorageInfo>

namespace pacelark::db {
namespace {

constexpr std::int64_t kSchemaVersion = 1;
// Below this much free space a write of a few pages may already fail.
constexpr std::uint64_t kMinFreeBytes = 256 * 1024;

Json parseContent(const std::string& text)
{
    if (nestsDeeperThan(text))
        throw DatabaseError(ErrorCode::DataLoss, "a stored document is nested deeper than the product ever writes");
    Json content = Json::parse(text, nullptr, false);
    if (content.is_discarded() || !content.is_object())
        throw DatabaseError(ErrorCode::DataLoss, "a stored document is not a JSON object");
    return withSortedKeys(content);
}

// The path, once its disk has room for a few writes.
const std::string& withFreeSpace(const std::string& filePath)
{
    const QStorageInfo disk(QFileInfo(QString::fromStdString(filePath)).absolutePath());
    if (disk.isValid() && static_cast<std::uint64_t>(disk.bytesAvailable()) < kMinFreeBytes)
        throw DatabaseError(ErrorCode::ResourceExhausted, "the disk is full");
    return filePath;
}

// What went wrong at open, in words that name the file.
std::string openFailure(const std::string& filePath, const DatabaseError& error)
{
    const std::string file = "the database file " + filePath;
    switch (error.code()) {
    case ErrorCode::PermissionDenied:
        return file + " cannot be written (" + error.what() + ")";
    case ErrorCode::ResourceExhausted:
        return file + " cannot be written: its disk is full (" + error.what() + ")";
    case ErrorCode::DataLoss:
        return file + " is damaged or is not a database (" + error.what() + ")";
    case ErrorCode::FailedPrecondition:
        return file + " was made by a newer version of the app (" + error.what() + ")";
    default:
        return file + " cannot be opened (" + error.what() + ")";
    }
}

}  // namespace

SqliteDocumentStore::SqliteDocumentStore(const std::string& filePath)
try : connection_(withFreeSpace(filePath)) {
    open();
} catch (const DatabaseError& error) {
    throw DatabaseError(error.code(), openFailure(filePath, error));
}

void SqliteDocumentStore::open()
{
    {
        auto mode = connection_.prepare("PRAGMA journal_mode=WAL");
        if (!mode.step() || mode.columnText(0) != "wal")
            throw DatabaseError(ErrorCode::Unavailable, "the database file cannot use a write-ahead log");
    }
    // A write is durable once it completes.
    connection_.execute("PRAGMA synchronous=FULL");
    createSchema();
}

void SqliteDocumentStore::createSchema()
{
    SqliteWriteTransaction transaction(connection_);
    auto versionQuery = connection_.prepare("PRAGMA user_version");
    versionQuery.step();
    const std::int64_t version = versionQuery.columnInt(0);
    if (version > kSchemaVersion)
        throw DatabaseError(ErrorCode::FailedPrecondition, "the database file was made by a newer version");
    if (version == kSchemaVersion)
        return;
    connection_.execute(
        "CREATE TABLE documents ("
        "  collection TEXT NOT NULL,"
        "  id TEXT NOT NULL,"
        "  revision INTEGER NOT NULL,"
        "  content TEXT NOT NULL,"
        "  PRIMARY KEY (collection, id)"
        ") WITHOUT ROWID;"
        "CREATE TABLE counters (name TEXT PRIMARY KEY, value INTEGER NOT NULL) WITHOUT ROWID;"
        "INSERT INTO counters (name, value) VALUES ('revision', 0);"
        "PRAGMA user_version = 1;");
    transaction.commit();
}

std::optional<StoredDocument> SqliteDocumentStore::get(const std::string& collection, const std::string& id)
{
    auto query = connection_.prepare("SELECT revision, content FROM documents WHERE collection = ?1 AND id = ?2");
    query.bind(1, collection).bind(2, id);
    if (!query.step())
        return std::nullopt;
    return StoredDocument{id, query.columnInt(0), parseContent(query.columnText(1))};
}

std::vector<StoredDocument> SqliteDocumentStore::list(const std::string& collection)
{
    auto query = connection_.prepare("SELECT id, revision, content FROM documents WHERE collection = ?1 ORDER BY id");
    query.bind(1, collection);
    std::vector<StoredDocument> documents;
    while (query.step())
        documents.push_back({query.columnText(0), query.columnInt(1), parseContent(query.columnText(2))});
    return documents;
}

std::int64_t SqliteDocumentStore::count(const std::string& collection)
{
    auto query = connection_.prepare("SELECT COUNT(*) FROM documents WHERE collection = ?1");
    query.bind(1, collection);
    query.step();
    return query.columnInt(0);
}

void SqliteDocumentStore::put(const std::string& collection, const std::string& id, const Json& content)
{
    SqliteWriteTransaction transaction(connection_);
    putRow(collection, id, content);
    transaction.commit();
}

void SqliteDocumentStore::erase(const std::string& collection, const std::string& id)
{
    eraseRow(collection, id);
}

void SqliteDocumentStore::apply(const std::vector<DocumentWrite>& writes)
{
    SqliteWriteTransaction transaction(connection_);
    for (const auto& write : writes) {
        if (write.content)
            putRow(write.path.parent().str(), write.path.id(), *write.content);
        else
            eraseRow(write.path.parent().str(), write.path.id());
    }
    transaction.commit();
}

void SqliteDocumentStore::putRow(const std::string& collection, const std::string& id, const Json& content)
{
    const std::string text = content.dump();
    auto bump = connection_.prepare("UPDATE counters SET value = value + 1 WHERE name = 'revision' RETURNING value");
    if (!bump.step())
        throw DatabaseError(ErrorCode::DataLoss, "the revision counter is missing");
    const std::int64_t revision = bump.columnInt(0);
    bump.run();
    connection_.prepare("INSERT OR REPLACE INTO documents (collection, id, revision, content) VALUES (?1, ?2, ?3, ?4)")
        .bind(1, collection)
        .bind(2, id)
        .bind(3, revision)
        .bind(4, text)
        .run();
}

void SqliteDocumentStore::eraseRow(const std::string& collection, const std::string& id)
{
    auto statement = connection_.prepare("DELETE FROM documents WHERE collection = ?1 AND id = ?2");
    statement.bind(1, collection).bind(2, id).run();
}

std::int64_t SqliteDocumentStore::dataVersion()
{
    auto query = connection_.prepare("PRAGMA data_version");
    query.step();
    return query.columnInt(0);
}

}  // namespace pacelark::db
