#include "services/share/client/share_client_database.h"

#include "services/database/backoff.h"
#include "services/database/firestore/firestore_database.h"
#include "services/database/observer_list.h"
#include "services/share/client/share_endpoint.h"
#include "utils/one_shot_timer.h"

#include <algorithm>
#include <map>
#include <variant>

namespace pacelark::db::share {

// One listen of a caller, carried from address to address.
struct Follow {
    std::variant<DocumentPath, CollectionPath> path;
    std::function<void(std::optional<Json>)> onDocument;
    std::function<void(std::vector<Document>)> onCollection;
    std::function<void(std::exception_ptr)> onError;
    ListenStateCallback onState;
    ListenRegistration inner;
    // What the caller last heard, so that a move to a new address repeats nothing.
    std::optional<std::variant<std::optional<Json>, std::vector<Document>>> last;
    ListenState state = ListenState::Connecting;  // of the listen at the current address
    ListenState shown = ListenState::Connecting;  // as the caller last heard it
    // A listen that found no such controller at the address waits, then tries again.
    Backoff backoff = Backoff();
    std::unique_ptr<OneShotTimer> retry;
};

namespace {

// Whether a listen ended because the address has no such controller right now: another
// controller's share answers there, or a share that refuses. The controller may be back.
bool notThereNow(std::exception_ptr error)
{
    try {
        std::rethrow_exception(error);
    } catch (const DatabaseError& failure) {
        return failure.code() == ErrorCode::NotFound || failure.code() == ErrorCode::PermissionDenied;
    } catch (...) {
    }
    return false;
}

}  // namespace

class ShareClientDatabase::State : public std::enable_shared_from_this<ShareClientDatabase::State> {
public:
    State(std::string hostPort, Resolve resolve, ShareClientEvents events, ShareClientTiming timing)
        : address_(std::move(hostPort)), resolve_(std::move(resolve)), events_(std::move(events)), timing_(timing),
          lookups_(timing.lookups), current_(connect(address_))
    {
        hearClock();
    }

    DocumentDatabase& current() { return *current_; }
    ListenRegistration watchClockSamples(std::function<void(const ClockSample&)> onSample)
    {
        return clockObservers_.add(std::move(onSample));
    }
    const std::string& address() const { return address_; }

    ListenRegistration follow(std::shared_ptr<Follow> follow)
    {
        follow->backoff = Backoff(timing_.client.backoff);
        const std::uint64_t id = nextFollow_++;
        attach(*follow);
        follows_.emplace(id, std::move(follow));
        armLookup();
        return ListenRegistration([weak = weak_from_this(), id] {
            if (auto state = weak.lock()) {
                state->follows_.erase(id);
                state->armLookup();
            }
        });
    }

private:
    std::unique_ptr<DocumentDatabase> connect(const std::string& hostPort) const
    {
        return std::make_unique<firestore::FirestoreDatabase>(sharedControllerEndpoint(hostPort),
                                                         firestore::FirestoreOptions{timing_.client});
    }

    // The controller's clock, through whichever address it is at now.
    void hearClock()
    {
        clockFeed_ = current_->watchClockSamples([this](const ClockSample& sample) { clockObservers_.notify(sample); });
    }

    void attach(Follow& follow)
    {
        auto* raw = &follow;  // the registration lives in the follow: no call after it is gone
        auto onError = [this, raw](std::exception_ptr error) { fail(raw, error); };
        auto onState = [this, raw](ListenState state) { onInnerState(*raw, state); };
        follow.state = ListenState::Connecting;
        if (const auto* document = std::get_if<DocumentPath>(&follow.path)) {
            follow.inner = current_->listen(
                *document,
                [raw](std::optional<Json> content) {
                    if (raw->last && std::get<0>(*raw->last) == content)
                        return;
                    raw->last = content;
                    const auto onDocument = raw->onDocument;
                    onDocument(std::move(content));
                },
                onError, onState);
        } else {
            follow.inner = current_->listenAll(
                std::get<CollectionPath>(follow.path),
                [raw](std::vector<Document> documents) {
                    if (raw->last && std::get<1>(*raw->last) == documents)
                        return;
                    raw->last = documents;
                    const auto onCollection = raw->onCollection;
                    onCollection(std::move(documents));
                },
                onError, onState);
        }
    }

    void onInnerState(Follow& follow, ListenState state)
    {
        follow.state = state;
        if (state == ListenState::Failed)
            return;  // what the caller hears of it is decided with the error (see fail)
        if (state == ListenState::Live)
            follow.backoff.reset();
        // A listen that has had events and starts over at a new address is, to its caller,
        // reconnecting.
        const ListenState shown = state == ListenState::Connecting && follow.last ? ListenState::Reconnecting : state;
        if (shown != follow.shown) {
            follow.shown = shown;
            if (const auto onState = follow.onState)
                onState(shown);
        }
        armLookup();
    }

    void fail(Follow* follow, std::exception_ptr error)
    {
        if (notThereNow(error)) {
            // The listen ended, its registration stays until the retry replaces it.
            follow->retry = TimerScheduler::instance().start(follow->backoff.next(), [this, follow] { attach(*follow); });
            return onInnerState(*follow, ListenState::Reconnecting);
        }
        if (const auto onState = follow->onState; onState && follow->shown != ListenState::Failed) {
            follow->shown = ListenState::Failed;
            onState(ListenState::Failed);
        }
        const auto onError = follow->onError;
        for (auto it = follows_.begin(); it != follows_.end(); ++it) {
            if (it->second.get() == follow) {
                follows_.erase(it);
                break;
            }
        }
        armLookup();
        if (onError)
            onError(error);
    }

