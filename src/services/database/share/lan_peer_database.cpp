/*
 * Reads a controller's documents over the local network and keeps listens going when its address
 * changes. One-off reads pass straight to the current client, while each listen is held as a
 * Follow in State so that it can be attached again to another client. As long as something is
 * followed and a Resolve function was given, a timer probes the controller document; a probe that
 * finds it unreachable leads to a lookup, and a different address to moveTo. Writes fail with
 * PermissionDenied.
 */
#include "services/database/share/lan_peer_database.h"

#include "services/database/firestore/backoff.h"
#include "services/database/firestore/firestore_database.h"
#include "services/database/share/peer_endpoint.h"
#include "utils/one_shot_timer.h"

#include <map>
#include <variant>

namespace pacelark::db::share {

// One listen of a caller, carried from address to address.
struct Follow {
    std::variant<DocumentPath, CollectionPath> path;
    std::function<void(std::optional<Json>)> onDocument;
    std::function<void(std::vector<Document>)> onCollection;
    std::function<void(std::exception_ptr)> onError;
    ListenRegistration inner;
    // What the caller last heard, so that a move to a new address repeats nothing.
    std::optional<std::variant<std::optional<Json>, std::vector<Document>>> last;
};

// Held by shared_ptr so that registrations and the running check can refer to it weakly: neither
// keeps it alive after the LanPeerDatabase is gone.
class LanPeerDatabase::State : public std::enable_shared_from_this<LanPeerDatabase::State> {
public:
    // The members are initialised in declaration order, and this relies on it: connect reads
    // timing_, and probe_ is built from controllerId_. An id that gives no valid path leaves
    // probe_ empty, which switches the checks off.
    State(std::string controllerId, std::string hostPort, Resolve resolve,
          std::function<void(const std::string&)> onMoved, LanPeerTiming timing)
        : controllerId_(std::move(controllerId)), address_(std::move(hostPort)), resolve_(std::move(resolve)),
          onMoved_(std::move(onMoved)), timing_(timing), lookups_(timing.lookups), current_(connect(address_)),
          probe_(DocumentPath::parse("controllers/" + controllerId_))
    {
    }

    DocumentDatabase& current() { return *current_; }
    const std::string& address() const { return address_; }

    ListenRegistration follow(std::shared_ptr<Follow> follow)
    {
        const std::uint64_t id = nextFollow_++;
        // Attached before it is stored, so a listen that throws leaves nothing in the map;
        // armCheck comes last because it does nothing while the map is empty.
        attach(*follow);
        follows_.emplace(id, std::move(follow));
        armCheck();
        return ListenRegistration([weak = weak_from_this(), id] {
            if (auto state = weak.lock())
                state->follows_.erase(id);
        });
    }

private:
    std::unique_ptr<DocumentDatabase> connect(const std::string& hostPort) const
    {
        return std::make_unique<firestore::FirestoreDatabase>(sharedControllerEndpoint(hostPort), timing_.client);
    }

    void attach(Follow& follow)
    {
        auto* raw = &follow;  // the registration lives in the follow: no call after it is gone
        auto onError = [this, raw](std::exception_ptr error) { fail(raw, error); };
        if (const auto* document = std::get_if<DocumentPath>(&follow.path)) {
            follow.inner = current_->listen(
                *document,
                [raw](std::optional<Json> content) {
                    // The outer optional tells whether anything was heard yet, the inner one
                    // whether the document exists. A first event for a missing document is thus
                    // passed on, and the same news after a move is dropped.
                    if (raw->last && std::get<0>(*raw->last) == content)
                        return;
                    raw->last = content;
                    // Copied because the caller may cancel from inside its callback, which
                    // destroys the Follow and the function stored in it; raw is not touched after
                    // the call.
                    const auto onDocument = raw->onDocument;
                    onDocument(std::move(content));
                },
                onError);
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
                onError);
        }
    }

    void fail(Follow* follow, std::exception_ptr error)
    {
        // Copied before the erase, which can destroy the Follow. Being out of the map, a failed
        // listen is not attached again by a later move, and the caller hears of the error once the
        // map is settled.
        const auto onError = follow->onError;
        for (auto it = follows_.begin(); it != follows_.end(); ++it) {
            if (it->second.get() == follow) {
                follows_.erase(it);
                break;
            }
        }
        if (onError)
            onError(error);
    }

    // Checks only make sense for a controller that can be looked up again, and only while
    // something listens.
    void armCheck()
    {
        if (!resolve_ || !probe_ || follows_.empty() || check_ || checking_)
            return;
        check_ = TimerScheduler::instance().start(wait_, [this] { runCheck(); });
    }

    void runCheck()
    {
        checking_ = true;
        checkAndLookUp(weak_from_this());
    }

