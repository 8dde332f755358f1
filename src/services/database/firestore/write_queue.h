#pragma once

#include "services/database/database_error.h"
#include "services/database/backoff.h"
#include "services/database/firestore/deferred.h"
#include "services/database/firestore/write_journal.h"
#include "utils/one_shot_timer.h"

#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <variant>

namespace pacelark::db::firestore {

// Sends batches of whole-document writes to the server one at a time, in order, each in one
// commit (a single set or remove is a batch of one). While the server cannot be reached the
// batches wait, and a later batch that writes every document of one still waiting replaces it
// (both callers learn the outcome of the later one); a later batch that writes only some of
// them goes after it. Batches that failed for a passing reason are sent again after a backoff
// pause, or at once when the server is heard from; a batch that the server rejects completes
// every caller with its error, none of it applied. With a journal, every batch is on disk by
// the time enqueue returns, the batches an earlier run left are sent first, and each leaves
// the journal once the server has taken or rejected it. A batch goes on its way before the
// journal is synced, so the disk's wait overlaps the server's: a crash in between loses
// nothing the old order kept.
// UI thread only.
class WriteQueue {
public:
    // Sends one batch in one commit; calls `done` on the UI thread with nothing on success.
    using Sender = std::function<void(const WriteBatch&, std::function<void(std::optional<DatabaseError>)> done)>;

    WriteQueue(Sender sender, BackoffPolicy backoff, std::unique_ptr<WriteJournal> journal = nullptr);
    ~WriteQueue();
    WriteQueue(const WriteQueue&) = delete;
    WriteQueue& operator=(const WriteQueue&) = delete;

    // Resolves when the server has taken the batch (or a later one that replaced it). The batch
    // must not be empty.
    Deferred<std::monostate> enqueue(WriteBatch batch);
    // The server answered something, or the network is back: a batch waiting for a retry goes
    // now, its backoff started over.
    void retryNow();
    // Batches not yet taken by the server, the one on its way included (a batch counts once,
    // however many writes it holds).
    std::size_t waiting() const { return entries_.size(); }
    // Called (from inside enqueue and the completions) whenever waiting() may have changed.
    void setOnCountChanged(std::function<void()> onChange) { onCountChanged_ = std::move(onChange); }
    // Called each time a batch starts waiting for a retry.
    void setOnRetryWait(std::function<void()> onWait) { onRetryWait_ = std::move(onWait); }

private:
    struct Entry {
        WriteBatch batch;
        std::set<std::string> documents;  // the names of those it writes
        std::vector<Deferred<std::monostate>> waiters;

        // Whether this entry writes every document `earlier` writes.
        bool covers(const Entry& earlier) const;
    };

    void add(WriteBatch batch, std::vector<Deferred<std::monostate>> waiters);
    // Makes the journal hold every batch still waiting that no later one writes over entirely.
    void persist();
    void sendNext();
    void onSent(std::optional<DatabaseError> error);

    void countChanged() const;

    Sender sender_;
    std::function<void()> onCountChanged_;
    std::function<void()> onRetryWait_;
    Backoff backoff_;
    std::unique_ptr<WriteJournal> journal_;
    std::deque<Entry> entries_;  // front() is the one being sent or retried
    bool sending_ = false;
    bool waitingToRetry_ = false;
    std::unique_ptr<OneShotTimer> retryTimer_;
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace pacelark::db::firestore
