// Embedded database: whatever text a document row holds (another process, an older app, a
// damaged file), read back through the store as the app reads it, then as a record.
#include "fuzz_support.h"

#include "models/controller_model.h"
#include "services/database/sqlite/sqlite_connection.h"
#include "services/database/sqlite/sqlite_document_store.h"

#include <QDir>
#include <QTemporaryDir>

#include <memory>

using namespace pacelark;

namespace {

struct Files {
    QTemporaryDir folder;
    std::unique_ptr<db::SqliteDocumentStore> store;
    std::unique_ptr<db::SqliteConnection> other;  // writes rows behind the store's back
};

Files& files()
{
    static Files files = [] {
        Files made;
        const std::string path = QDir(made.folder.path()).filePath("documents.sqlite3").toStdString();
        made.store = std::make_unique<db::SqliteDocumentStore>(path);
        made.store->put("controllers", "a", {{"duration", 1000}});
        made.other = std::make_unique<db::SqliteConnection>(path);
        return made;
    }();
    return files;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    Files& f = files();
    f.other->prepare("UPDATE documents SET content = ?1 WHERE collection = 'controllers' AND id = 'a'")
        .bind(1, fuzz::asText(data, size))
        .run();
    try {
        const auto document = f.store->get("controllers", "a");
        fuzz::require(document && document->content.is_object(), "a readable document is an object");
        const auto listed = f.store->list("controllers");
        fuzz::require(listed.size() == 1 && listed.front().content == document->content, "a list reads the same");
        fuzz::decodeOrReject([&] { (void)MTimerController::fromMap(document->content)->timingState(); });
    } catch (const db::DatabaseError& error) {
        fuzz::require(error.code() == db::ErrorCode::DataLoss, "unreadable content is data loss");
    }
    return 0;
}
