#pragma once

#include "services/database/document_database.h"
#include "services/database/firestore/firestore_endpoint.h"
#include "services/database/wire/retry_timing.h"
#include "services/database/network_watch.h"
#include "services/database/observer_list.h"

#include <QObject>
#include <QString>

#include <map>
#include <memory>
#include <optional>
#include <vector>

namespace google::firestore::v1 {
class Document;
class RunAggregationQueryRequest;
class RunQueryRequest;
class Target;
class Write;
}  // namespace google::firestore::v1

namespace pacelark::db::firestore {

namespace v1 = google::firestore::v1;
class ListenSession;
class RpcClient;
class WriteQueue;

// How a FirestoreDatabase copes with faults. The defaults suit tests; openDatabase sets what the
// app needs.
struct FirestoreOptions {
    RetryTiming timing;
    // The folder of the write journal, which keeps the writes the server has not taken across
    // a quit or a crash (see WriteJournal). None: they are kept in memory only.
    std::optional<QString> journalFolder;
    // Retry at once when the platform reports the network back (see NetworkRestoredWatch). The
    // platform is asked only once a listen or a write first waits to retry: its backend costs
    // a few MiB and milliseconds that a session which never loses the server need not pay.
    bool followNetwork = false;
};

// Cloud Firestore over gRPC: reads with BatchGetDocuments, RunQuery and RunAggregationQuery,
// writes with Commit (whole documents, queued while the server cannot be reached, several at once
// in one commit), listens with
// one Listen stream per listen.
class FirestoreDatabase final : public DocumentDatabase {
public:
    // With a journal folder, the writes an earlier run left there for this database are sent
    // first. A journal that cannot be opened leaves the writes in memory only.
    explicit FirestoreDatabase(const FirestoreEndpoint& endpoint, FirestoreOptions options = {});
    // Stops every listen and cancels the calls in flight. Writes still waiting stay in the
    // journal for the next start (without one, they are dropped).
    ~FirestoreDatabase() override;

    QCoro::Task<std::optional<Json>> get(const DocumentPath& path) override;
    QCoro::Task<void> set(const DocumentPath& path, Json content) override;
    QCoro::Task<void> remove(const DocumentPath& path) override;
    // One Commit carrying every write; queued and journalled as one batch.
    QCoro::Task<void> commit(std::vector<DocumentWrite> writes) override;
    ListenRegistration listen(const DocumentPath& path, std::function<void(std::optional<Json>)> onEvent,
                              std::function<void(std::exception_ptr)> onError, ListenStateCallback onState = {}) override;
    QCoro::Task<std::vector<Document>> getAll(const CollectionPath& path) override;
    ListenRegistration listenAll(const CollectionPath& path, std::function<void(std::vector<Document>)> onEvent,
                                 std::function<void(std::exception_ptr)> onError,
                                 ListenStateCallback onState = {}) override;
    QCoro::Task<std::int64_t> count(const CollectionPath& path) override;

    // Batches not yet taken by the server, the one on its way included: each set, remove or
    // commit still waiting counts once, however many documents it writes.
    std::size_t pendingWrites() const override;
    ListenRegistration watchPendingWrites(std::function<void(std::size_t)> onChange) override;
    // The server's clock is heard in the read time of reads and the commit time of commits.
    ListenRegistration watchClockSamples(std::function<void(const ClockSample&)> onSample) override;
    // Reads the first document this object read, listened to or wrote. Also done whenever a
    // listen goes live and when the network comes back.
    void sampleClock() override;
    // The network is back: every listen waiting to reconnect and every write waiting to be sent
    // again tries now, its backoff started over, and the server's clock is asked again.
    void retryNow();
    // Whether the platform's network reachability is being followed (see followNetwork).
    bool followsNetwork() const { return network_ != nullptr; }

private:
    std::string documentName(const DocumentPath& path) const;
    std::string parentName(const CollectionPath& path) const;
    QCoro::Task<std::optional<Json>> fetch(std::string name);
    // The write of a document as the server takes it: its content (checked) or its deletion.
    v1::Write writeOf(const DocumentPath& path, const std::optional<Json>& content) const;
    QCoro::Task<std::vector<Document>> query(v1::RunQueryRequest request);
    QCoro::Task<std::int64_t> countWith(v1::RunAggregationQueryRequest request);
    using Snapshot = std::map<std::string, v1::Document>;
    ListenRegistration startSession(v1::Target target, std::function<void(const Snapshot&)> onSnapshot,
                                    std::function<void(std::exception_ptr)> onError, ListenStateCallback onState);
    // Tells the pending-writes observers on the next event-loop turn, once per turn.
    void pendingWritesChanged();
    // The document sampleClock reads: the first one this object touched, which it may read.
    void noteClockProbe(const std::string& name);
    // Something waits to retry: from now on a network coming back retries at once.
    void followNetworkFromNowOn();

    std::unique_ptr<RpcClient> rpc_;
    RetryTiming timing_;
    std::unique_ptr<WriteQueue> writes_;
    std::vector<std::weak_ptr<ListenSession>> sessions_;
    ObserverList<std::size_t> pendingObservers_;
    std::size_t reportedPending_ = 0;
    bool pendingNoticeQueued_ = false;
    QObject context_;  // queued notices die with the database
    bool followNetwork_ = false;
    std::unique_ptr<NetworkRestoredWatch> network_;
    ObserverList<ClockSample> clockObservers_;
    std::optional<std::string> clockProbe_;
    std::shared_ptr<bool> clockProbeInFlight_ = std::make_shared<bool>(false);
};

}  // namespace pacelark::db::firestore
