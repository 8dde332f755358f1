#pragma once

#include "services/database/document_database.h"

#include <QObject>
#include <QString>
#include <QTimer>

#include <chrono>
#include <map>
#include <memory>

namespace pacelark::db {

class SqliteDocumentStore;
struct StoredDocument;

// The embedded database: the documents in one SQLite file on this machine. Listens see this
// object's writes at once and writes by other connections or processes on the same file within
// one poll interval.
class SqliteDatabase final : public DocumentDatabase {
public:
    // How often the file is checked for other connections' writes while anything listens.
    static constexpr std::chrono::milliseconds kDefaultPollInterval{25};

    // Opens (creating if needed) the file; throws DatabaseError when it cannot be used.
    explicit SqliteDatabase(const QString& filePath, std::chrono::milliseconds pollInterval = kDefaultPollInterval);
    ~SqliteDatabase() override;

    // The file in the user's application data folder.
    static QString defaultFilePath();

    QCoro::Task<std::optional<Json>> get(const DocumentPath& path) override;
    QCoro::Task<void> set(const DocumentPath& path, Json content) override;
    QCoro::Task<void> remove(const DocumentPath& path) override;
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
    void scheduleRefresh();
    void refresh();
    // Delivers the listener's state if it changed; false if this database was destroyed meanwhile.
    bool refreshListener(Listener& listener);
    std::vector<StoredDocument> read(const Listener& listener);
    void deliver(Listener& listener, std::vector<StoredDocument> documents);
    void pollForeignWrites();

    std::unique_ptr<SqliteDocumentStore> store_;
    QObject context_;
    QTimer pollTimer_;
    std::map<int, std::shared_ptr<Listener>> listeners_;
    int nextListenerId_ = 0;
    std::int64_t seenDataVersion_ = 0;
    bool refreshQueued_ = false;
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace pacelark::db
