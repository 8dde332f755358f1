#pragma once

#include "services/database/document_database.h"

#include <QObject>
#include <QString>
#include <map>
#include <memory>

namespace pacelark::db {

class SqliteChangeNotifier;
class SqliteDocumentStore;
struct StoredDocument;

// The embedded database: the documents in one SQLite file on this machine. Listens see this
// object's writes at once, and writes by other connections or processes on the same file as
// soon as the system reports them (see SqliteChangeNotifier). A listen whose read fails for a
// passing reason (a lock, an input/output error, a document being rewritten) is Reconnecting
// and reads again with backoff; only a failure that cannot pass ends it.
class SqliteDatabase final : public DocumentDatabase {
public:
    // Opens (creating if needed, readable by its owner only) the file. Throws DatabaseError when
    // it cannot be used, its message naming the file and its code telling why:
    //   PermissionDenied    the file or its folder cannot be written,
    //   ResourceExhausted   the disk is full,
    //   DataLoss            the file is damaged or is not a database,
    //   FailedPrecondition  a newer version of the app made it,
    //   Unavailable         anything else (a lock held too long, an input/output error).
    explicit SqliteDatabase(const QString& filePath);
    ~SqliteDatabase() override;

    // The file in the user's application data folder, which is created if missing (a folder
    // that cannot be created: DatabaseError PermissionDenied).
    static QString defaultFilePath();

    QCoro::Task<std::optional<Json>> get(const DocumentPath& path) override;
    QCoro::Task<void> set(const DocumentPath& path, Json content) override;
    QCoro::Task<void> remove(const DocumentPath& path) override;
    // One transaction: listens here and in other processes hear of the writes together, once
    // it has committed.
    QCoro::Task<void> commit(std::vector<DocumentWrite> writes) override;
    ListenRegistration listen(const DocumentPath& path, std::function<void(std::optional<Json>)> onEvent,
                              std::function<void(std::exception_ptr)> onError, ListenStateCallback onState = {}) override;
    QCoro::Task<std::vector<Document>> getAll(const CollectionPath& path) override;
    ListenRegistration listenAll(const CollectionPath& path, std::function<void(std::vector<Document>)> onEvent,
                                 std::function<void(std::exception_ptr)> onError,
                                 ListenStateCallback onState = {}) override;
    QCoro::Task<std::int64_t> count(const CollectionPath& path) override;

private:
    struct Listener;
    ListenRegistration addListener(std::shared_ptr<Listener> listener);
    void forget(int id);
    void scheduleRefresh();
    void refresh();
    // Delivers the listener's state if it changed; false if this database was destroyed meanwhile.
    // A read that fails for a passing reason is tried again after a backoff pause.
    bool refreshListener(const std::shared_ptr<Listener>& listener);
    void retryLater(const std::shared_ptr<Listener>& listener);
    // Reads the listener alone, from the event loop.
    void readLater(std::weak_ptr<Listener> listener);
    std::vector<StoredDocument> read(const Listener& listener);
    void deliver(Listener& listener, std::vector<StoredDocument> documents);
    // Delivers other connections' commits; false if there were none.
    bool checkForeignWrites();

    std::unique_ptr<SqliteDocumentStore> store_;
    QObject context_;
    std::unique_ptr<SqliteChangeNotifier> notifier_;
    std::map<int, std::shared_ptr<Listener>> listeners_;
    int nextListenerId_ = 0;
    std::int64_t seenDataVersion_ = 0;
    bool refreshQueued_ = false;
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace pacelark::db
