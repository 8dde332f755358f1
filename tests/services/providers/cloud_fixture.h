#pragma once

#include "services/providers/default_database.h"
#include "services/database/observer_list.h"
#include "services/database/open_database.h"
#include "services/share/discovery/share_discovery.h"
#include "services/preferences/preferences_provider.h"
#include "support/event_loop.h"
#include "support/temp_dirs.h"

#include <functional>
#include <map>
#include <memory>

namespace pacelark::testing {

// Passes every operation to a real database, counting them; can fail counts and hold reads.
class ObservedDatabase final : public db::DocumentDatabase {
public:
    explicit ObservedDatabase(std::unique_ptr<db::DocumentDatabase> inner) : inner_(std::move(inner)) {}

    int operations = 0;
    int activeListens = 0;
    bool failCount = false;
    // Counts fail as under security rules that keep the controller ids unlisted.
    bool denyCount = false;
    bool failReads = false;
    bool holdReads = false;
    // Listens hear nothing while set, as when the connection is down.
    bool silenceListens = false;
    // Writes wait (never reaching the database) while this is set.
    bool holdWrites = false;
    // Writes to documents whose path starts with this fail with PERMISSION_DENIED, and so does
    // every commit holding one, as under security rules that do not know them.
    std::string denyWritesUnder;
    // The documents of every commit, in order.
    std::vector<std::vector<std::string>> commits;
    int writesInFlight = 0;

    QCoro::Task<std::optional<db::Json>> get(const db::DocumentPath& path) override;
    QCoro::Task<void> set(const db::DocumentPath& path, db::Json content) override;
    QCoro::Task<void> remove(const db::DocumentPath& path) override;
    QCoro::Task<void> commit(std::vector<db::DocumentWrite> writes) override;
    db::ListenRegistration listen(const db::DocumentPath& path, std::function<void(std::optional<db::Json>)> onEvent,
                                  std::function<void(std::exception_ptr)> onError,
                                  db::ListenStateCallback onState = {}) override;
    QCoro::Task<std::vector<db::Document>> getAll(const db::CollectionPath& path) override;
    db::ListenRegistration listenAll(const db::CollectionPath& path,
                                     std::function<void(std::vector<db::Document>)> onEvent,
                                     std::function<void(std::exception_ptr)> onError,
                                     db::ListenStateCallback onState = {}) override;
    QCoro::Task<std::int64_t> count(const db::CollectionPath& path) override;
    std::size_t pendingWrites() const override;
    db::ListenRegistration watchPendingWrites(std::function<void(std::size_t)> onChange) override;

    // Tells every document listen that it now stands `state`, as the database does when it
    // loses or finds its connection.
    void announceListenState(db::ListenState state) { listenStates_.notify(state); }
    // Counts `count` unsent writes in place of the database's own count; nothing goes back to it.
    void pretendPendingWrites(std::optional<std::size_t> count);

    db::DocumentDatabase& inner() { return *inner_; }

private:
    QCoro::Task<void> gate();
    bool denied(const db::DocumentPath& path) const;
    QCoro::Task<void> refused();
    // Runs a write (set or commit) once holdWrites lets it go, counted while in flight.
    QCoro::Task<void> heldWrite(std::function<QCoro::Task<void>()> write);
    std::unique_ptr<db::DocumentDatabase> inner_;
    db::ObserverList<db::ListenState> listenStates_;
    std::optional<std::size_t> pretendedPending_;
    db::ObserverList<std::size_t> pretendedPendingObservers_;
};

// Discovery on a local network of the test's making: controllers "found" where the test says,
// advertisements recorded while they last.
class FakeDiscovery final : public ShareDiscovery {
public:
    std::map<std::string, std::vector<std::string>> shared;  // controller id → every "host:port" claiming it
    std::map<std::string, int> advertised;                // controller id → port, while advertised
    int searches = 0;

    std::unique_ptr<Advertisement> advertise(const std::string& controllerId, int port) override;
    QCoro::Task<std::vector<std::string>> find(std::string controllerId, std::chrono::milliseconds timeout) override;
};

enum class Backend { Embedded, Emulator };

// A container over an in-memory preferences store and an observed database: the embedded one,
// or Cloud Firestore through the local emulator (started once, emptied for every fixture); and a
// local network where only what the test shares is found.
struct CloudFixture {
    explicit CloudFixture(Backend backend = Backend::Embedded);
    // Over a database the test has opened itself.
    explicit CloudFixture(std::unique_ptr<db::DocumentDatabase> inner);
    ~CloudFixture();
    // The overrides of the container: the preferences store, the database and the discovery.
    std::vector<state::Override> overrides() const;
    std::shared_ptr<ObservedDatabase> database;
    // What the app is told the database is.
    db::DatabaseInUse inUse;
    std::shared_ptr<PreferencesStore> preferences;
    std::shared_ptr<FakeDiscovery> discovery = std::make_shared<FakeDiscovery>();
    std::unique_ptr<state::Container> container;
    // Writes a document directly, as another device would.
    void put(const std::string& path, db::Json content);
    std::optional<db::Json> fetch(const std::string& path);
};

std::string backendName(Backend backend);

}  // namespace pacelark::testing