    bool allLive() const
    {
        return std::all_of(follows_.begin(), follows_.end(),
                           [](const auto& entry) { return entry.second->state == ListenState::Live; });
    }

    // Looks the controller up again when its listens have not been live for a while; stops as
    // soon as they are (or there are none).
    void armLookup()
    {
        if (!resolve_ || follows_.empty() || allLive()) {
            lookup_.reset();
            lookups_.reset();
            wait_ = timing_.lookupAfter;
            return;
        }
        if (!lookup_ && !lookingUp_)
            lookup_ = TimerScheduler::instance().start(wait_, [this] { startLookup(); });
    }

    void startLookup()
    {
        lookingUp_ = true;
        lookUp(weak_from_this());
    }

    static QCoro::Task<void> lookUp(std::weak_ptr<State> weak)
    {
        std::vector<std::string> found;
        {
            auto state = weak.lock();
            if (!state)
                co_return;
            auto lookingUp = state->resolve_();
            state.reset();
            found = co_await std::move(lookingUp);
        }
        auto state = weak.lock();
        if (!state)
            co_return;
        state->lookingUp_ = false;
        state->lookup_.reset();
        state->wait_ = state->lookups_.next();
        // Two services that claim one controller: one of them is not it, and nothing tells
        // which. The display stays where it was, and says so.
        const bool contested = found.size() > 1;
        if (state->events_.onContested)
            state->events_.onContested(contested);
        if (found.size() == 1 && found.front() != state->address_ && !state->follows_.empty())
            state->moveTo(found.front());
        state->armLookup();
    }

    void moveTo(const std::string& hostPort)
    {
        auto next = connect(hostPort);
        for (auto& [id, follow] : follows_) {
            follow->retry.reset();
            follow->inner.cancel();
        }
        clockFeed_.cancel();
        current_ = std::move(next);
        hearClock();
        address_ = hostPort;
        for (auto& [id, follow] : follows_)
            attach(*follow);
        if (events_.onMoved)
            events_.onMoved(hostPort);
    }

    std::string address_;
    Resolve resolve_;
    ShareClientEvents events_;
    ShareClientTiming timing_;
    Backoff lookups_;
    Duration wait_ = timing_.lookupAfter;
    ObserverList<ClockSample> clockObservers_;  // before current_: outlives its answers
    std::unique_ptr<DocumentDatabase> current_;
    ListenRegistration clockFeed_;
    std::map<std::uint64_t, std::shared_ptr<Follow>> follows_;  // after current_: gone before it
    std::uint64_t nextFollow_ = 1;
    std::unique_ptr<OneShotTimer> lookup_;
    bool lookingUp_ = false;
};

namespace {

DatabaseError readOnly()
{
    return DatabaseError(ErrorCode::PermissionDenied, "a controller on the local network is read-only");
}

}  // namespace

ShareClientDatabase::ShareClientDatabase(std::string hostPort, Resolve resolve, ShareClientEvents events, ShareClientTiming timing)
    : state_(std::make_shared<State>(std::move(hostPort), std::move(resolve), std::move(events), timing))
{
}

ShareClientDatabase::~ShareClientDatabase() = default;

std::string ShareClientDatabase::address() const
{
    return state_->address();
}

QCoro::Task<std::optional<Json>> ShareClientDatabase::get(const DocumentPath& path)
{
    return state_->current().get(path);
}

QCoro::Task<void> ShareClientDatabase::set(const DocumentPath&, Json)
{
    throw readOnly();
    co_return;
}

QCoro::Task<void> ShareClientDatabase::remove(const DocumentPath&)
{
    throw readOnly();
    co_return;
}

QCoro::Task<void> ShareClientDatabase::commit(std::vector<DocumentWrite>)
{
    throw readOnly();
    co_return;
}

ListenRegistration ShareClientDatabase::listen(const DocumentPath& path, std::function<void(std::optional<Json>)> onEvent,
                                           std::function<void(std::exception_ptr)> onError, ListenStateCallback onState)
{
    return state_->follow(std::shared_ptr<Follow>(
        new Follow{path, std::move(onEvent), {}, std::move(onError), std::move(onState), {}, {}}));
}

QCoro::Task<std::vector<Document>> ShareClientDatabase::getAll(const CollectionPath& path)
{
    return state_->current().getAll(path);
}

ListenRegistration ShareClientDatabase::listenAll(const CollectionPath& path,
                                              std::function<void(std::vector<Document>)> onEvent,
                                              std::function<void(std::exception_ptr)> onError,
                                              ListenStateCallback onState)
{
    return state_->follow(std::shared_ptr<Follow>(
        new Follow{path, {}, std::move(onEvent), std::move(onError), std::move(onState), {}, {}}));
}

QCoro::Task<std::int64_t> ShareClientDatabase::count(const CollectionPath& path)
{
    return state_->current().count(path);
}

ListenRegistration ShareClientDatabase::watchClockSamples(std::function<void(const ClockSample&)> onSample)
{
    return state_->watchClockSamples(std::move(onSample));
}

void ShareClientDatabase::sampleClock()
{
    state_->current().sampleClock();
}

}  // namespace pacelark::db::share
