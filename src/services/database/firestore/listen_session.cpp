/*
 * Keeps one target listened to across broken streams and reports whole snapshots and changes of
 * state. Messages go to watch_, whose verdict decides whether to deliver, reopen at once, wait out
 * the backoff or fail for good. Stream callbacks carry a weak pointer and a generation number, so
 * those of a replaced stream or an ended session do nothing. The session must be owned by a
 * shared_ptr before start is called, because its callbacks are built from weak_from_this.
 */
#include "services/database/firestore/listen_session.h"

#include <google/protobuf/util/message_differencer.h>

namespace pacelark::db::firestore {
namespace {

// Every stream carries one target, so any id will do.
constexpr std::int32_t kTargetId = 2;

// Both maps iterate in key order, so they can be compared pair by pair. The sizes are compared
// first because std::equal would otherwise run past the end of a shorter b.
bool sameDocuments(const ListenSession::Snapshot& a, const ListenSession::Snapshot& b)
{
    using google::protobuf::util::MessageDifferencer;
    return a.size() == b.size()
        && std::equal(a.begin(), a.end(), b.begin(), [](const auto& x, const auto& y) {
               return x.first == y.first && MessageDifferencer::Equals(x.second, y.second);
           });
}

}  // namespace

ListenSession::ListenSession(RpcContext rpc, v1::Target target, RetryTiming timing, Callbacks callbacks)
    : rpc_(std::move(rpc)), target_(std::move(target)), timing_(timing), callbacks_(std::move(callbacks)),
      watch_(kTargetId, {rpc_.endpoint.maxKeptDocuments, rpc_.endpoint.maxKeptBytes}), backoff_(timing.backoff)
{
}

// Wraps a stream callback so that it runs only for the stream it was made for. If a stream opened
// as generation 3 is dropped, the counter moves to 4 and its late messages are ignored. The locked
// pointer keeps the session alive while the work runs.
template <typename F>
auto ListenSession::guarded(std::weak_ptr<ListenSession> weak, int generation, F work)
{
    return [weak = std::move(weak), generation, work = std::move(work)](auto&&... args) {
        auto session = weak.lock();
        if (session && !session->stopped_ && session->generation_ == generation)
            work(*session, std::forward<decltype(args)>(args)...);
    };
}

void ListenSession::start()
{
    openStream();
}

void ListenSession::stop()
{
    stopped_ = true;
    dropStream();
    idleTimer_.reset();
    reconnectTimer_.reset();
    // Releases whatever the callbacks captured. Code that runs a callback which may end up here
    // works on a copy of it.
    callbacks_ = {};
}

void ListenSession::openStream()
{
    watch_.beginStream();
    v1::ListenRequest request;
    request.set_database(rpc_.endpoint.databaseName());
    auto* target = request.mutable_add_target();
    *target = target_;
    target->set_target_id(watch_.targetId());
    // The token lets the server resume from where the last stream got to instead of sending the
    // full result again.
    if (!watch_.resumeToken().empty())
        target->set_resume_token(watch_.resumeToken());
    // Raised before the stream opens, so that its callbacks carry the current number.
    const int generation = ++generation_;
    stream_ = ListenStream::open(
        rpc_, request,
        {guarded(weak_from_this(), generation,
                 [](ListenSession& self, const v1::ListenResponse& response) { self.onMessage(response); }),
         guarded(weak_from_this(), generation,
                 [](ListenSession& self, const grpc::Status& status) { self.onClosed(status); })});
    restartIdleTimer();
}

void ListenSession::dropStream()
{
    ++generation_;  // whatever the old stream still sends is ignored
    if (auto stream = std::exchange(stream_, nullptr))
        stream->close();
}

void ListenSession::onMessage(const v1::ListenResponse& response)
{
    // Any message proves the server reachable, so the next pause starts small again. This comes
    // before the verdict, because the ResourceExhausted case below must be able to raise the pause
    // afterwards.
    backoff_.reset();
    restartIdleTimer();
    if (callbacks_.onServerReached)
        callbacks_.onServerReached();
    switch (watch_.apply(response)) {
    case WatchTargetState::Step::Snapshot:
        // Documents are delivered before Live is reported. If the receiver stops the session,
        // setState sees stopped_ and stays silent.
        deliver();
        setState(ListenState::Live);
        break;
    case WatchTargetState::Step::Relisten:
        dropStream();
        openStream();
        setState(ListenState::Reconnecting);
        break;
    case WatchTargetState::Step::Retry:
        if (watch_.error()->code() == ErrorCode::ResourceExhausted)
            backoff_.backOffFully();
        dropStream();
        reconnectLater();
        break;
    case WatchTargetState::Step::Failed:
        fail(*watch_.error());
        break;
    case WatchTargetState::Step::None:
        break;
    }
}

// Handles a stream that ended by itself. Even an OK status leads to a reconnect, since a listen is
// meant to last until it is stopped; only an error that is not retryable ends it.
void ListenSession::onClosed(const grpc::Status& status)
{
    stream_.reset();
    idleTimer_.reset();
    if (!status.ok() && !isRetryable(errorFromStatus(status).code()))
        return fail(errorFromStatus(status));
    if (status.error_code() == grpc::StatusCode::RESOURCE_EXHAUSTED)
        backoff_.backOffFully();
    reconnectLater();
}

void ListenSession::reconnectLater()
{
    // The timer is set before the state is reported, so a state callback that stops the session or
    // calls retryNow finds the pending reconnect and can act on it.
    scheduleReconnect();
    setState(ListenState::Reconnecting);
}

// Acts only while a reconnect is waiting; an open stream is left alone.
void ListenSession::retryNow()
{
    if (stopped_ || !reconnectPending_)
        return;
    reconnectPending_ = false;
    reconnectTimer_.reset();
    backoff_.reset();
    openStream();
}

// A timer's own callback never destroys its handle: the next start replaces it.
void ListenSession::scheduleReconnect()
{
    reconnectTimer_ = TimerScheduler::instance().start(backoff_.next(), [weak = weak_from_this()] {
        auto session = weak.lock();
        if (session && !session->stopped_) {
            // The handle stays (a timer's own callback never destroys it) but is spent.
            session->reconnectPending_ = false;
            session->openStream();
        }
    });
    reconnectPending_ = true;
}

// Runs when a stream opens and again on each message, so the timeout measures silence since the
// last one.
void ListenSession::restartIdleTimer()
{
    // A stream that says nothing for this long is taken for dead.
    idleTimer_ = TimerScheduler::instance().start(timing_.idleTimeout, [weak = weak_from_this()] {
        auto session = weak.lock();
        if (session && !session->stopped_) {
            session->dropStream();
            session->reconnectLater();
        }
    });
}

void ListenSession::deliver()
{
    // A new stream may bring the same documents again, and these are not reported twice. The first
    // snapshot is delivered even when empty, because delivered_ is still unset.
    if (delivered_ && sameDocuments(*delivered_, watch_.documents()))
        return;
    delivered_ = watch_.documents();
    // The callback may stop the session and release its last owner. This pointer and the copied
    // callback keep both alive, along with the snapshot passed by reference.
    const auto keepAlive = shared_from_this();
    const auto onSnapshot = callbacks_.onSnapshot;
    onSnapshot(*delivered_);
}

void ListenSession::setState(ListenState next)
{
    if (stopped_ || state_ == next)
        return;
    state_ = next;
    if (callbacks_.onState) {
        const auto keepAlive = shared_from_this();
        const auto onState = callbacks_.onState;
        onState(next);
    }
}

// Failed is reported while the callbacks still exist, and onError is copied before stop clears it.
// If the state callback itself stops the session, the copy is empty and no error is reported.
void ListenSession::fail(const DatabaseError& error)
{
    setState(ListenState::Failed);
    const auto onError = callbacks_.onError;
    stop();
    if (onError)
        onError(std::make_exception_ptr(error));
}

}  // namespace pacelark::db::firestore
