#include "services/database/firestore/write_queue.h"

#include "services/database/firestore/rpc_client.h"

#include <algorithm>

namespace pacelark::db::firestore {

namespace {

std::string documentOf(const v1::Write& write)
{
    return write.has_update() ? write.update().name() : write.delete_();
}

}  // namespace

WriteQueue::WriteQueue(Sender sender, BackoffPolicy backoff, std::unique_ptr<WriteJournal> journal)
    : sender_(std::move(sender)), backoff_(backoff), journal_(std::move(journal))
{
    if (!journal_)
        return;
    for (auto& write : journal_->takeRecovered()) {
        std::string name = documentOf(write);
        add(std::move(name), std::move(write), {});
    }
    persist();
    sendNext();
}

WriteQueue::~WriteQueue()
{
    *alive_ = false;
}

Deferred<std::monostate> WriteQueue::enqueue(std::string documentName, v1::Write write)
{
    Deferred<std::monostate> done;
    add(std::move(documentName), std::move(write), {done});
    if (!sending_ && !waitingToRetry_)
        sendNext();
    persist();
    countChanged();
    return done;
}

void WriteQueue::add(std::string documentName, v1::Write write, std::vector<Deferred<std::monostate>> waiters)
{
    // The entry at the front may be on the wire already; only a waiting one can be replaced.
    const auto begin = entries_.empty() ? entries_.end() : entries_.begin() + 1;
    const auto earlier = std::find_if(begin, entries_.end(),
                                      [&](const Entry& entry) { return entry.documentName == documentName; });
    if (earlier != entries_.end()) {
        waiters.insert(waiters.begin(), earlier->waiters.begin(), earlier->waiters.end());
        entries_.erase(earlier);
    }
    // The replacement goes last: writes reach the server in the order they were last made.
    entries_.push_back({std::move(documentName), std::move(write), std::move(waiters)});
}

void WriteQueue::persist()
{
    if (!journal_)
        return;
    // A write on the wire that a later one of the same document replaces need not come back.
    std::vector<const v1::Write*> latest;
    for (auto it = entries_.begin(); it != entries_.end(); ++it) {
        const bool replaced = std::any_of(std::next(it), entries_.end(),
                                          [&](const Entry& later) { return later.documentName == it->documentName; });
        if (!replaced)
            latest.push_back(&it->write);
    }
    try {
        journal_->save(latest);
    } catch (const DatabaseError&) {
        // The writes still go out from memory; the next change tries the disk again.
    }
}

void WriteQueue::countChanged() const
{
    if (onCountChanged_)
        onCountChanged_();
}

void WriteQueue::retryNow()
{
    if (waitingToRetry_) {
        waitingToRetry_ = false;
        backoff_.reset();
        retryTimer_.reset();
        sendNext();
    }
}

void WriteQueue::sendNext()
{
    if (entries_.empty())
        return;
    sending_ = true;
    sender_(entries_.front().write, [this, alive = std::weak_ptr<bool>(alive_)](std::optional<DatabaseError> error) {
        if (auto live = alive.lock(); live && *live)
            onSent(std::move(error));
    });
}

void WriteQueue::onSent(std::optional<DatabaseError> error)
{
    sending_ = false;
    if (error && isRetryable(error->code())) {
        if (error->code() == ErrorCode::ResourceExhausted)
            backoff_.backOffFully();
        waitingToRetry_ = true;
        // The handle outlives its own callback; the next retry replaces it.
        retryTimer_ = TimerScheduler::instance().start(backoff_.next(), [this, alive = std::weak_ptr<bool>(alive_)] {
            if (auto live = alive.lock(); live && *live && waitingToRetry_) {
                waitingToRetry_ = false;
                sendNext();
            }
        });
        if (onRetryWait_)
            onRetryWait_();
        return;
    }
    backoff_.reset();
    Entry finished = std::move(entries_.front());
    entries_.pop_front();
    // The next write is on its way before the journal is synced and before any caller resumes
    // and perhaps writes again.
    sendNext();
    persist();
    countChanged();
    for (auto& waiter : finished.waiters) {
        if (error)
            waiter.fail(std::make_exception_ptr(*error));
        else
            waiter.resolve({});
    }
}

}  // namespace pacelark::db::firestore
