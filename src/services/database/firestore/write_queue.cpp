#include "services/database/firestore/write_queue.h"

#include "services/database/firestore/rpc_client.h"

#include <algorithm>

namespace pacelark::db::firestore {

WriteQueue::WriteQueue(Sender sender, BackoffPolicy backoff) : sender_(std::move(sender)), backoff_(backoff)
{
}

WriteQueue::~WriteQueue()
{
    *alive_ = false;
}

Deferred<std::monostate> WriteQueue::enqueue(std::string documentName, v1::Write write)
{
    Deferred<std::monostate> done;
    // The entry at the front may be on the wire already; only a waiting one can be replaced.
    const auto begin = entries_.empty() ? entries_.end() : entries_.begin() + 1;
    const auto earlier = std::find_if(begin, entries_.end(),
                                      [&](const Entry& entry) { return entry.documentName == documentName; });
    std::vector<Deferred<std::monostate>> waiters;
    if (earlier != entries_.end()) {
        waiters = std::move(earlier->waiters);
        entries_.erase(earlier);
    }
    waiters.push_back(done);
    // The replacement goes last: writes reach the server in the order they were last made.
    entries_.push_back({std::move(documentName), std::move(write), std::move(waiters)});
    countChanged();
    if (!sending_ && !waitingToRetry_)
        sendNext();
    return done;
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
        return;
    }
    backoff_.reset();
    Entry finished = std::move(entries_.front());
    entries_.pop_front();
    countChanged();
    // The next write is on its way before any caller resumes and perhaps writes again.
    sendNext();
    for (auto& waiter : finished.waiters) {
        if (error)
            waiter.fail(std::make_exception_ptr(*error));
        else
            waiter.resolve({});
    }
}

}  // namespace pacelark::db::firestore
