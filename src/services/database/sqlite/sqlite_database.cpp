/*
 * Answers document reads and writes straight from the store and turns changes into listener
 * events. Own writes queue a refresh, while commits by other connections arrive through the
 * notifier, which calls checkForeignWrites(); both end in refresh(), which reads the active
 * listeners again and delivers where revisions differ. New listeners and retries read only
 * themselves, from the event loop. Callbacks may unregister listeners or destroy the database, so
 * code that goes on after one relies on shared pointers and a copy of the alive flag.
 */
#include "services/database/sqlite/sqlite_database.h"

#include "services/database/backoff.h"
#include "services/database/json_content.h"
#include "services/database/sqlite/sqlite_change_notifier.h"
#include "services/database/sqlite/sqlite_document_store.h"
#include "utils/one_shot_timer.h"

#include <QDir>
#include <QStandardPaths>

namespace pacelark::db {
namespace {

// Whether reading again later may succeed. Locks, input/output errors, a full disk and a
// document that another connection may yet rewrite all pass; a file that may not be read or a
// request that is wrong never will.
bool mayPass(ErrorCode code)
{
    switch (code) {
    case ErrorCode::InvalidArgument:
    case ErrorCode::PermissionDenied:
    case ErrorCode::FailedPrecondition:
    case ErrorCode::Unimplemented:
        return false;
    // Codes not listed count as passing, so DataLoss, for one, is retried.
    default:
        return true;
    }
}

}  // namespace

// One listen: a document (id set) or a whole collection, with the revisions last delivered.
struct SqliteDatabase::Listener {
    std::string collection;
    // Decides which callback is used: onDocument when set, onCollection when empty.
    std::optional<std::string> id;
    std::function<void(std::optional<Json>)> onDocument;
    std::function<void(std::vector<Document>)> onCollection;
    std::function<void(std::exception_ptr)> onError;
    ListenStateCallback onState;
    ListenState state = ListenState::Connecting;
    Backoff backoff;
    std::unique_ptr<OneShotTimer> retryTimer;
    bool active = true;
    // Tells "nothing sent yet" from "sent as empty". A missing document has no revisions, which
    // equals the initial list, so without this flag its first event would never go out.
    bool delivered = false;
    // Id and revision pairs in the order read, so additions, removals and rewrites all make the
    // lists differ.
    std::vector<std::pair<std::string, std::int64_t>> revisions;

    // May run from inside one of the listener's own callbacks. Clearing a function while it
    // executes would destroy it, which is why the callers invoke a copy.
    void stop()
    {
        active = false;
        onDocument = nullptr;
        onCollection = nullptr;
        onError = nullptr;
        onState = nullptr;
        retryTimer.reset();
    }

