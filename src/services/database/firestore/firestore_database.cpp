/*
 * Carries out document reads, queries, counts, writes and listens by turning paths and content
 * into the wire messages that the RPC client sends. A read hands the client a callback that
 * settles a Deferred, and a coroutine awaits that result. Writes go into a queue that commits them
 * through the same client, while each listen runs as a session owned by its registration and only
 * weakly known here. The parts help each other recover: a message on a listen makes the queue
 * retry, and the first wait for a retry can start the network watch, which then retries both. They
 * hold bare pointers to one another, so the order of teardown matters.
 */
#include "services/database/firestore/firestore_database.h"

#include "services/database/firestore/deferred.h"
#include "services/database/firestore/listen_session.h"
#include "services/database/firestore/rpc_client.h"
#include "services/database/wire/value_codec.h"
#include "services/database/firestore/write_queue.h"
#include "services/database/json_content.h"

#include <algorithm>

namespace pacelark::db::firestore {
namespace {

constexpr const char* kCountAlias = "count";

// Names only the last segment of the path; the caller puts the rest in the request's parent. For
// "controllers/abc123/schedules" the query selects "schedules" and the parent ends in
// "controllers/abc123".
v1::StructuredQuery collectionQuery(const CollectionPath& path)
{
    v1::StructuredQuery query;
    query.add_from()->set_collection_id(path.id());
    return query;
}

// Without a slash, rfind gives npos, and npos + 1 wraps to 0, so the whole name is returned.
std::string lastSegment(const std::string& name)
{
    return name.substr(name.rfind('/') + 1);
}

// Ends a Deferred exactly once, as it requires. When there is an error the value is ignored, and
// the awaiting coroutine sees the error as a thrown DatabaseError.
template <typename T>
void settle(Deferred<T>& deferred, std::optional<DatabaseError> error, T value)
{
    if (error)
        deferred.fail(std::make_exception_ptr(*error));
    else
        deferred.resolve(std::move(value));
}

}  // namespace

FirestoreDatabase::FirestoreDatabase(const FirestoreEndpoint& endpoint, FirestoreOptions options)
    : rpc_(std::make_unique<RpcClient>(endpoint)), timing_(options.timing), followNetwork_(options.followNetwork)
{
    // Stays null when no folder is given or the journal cannot be opened; the queue is built the
    // same way in either case.
    std::unique_ptr<WriteJournal> journal;
    if (options.journalFolder) {
        try {
            journal = std::make_unique<WriteJournal>(*options.journalFolder, endpoint);
        } catch (const DatabaseError&) {
            // Writes still go out; they just do not outlive this run.
        }
    }
    // The answers come back through the client, which is shut down before the observers go.
    rpc_->setClockSampleHandler([this](const ClockSample& sample) { clockObservers_.notify(sample); });
    // The send function keeps a bare pointer to the client, so the queue must be gone before the
    // client is.
    writes_ = std::make_unique<WriteQueue>(
        [rpc = rpc_.get()](const WriteBatch& batch, std::function<void(std::optional<DatabaseError>)> done) {
            rpc->commit(batch, std::move(done));
        },
        timing_.backoff, std::move(journal));
    writes_->setOnCountChanged([this] { pendingWritesChanged(); });
    // A write that has to wait is one of the two triggers for following the network; a listen that
    // reconnects is the other, in startSession.
    writes_->setOnRetryWait([this] { followNetworkFromNowOn(); });
}

FirestoreDatabase::~FirestoreDatabase()
{
    // The watch goes first, so that a returning network cannot call retryNow on parts that are
    // being taken down.
    network_.reset();
    // Stopping a session clears its callbacks, which point at this object and at the write queue.
    // Registrations may still own sessions after this, so dropping the weak pointers alone would
    // not be enough.
    for (const auto& weak : sessions_) {
        if (auto session = weak.lock())
            session->stop();
    }
    writes_.reset();
    rpc_->shutdown();
}

std::size_t FirestoreDatabase::pendingWrites() const
{
    return writes_->waiting();
}

// Creates the watch at most once; later calls find network_ set and do nothing, as do calls when
// the option is off.
void FirestoreDatabase::followNetworkFromNowOn()
{
    if (followNetwork_ && !network_)
        network_ = std::make_unique<NetworkRestoredWatch>([this] { retryNow(); });
}

void FirestoreDatabase::retryNow()
{
    // The channel has its own pause between connection attempts. It is cleared before the listens
    // and writes try again, so that they do not sit it out.
    rpc_->resetConnectBackoff();
    for (const auto& weak : sessions_) {
        if (auto session = weak.lock())
            session->retryNow();
    }
    writes_->retryNow();
    sampleClock();
}

ListenRegistration FirestoreDatabase::watchClockSamples(std::function<void(const ClockSample&)> onSample)
{
    return clockObservers_.add(std::move(onSample));
}

// Does nothing until some document has been noted as the probe. The document read is thrown away:
// the sample reaches the observers through the handler set in the constructor.
void FirestoreDatabase::sampleClock()
{
    // One read at a time, and none that nobody hears.
    if (!clockProbe_ || *clockProbeInFlight_ || clockObservers_.empty())
        return;
    *clockProbeInFlight_ = true;
    // The callback shares ownership of the flag instead of capturing this, so it can run without
    // touching the database. It clears the flag on failure too, or one failed read would block
    // later samples.
    rpc_->getDocument(*clockProbe_, [inFlight = clockProbeInFlight_](auto&&...) { *inFlight = false; });
}

void FirestoreDatabase::noteClockProbe(const std::string& name)
{
    if (!clockProbe_)
        clockProbe_ = name;
}

ListenRegistration FirestoreDatabase::watchPendingWrites(std::function<void(std::size_t)> onChange)
{
    return pendingObservers_.add([onChange = std::move(onChange)](const std::size_t& count) { onChange(count); });
}

// Folds a burst of changes into one queued notice that reads the count when it runs. If the count
// goes from 0 to 1 and back to 0 before then, it equals reportedPending_ and nobody is told.
void FirestoreDatabase::pendingWritesChanged()
{
    if (pendingNoticeQueued_)
        return;
    pendingNoticeQueued_ = true;
    QMetaObject::invokeMethod(
        &context_,
        [this] {
            // Cleared before the observers run, so that a change they cause queues a notice of its
            // own.
            pendingNoticeQueued_ = false;
            const std::size_t count = pendingWrites();
            if (count == reportedPending_)
                return;
            reportedPending_ = count;
            pendingObservers_.notify(count);
        },
        Qt::QueuedConnection);
}

// With project "p", "controllers/abc123" becomes
// "projects/p/databases/(default)/documents/controllers/abc123".
std::string FirestoreDatabase::documentName(const DocumentPath& path) const
{
    return rpc_->endpoint().documentsRoot() + "/" + path.str();
}

// A top-level collection has no parent document, so its parent is the documents root itself.
std::string FirestoreDatabase::parentName(const CollectionPath& path) const
{
    const auto parent = path.parent();
    return parent ? documentName(*parent) : rpc_->endpoint().documentsRoot();
}

QCoro::Task<std::optional<Json>> FirestoreDatabase::get(const DocumentPath& path)
{
    return fetch(documentName(path));
}

// Takes the name by value because the coroutine's frame must own it across the suspension; get is
// a plain function, so its path reference is used up before it returns.
QCoro::Task<std::optional<Json>> FirestoreDatabase::fetch(std::string name)
{
    noteClockProbe(name);
    Deferred<std::optional<v1::Document>> result;
    // The lambda's copy of the Deferred shares its state with the one awaited below. It is mutable
    // because resolve and fail are not const.
    rpc_->getDocument(name, [result](std::optional<DatabaseError> error, std::optional<v1::Document> document) mutable {
        settle(result, std::move(error), std::move(document));
    });
    const auto document = co_await result;
    // A missing document is an empty result, not an error; errors have already been thrown by the
    // co_await.
    if (!document)
        co_return std::nullopt;
    co_return fieldsToContent(document->fields());
}

QCoro::Task<void> FirestoreDatabase::set(const DocumentPath& path, Json content)
{
    std::vector<DocumentWrite> writes;
    writes.push_back({path, std::move(content)});
    return commit(std::move(writes));
}

QCoro::Task<void> FirestoreDatabase::remove(const DocumentPath& path)
{
    std::vector<DocumentWrite> writes;
    writes.push_back({path, std::nullopt});
    return commit(std::move(writes));
}

// Converts the writes, then queues them as a single batch and waits for the queue's result. An
// exception from the conversion comes out when the returned task is awaited. An empty list
// completes without touching the queue.
QCoro::Task<void> FirestoreDatabase::commit(std::vector<DocumentWrite> writes)
{
    // Every write is checked before any is queued: a bad one fails the commit, nothing sent.
    std::vector<v1::Write> batch;
    for (const auto& write : writes)
        batch.push_back(writeOf(write.path, write.content));
    if (batch.empty())
        co_return;
    // This reference points into the batch, so the name has to be noted before the batch is moved
    // into the queue.
    const auto& first = batch.front();
    noteClockProbe(first.has_update() ? first.update().name() : first.delete_());
    auto taken = writes_->enqueue(std::move(batch));
    co_await taken;
}

// Absent content means deletion. Otherwise the content is checked before it is converted, and the
// write carries the whole document with no field mask.
v1::Write FirestoreDatabase::writeOf(const DocumentPath& path, const std::optional<Json>& content) const
{
    v1::Write write;
    if (!content) {
        write.set_delete_(documentName(path));
        return write;
    }
    checkDocumentContent(*content);
    write.mutable_update()->set_name(documentName(path));
    contentToFields(*content, *write.mutable_update()->mutable_fields());
    return write;
}

QCoro::Task<std::vector<Document>> FirestoreDatabase::getAll(const CollectionPath& path)
{
    v1::RunQueryRequest request;
    request.set_parent(parentName(path));
    *request.mutable_structured_query() = collectionQuery(path);
    return query(std::move(request));
}

QCoro::Task<std::vector<Document>> FirestoreDatabase::query(v1::RunQueryRequest request)
{
    Deferred<std::vector<v1::Document>> result;
    rpc_->runQuery(request, [result](std::optional<DatabaseError> error, std::vector<v1::Document> documents) mutable {
        settle(result, std::move(error), std::move(documents));
    });
    auto documents = co_await result;
    // Sorting by full name gives the order listenAll has from its map. It compares bytes, so "10"
    // comes before "9".
    std::sort(documents.begin(), documents.end(), [](const auto& a, const auto& b) { return a.name() < b.name(); });
    std::vector<Document> out;
    for (const auto& document : documents)
        out.push_back({lastSegment(document.name()), fieldsToContent(document.fields())});
    co_return out;
}

QCoro::Task<std::int64_t> FirestoreDatabase::count(const CollectionPath& path)
{
    v1::RunAggregationQueryRequest request;
    request.set_parent(parentName(path));
    auto* aggregation = request.mutable_structured_aggregation_query();
    *aggregation->mutable_structured_query() = collectionQuery(path);
    auto* count = aggregation->add_aggregations();
    count->set_alias(kCountAlias);
    // The call is made for its side effect: it selects count as the aggregation's operator, which
    // would otherwise stay unset.
    count->mutable_count();
    return countWith(std::move(request));
}

// Owns the request in its own frame, so count can build it from a borrowed path and return.
QCoro::Task<std::int64_t> FirestoreDatabase::countWith(v1::RunAggregationQueryRequest request)
{
    Deferred<std::int64_t> result;
    rpc_->count(request, [result](std::optional<DatabaseError> error, std::int64_t count) mutable {
        settle(result, std::move(error), count);
    });
    co_return co_await result;
}

ListenRegistration FirestoreDatabase::listen(const DocumentPath& path, std::function<void(std::optional<Json>)> onEvent,
                                             std::function<void(std::exception_ptr)> onError, ListenStateCallback onState)
{
    v1::Target target;
    target.mutable_documents()->add_documents(documentName(path));
    noteClockProbe(documentName(path));
    return startSession(
        std::move(target),
        [name = documentName(path), onEvent = std::move(onEvent)](const ListenSession::Snapshot& snapshot) {
            // The snapshot is keyed by full resource name; a document that is not in it is
            // reported as nullopt.
            const auto it = snapshot.find(name);
            onEvent(it == snapshot.end() ? std::nullopt : std::optional<Json>(fieldsToContent(it->second.fields())));
        },
        std::move(onError), std::move(onState));
}

ListenRegistration FirestoreDatabase::listenAll(const CollectionPath& path,
                                                std::function<void(std::vector<Document>)> onEvent,
                                                std::function<void(std::exception_ptr)> onError,
                                                ListenStateCallback onState)
{
    v1::Target target;
    target.mutable_query()->set_parent(parentName(path));
    *target.mutable_query()->mutable_structured_query() = collectionQuery(path);
    return startSession(
        std::move(target),
        [onEvent = std::move(onEvent)](const ListenSession::Snapshot& snapshot) {
            std::vector<Document> documents;
            for (const auto& [name, document] : snapshot)
                documents.push_back({lastSegment(name), fieldsToContent(document.fields())});
            onEvent(std::move(documents));
        },
        std::move(onError), std::move(onState));
}

// Wraps the caller's state callback with the database's own reactions, then creates, records and
// starts the session. Any message the session hears shows that the server can be reached, so it
// also prompts the write queue to retry.
ListenRegistration FirestoreDatabase::startSession(v1::Target target,
                                                   std::function<void(const Snapshot&)> onSnapshot,
                                                   std::function<void(std::exception_ptr)> onError,
                                                   ListenStateCallback onState)
{
    // Sessions are stopped, and so drop their callbacks, before the database goes.
    auto followState = [this, onState = std::move(onState)](ListenState state) {
        if (state == ListenState::Reconnecting)
            followNetworkFromNowOn();
        else if (state == ListenState::Live)
            sampleClock();  // a listen (re)connected: the connection is fresh, the clock may have moved
        if (onState)
            onState(state);
    };
    auto session = std::make_shared<ListenSession>(
        rpc_->context(), std::move(target), timing_,
        ListenSession::Callbacks{std::move(onSnapshot), std::move(onError), [writes = writes_.get()] { writes->retryNow(); },
                                 std::move(followState)});
    // Ended sessions are cleared out here, which keeps the list from growing with each new listen.
    std::erase_if(sessions_, [](const auto& weak) { return weak.expired(); });
    sessions_.push_back(session);
    session->start();
    // This closure holds the owning pointer; sessions_ has only a weak one.
    return ListenRegistration([session] { session->stop(); });
}

}  // namespace pacelark::db::firestore
