#pragma once

#include "services/database/database_error.h"
#include "services/database/backoff.h"
#include "services/database/firestore/deferred.h"
#include "services/database/firestore/write_journal.h"
#include "utils/one_shot_timer.h"

#include <google/firestore/v1/write.pb.h>

#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <variant>

namespace pacelark::db::firestore {

namespace v1 = google::firestore::v1;

// Sends whole-document writes to the server one at a time, in order. While the server cannot be
// reached the writes wait, and a later write of the same document replaces the one still
// waiting (both callers learn the outcome of the later one). Writes that failed for a passing
// reason are sent again after a backoff pause, or at once when the server is heard from;
// writes that the server rejects complete with its error. With a journal, every write is on
// disk (the latest of each document) by the time enqueue returns, the writes an earlier run
// left are sent first, and each leaves the journal once the server has taken or rejected it.
// A write goes on its way before the journal is synced, so the disk's wait overlaps the
// server's: a crash in between loses nothing the old order kept.
// UI thread only.
class WriteQueue {
public:
    // Sends one write; calls `done` on the UI thread with nothing on success.
    using Sender = std::function<void(const v1::Write&, std::function<void(std::optional<DatabaseError>)> done)>;

    WriteQueue(Sender sender, BackoffPolicy backoff, std::unique_ptr<WriteJournal> journal = nullptr);
    ~WriteQueue();
    WriteQueue(const WriteQueue&) = delete;
    WriteQueue& operator=(const WriteQueue&) = delete;

    // Resolves when the server has taken the write (or a later one of the same document).
    Deferred<std::monostate> enqueue(std::string documentName, v1::Write write);
    // The server answered something, or the network is back: a write waiting for a retry goes
    // now, its backoff started over.
    void retryNow();
    // Writes not yet taken by the server, the one on its way included.
    std::size_t waiting() const { return entries_.size(); }
    // Called (from inside enqueue and the completions) whenever waiting() may have changed.
    void setOnCountChanged(std::function<void()> onChange) { onCountChanged_ = std::move(onChange); }
    // Called each time a write starts waiting for a retry.
    void setOnRetryWait(std::function<void()> onWait) { onRetryWait_ = std::move(onWait); }

private:
    struct Entry {
        std::string documentName;
        v1::Write write;
        std::vector<Deferred<std::monostate>> waiters;
    };

    void add(std::string documentName, v1::Write write, std::vector<Deferred<std::monostate>> waiters);
    // Makes the journal hold the latest write of each document still waiting.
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
