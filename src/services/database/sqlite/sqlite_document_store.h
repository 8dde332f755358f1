#pragma once

#include "services/database/document_database.h"
#include "services/database/sqlite/sqlite_connection.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace pacelark::db {

// A document as the embedded database holds it. The revision is unique across the file and
// grows with every write, so equal revisions mean an unchanged document.
struct StoredDocument {
    std::string id;
    std::int64_t revision = 0;
    Json content;
};

// The documents of one SQLite file: schema, reads and whole-document writes, synchronous.
// Documents are keyed by their collection path and id; every value reaches SQL as a bound
// parameter.
class SqliteDocumentStore {
public:
    // Opens (creating if needed, readable by its owner only) the file and its schema. Throws
    // DatabaseError, with a message that names the file, when it cannot be used:
    //   PermissionDenied    the file or its folder cannot be written (SQLite would open it for
    //                       reading only, and every write would fail later),
    //   ResourceExhausted   its disk is full,
    //   DataLoss            it is damaged or not a database,
    //   FailedPrecondition  a newer version of the app made it,
    //   Unavailable         anything else (a lock held too long, an input/output error).
    explicit SqliteDocumentStore(const std::string& filePath);

    std::optional<StoredDocument> get(const std::string& collection, const std::string& id);
    // In ascending id order.
    std::vector<StoredDocument> list(const std::string& collection);
    std::int64_t count(const std::string& collection);
    void put(const std::string& collection, const std::string& id, const Json& content);
    void erase(const std::string& collection, const std::string& id);
    // Applies the writes in order in one transaction: all of them, or none when one fails.
    void apply(const std::vector<DocumentWrite>& writes);
    // Changes whenever another connection (in any process) commits to the file.
    std::int64_t dataVersion();

private:
    void open();
    void createSchema();
    // The row writes, inside a transaction the caller holds.
    void putRow(const std::string& collection, const std::string& id, const Json& content);
    void eraseRow(const std::string& collection, const std::string& id);
    SqliteConnection connection_;
};

}  // namespace pacelark::db
