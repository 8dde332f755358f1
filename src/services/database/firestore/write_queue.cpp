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

bool WriteQueue::Entry::covers(const Entry& earlier) const
{
    return std::includes(documents.begin(), documents.end(), earlier.documents.begin(), earlier.documents.end());
}

WriteQueue::WriteQueue(Sender sender, BackoffPolicy backoff, std::unique_ptr<WriteJournal> journal)
    : sender_(std::move(sender)), backoff_(backoff), journal_(std::move(journal))
{
    if (!journal_)
        return;
    for (auto& batch : journal_->takeRecovered())
        add(std::move(batch), {});
    persist();
    sendNext();
}

WriteQueue::~WriteQueue()
{
    *alive_ = false;
}

Deferred<std::monostate> WriteQueue::enqueue(WriteBatch batch)
{
    Deferred<std::monostate> done;
    add(std::move(batch), {done});
    if (!sending_ && !waitingToRetry_)
        sendNext();
    persist();
    countChanged();
    return done;
}

void WriteQueue::add(WriteBatch batch, std::vector<Deferred<std::monostate>> waiters)
{
    Entry entry{std::move(batch), {}, {}};
    for (const auto& write : entry.batch)
        entry.documents.insert(documentOf(write));
    // The entry at the front may be on the wire already; only a waiting one can be replaced.
    const auto begin = entries_.empty() ? entries_.end() : entries_.begin() + 1;
    for (auto it = begin; it != entries_.end();) {
        if (entry.covers(*it)) {
            entry.waiters.insert(entry.waiters.end(), it->waiters.begin(), it->waiters.end());
            it = entries_.erase(it);
        } else {
            ++it;
        }
    }
    entry.waiters.insert(entry.waiters.end(), waiters.begin(), waiters.end());
    // The replacement goes last: batches reach the server in the order they were last made.
    entries_.push_back(std::move(entry));
}

void WriteQueue::persist()
{
    if (!journal_)
        return;
    // A batch on the wire that a later one writes over entirely need not come back.
    std::vector<const WriteBatch*> latest;
    for (auto it = entries_.begin(); it != entries_.end(); ++it) {
        const bool replaced
            = std::any_of(std::next(it), entries_.end(), [&](const Entry& later) { return later.covers(*it); });
        if (!replaced)
            latest.push_back(&it->batch);
    }
    try {
        journal_->save(latest);
    } catch (const DatabaseError&) {
        // The batches still go out from memory; the next change tries the disk again.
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
    sender_(entries_.front().batch, [this, alive = std::weak_ptr<bool>(alive_)](std::optional<DatabaseError> error) {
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
    // The next batch is on its way before the journal is synced and before any caller resumes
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