    static QCoro::Task<void> checkAndLookUp(std::weak_ptr<State> weak)
    {
        auto reachable = [](std::weak_ptr<State> weak) -> QCoro::Task<bool> {
            auto state = weak.lock();
            if (!state)
                co_return true;
            auto probe = state->current_->get(*state->probe_);
            // The strong reference is given up before waiting, here and around the lookup, so an
            // unanswered probe does not keep the database from being destroyed.
            state.reset();
            try {
                co_await std::move(probe);
                co_return true;
            } catch (const DatabaseError& error) {
                // Only a server that cannot be reached counts; an answer of any kind is a sign of life.
                co_return error.code() != ErrorCode::Unavailable && error.code() != ErrorCode::DeadlineExceeded;
            } catch (...) {
                co_return true;
            }
        };
        const bool ok = co_await reachable(weak);
        std::optional<std::string> found;
        if (!ok) {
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
        // Both must be cleared before armCheck, which otherwise returns without starting the next
        // timer.
        state->checking_ = false;
        state->check_.reset();
        if (ok) {
            state->lookups_.reset();
            state->wait_ = state->timing_.check;
        } else {
            // Each failed probe takes the next backoff delay, even when a new address was found;
            // the normal interval returns with the first probe that succeeds.
            state->wait_ = state->lookups_.next();
            if (found && *found != state->address_)
                state->moveTo(*found);
        }
        state->armCheck();
    }

    void moveTo(const std::string& hostPort)
    {
        // Connecting comes first so that a throw leaves the old client in place. The listens are
        // cancelled before that client is destroyed, and `last` survives in each Follow, so
        // attaching again does not repeat known content.
        auto next = connect(hostPort);
        for (auto& [id, follow] : follows_)
            follow->inner.cancel();
        current_ = std::move(next);
        address_ = hostPort;
        for (auto& [id, follow] : follows_)
            attach(*follow);
        if (onMoved_)
            onMoved_(hostPort);
    }

    std::string controllerId_;
    std::string address_;
    Resolve resolve_;
    std::function<void(const std::string&)> onMoved_;
    LanPeerTiming timing_;
    firestore::Backoff lookups_;
    Duration wait_ = timing_.check;
    std::unique_ptr<DocumentDatabase> current_;
    std::optional<DocumentPath> probe_;  // the controller document: read to see whether it answers
    std::map<std::uint64_t, std::shared_ptr<Follow>> follows_;
    std::uint64_t nextFollow_ = 1;
    std::unique_ptr<OneShotTimer> check_;
    bool checking_ = false;
};

namespace {

DatabaseError readOnly()
{
    return DatabaseError(ErrorCode::PermissionDenied, "a controller on the local network is read-only");
}

}  // namespace

LanPeerDatabase::LanPeerDatabase(std::string controllerId, std::string hostPort, Resolve resolve,
                                 std::function<void(const std::string&)> onMoved, LanPeerTiming timing)
    : state_(std::make_shared<State>(std::move(controllerId), std::move(hostPort), std::move(resolve),
                                     std::move(onMoved), timing))
{
}

LanPeerDatabase::~LanPeerDatabase() = default;

std::string LanPeerDatabase::address() const
{
    return state_->address();
}

QCoro::Task<std::optional<Json>> LanPeerDatabase::get(const DocumentPath& path)
{
    // Goes to the address of the moment; moveTo carries over the listens, not a read.
    return state_->current().get(path);
}

QCoro::Task<void> LanPeerDatabase::set(const DocumentPath&, Json)
{
    // The co_return below makes this a coroutine, so the exception is kept in the task and reaches
    // the caller at co_await, not at the call.
    throw readOnly();
    co_return;
}

QCoro::Task<void> LanPeerDatabase::remove(const DocumentPath&)
{
    throw readOnly();
    co_return;
}

ListenRegistration LanPeerDatabase::listen(const DocumentPath& path, std::function<void(std::optional<Json>)> onEvent,
                                           std::function<void(std::exception_ptr)> onError)
{
    // Filled by position: the document callback is set and the collection callback left empty,
    // matching the type of the path.
    return state_->follow(std::shared_ptr<Follow>(new Follow{path, std::move(onEvent), {}, std::move(onError), {}, {}}));
}

QCoro::Task<std::vector<Document>> LanPeerDatabase::getAll(const CollectionPath& path)
{
    return state_->current().getAll(path);
}

ListenRegistration LanPeerDatabase::listenAll(const CollectionPath& path,
                                              std::function<void(std::vector<Document>)> onEvent,
                                              std::function<void(std::exception_ptr)> onError)
{
    return state_->follow(std::shared_ptr<Follow>(new Follow{path, {}, std::move(onEvent), std::move(onError), {}, {}}));
}

QCoro::Task<std::int64_t> LanPeerDatabase::count(const CollectionPath& path)
{
    return state_->current().count(path);
}

}  // namespace pacelark::db::share