    void setState(ListenState next)
    {
        if (state == next)
            return;
        // Stored before the callback runs, so a nested call sees the new state. Because equal
        // states return early, a row of failed retries reports Reconnecting once.
        state = next;
        if (const auto callback = onState)
            callback(next);
    }
};

SqliteDatabase::SqliteDatabase(const QString& filePath)
    : store_(std::make_unique<SqliteDocumentStore>(filePath.toStdString())),
      notifier_(std::make_unique<SqliteChangeNotifier>(filePath, [this] { return checkForeignWrites(); }))
{
    // The mark for later comparison: commits made before this point do not count as news.
    seenDataVersion_ = store_->dataVersion();
}

// Registrations and running refreshes hold copies of this flag, which outlives the object, and
// test it before touching members.
SqliteDatabase::~SqliteDatabase()
{
    *alive_ = false;
}

QString SqliteDatabase::defaultFilePath()
{
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
    if (folder.isEmpty())
        throw DatabaseError(ErrorCode::Unavailable, "there is no application data folder for the database file");
    // Also succeeds when the folder already exists.
    if (!QDir().mkpath(folder))
        throw DatabaseError(ErrorCode::PermissionDenied,
                            "the folder " + folder.toStdString() + " for the database file cannot be created");
    return folder + "/documents.sqlite3";
}

QCoro::Task<std::optional<Json>> SqliteDatabase::get(const DocumentPath& path)
{
    // A document is stored under its collection's path and its own id. Nothing here suspends, so
    // the path reference is not needed after the call returns.
    auto stored = store_->get(path.parent().str(), path.id());
    if (!stored)
        co_return std::nullopt;
    co_return std::move(stored->content);
}

QCoro::Task<void> SqliteDatabase::set(const DocumentPath& path, Json content)
{
    // Checked before the store is touched: rejected content changes no row and queues no refresh.
    checkDocumentContent(content);
    store_->put(path.parent().str(), path.id(), content);
    scheduleRefresh();
    co_return;
}

QCoro::Task<void> SqliteDatabase::remove(const DocumentPath& path)
{
    store_->erase(path.parent().str(), path.id());
    // Queued even if there was no such document; the revision comparison then keeps listeners
    // quiet.
    scheduleRefresh();
    co_return;
}

QCoro::Task<void> SqliteDatabase::commit(std::vector<DocumentWrite> writes)
{
    // Every content is checked before the first row is touched.
    for (const auto& write : writes) {
        // A write without content has nothing to check.
        if (write.content)
            checkDocumentContent(*write.content);
    }
    if (writes.empty())
        co_return;
    // If this throws, no refresh is queued.
    store_->apply(writes);
    scheduleRefresh();
}

QCoro::Task<std::vector<Document>> SqliteDatabase::getAll(const CollectionPath& path)
{
    std::vector<Document> documents;
    for (auto& stored : store_->list(path.str()))
        documents.push_back({std::move(stored.id), std::move(stored.content)});
    co_return documents;
}

QCoro::Task<std::int64_t> SqliteDatabase::count(const CollectionPath& path)
{
    co_return store_->count(path.str());
}

ListenRegistration SqliteDatabase::listen(const DocumentPath& path, std::function<void(std::optional<Json>)> onEvent,
                                          std::function<void(std::exception_ptr)> onError, ListenStateCallback onState)
{
    auto listener = std::make_shared<Listener>();
    listener->collection = path.parent().str();
    listener->id = path.id();
    listener->onDocument = std::move(onEvent);
    listener->onError = std::move(onError);
    listener->onState = std::move(onState);
    return addListener(std::move(listener));
}

ListenRegistration SqliteDatabase::listenAll(const CollectionPath& path,
                                             std::function<void(std::vector<Document>)> onEvent,
                                             std::function<void(std::exception_ptr)> onError,
                                             ListenStateCallback onState)
{
    auto listener = std::make_shared<Listener>();
    listener->collection = path.str();
    // The id stays empty, which makes read() list the collection and deliver() use onCollection.
    listener->onCollection = std::move(onEvent);
    listener->onError = std::move(onError);
    listener->onState = std::move(onState);
    return addListener(std::move(listener));
}

ListenRegistration SqliteDatabase::addListener(std::shared_ptr<Listener> listener)
{
    // Ids only count up, so an old registration cannot remove a newer listener.
    const int id = nextListenerId_++;
    std::weak_ptr<Listener> weak = listener;
    listeners_.emplace(id, std::move(listener));
    notifier_->start();
    // A new listener reads only itself: the others already have what is current.
    readLater(weak);
    // The map owns the listener and the registration holds it weakly. Stopping needs only the
    // listener and so works after the database is gone; forget() needs the database, hence the
    // flag test first.
    return ListenRegistration([this, weak, id, alive = alive_] {
        if (auto listener = weak.lock())
            listener->stop();
        if (*alive)
            forget(id);
    });
}

void SqliteDatabase::forget(int id)
{
    // Does nothing if refresh() has already dropped the listener. The watch on the file ends with
    // the last one.
    listeners_.erase(id);
    if (listeners_.empty())
        notifier_->stop();
}

void SqliteDatabase::scheduleRefresh()
{
    // Three writes in a row before the event loop runs cause one refresh, and listeners see only
    // the final state.
    if (refreshQueued_ || listeners_.empty())
        return;
    refreshQueued_ = true;
    // Queued so that no listener is called from inside the write. With context_ as receiver, the
    // call is dropped if the database is destroyed first.
    QMetaObject::invokeMethod(&context_, [this] { refresh(); }, Qt::QueuedConnection);
}

bool SqliteDatabase::checkForeignWrites()
{
    std::int64_t version = 0;
    try {
        version = store_->dataVersion();
    } catch (const DatabaseError&) {
        // The seen version is left as it was, so the next successful check still notices the
        // change.
        return false;  // Looked at again shortly, or at the next write.
    }
    if (version == seenDataVersion_)
        return false;
    // Updated before refresh(), whose callbacks may destroy this object; no member is touched
    // after it. Going from version 7 to 9 still means one refresh.
    seenDataVersion_ = version;
    refresh();
    return true;
}

void SqliteDatabase::refresh()
{
    // Cleared first, so that a write made by a callback during this pass queues another one.
    refreshQueued_ = false;
    // Callbacks may add or remove listeners, which would upset iteration over the map. The copy
    // also keeps a removed listener alive until the pass ends.
    std::vector<std::shared_ptr<Listener>> current;
    for (const auto& [id, listener] : listeners_)
        current.push_back(listener);
    for (const auto& listener : current) {
        // A listener stopped earlier in this pass is skipped. A false result means the database is
        // gone, so listeners_ must not be touched any more.
        if (listener->active && !refreshListener(listener))
            return;
    }
    // Drops listeners that ended with a lasting failure and whose registration has not removed
    // them.
    std::erase_if(listeners_, [](const auto& entry) { return !entry.second->active; });
    if (listeners_.empty())
        notifier_->stop();
}

std::vector<StoredDocument> SqliteDatabase::read(const Listener& listener)
{
    // Both kinds of listen yield a list, a single document giving one entry or none, so one
    // comparison serves both.
    if (!listener.id)
        return store_->list(listener.collection);
    std::vector<StoredDocument> documents;
    if (auto stored = store_->get(listener.collection, *listener.id))
        documents.push_back(std::move(*stored));
    return documents;
}

// The caller must hold its own shared pointer throughout: a callback may erase the map's one, and
// the listener is still used afterwards.
bool SqliteDatabase::refreshListener(const std::shared_ptr<Listener>& shared)
{
    Listener& listener = *shared;
    const auto alive = alive_;
    try {
        auto documents = read(listener);
        std::vector<std::pair<std::string, std::int64_t>> revisions;
        for (const auto& document : documents)
            revisions.emplace_back(document.id, document.revision);
        // If "b" is deleted, [(a,3), (b,1)] becomes [(a,3)] and is delivered; a read with the same
        // pairs is not.
        if (!listener.delivered || revisions != listener.revisions) {
            listener.delivered = true;
            listener.revisions = std::move(revisions);
            deliver(listener, std::move(documents));
        }
        // The event callback may have stopped the listener or destroyed the database, and then no
        // state is reported.
        if (*alive && listener.active) {
            // A good read, whatever triggered it, starts the pauses over and discards a retry
            // still waiting.
            listener.backoff.reset();
            listener.retryTimer.reset();
            listener.setState(ListenState::Live);
        }
    } catch (const DatabaseError& error) {
        if (mayPass(error.code())) {
            // Armed before the state callback, which may destroy the database. If the callback
            // stops the listener instead, stop() discards the timer again.
            retryLater(shared);
            listener.setState(ListenState::Reconnecting);
        } else {
            listener.setState(ListenState::Failed);
            // Copied after the state callback, so a listener stopped there gets no error, and
            // before stop(), which clears it.
            auto onError = listener.onError;
            listener.stop();
            if (onError)
                onError(std::current_exception());
        }
    }
    return *alive;
}

void SqliteDatabase::retryLater(const std::shared_ptr<Listener>& listener)
{
    // The listener owns the timer, so a strong pointer in the timer's function would form a cycle
    // and keep both alive.
    std::weak_ptr<Listener> weak = listener;
    // Queued, so that the retry may arm the next timer while this one's handle is free.
    listener->retryTimer = TimerScheduler::instance().start(listener->backoff.next(), [this, weak] { readLater(weak); });
}

void SqliteDatabase::readLater(std::weak_ptr<Listener> listener)
{
    QMetaObject::invokeMethod(
        &context_,
        [this, weak = std::move(listener)] {
            // Tested when the call runs, since the listener may have been stopped or released
            // while it was queued.
            if (auto listener = weak.lock(); listener && listener->active)
                refreshListener(listener);
        },
        Qt::QueuedConnection);
}

void SqliteDatabase::deliver(Listener& listener, std::vector<StoredDocument> documents)
{
    if (listener.id) {
        // A copy, because the callback may stop this listener and so clear onDocument while it
        // runs.
        const auto onEvent = listener.onDocument;
        // An empty list means the document does not exist, which is delivered as nullopt.
        onEvent(documents.empty() ? std::nullopt : std::optional<Json>(std::move(documents.front().content)));
        return;
    }
    std::vector<Document> event;
    for (auto& document : documents)
        event.push_back({std::move(document.id), std::move(document.content)});
    const auto onEvent = listener.onCollection;
    onEvent(std::move(event));
}

}  // namespace pacelark::db
