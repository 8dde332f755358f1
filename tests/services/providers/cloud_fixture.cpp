#include "cloud_fixture.h"

#include "emulator_process.h"
#include "services/database/sqlite/sqlite_database.h"

#include <QTimer>
#include <qcoro/qcorotimer.h>

namespace pacelark::testing {
namespace {

class MemoryPreferences final : public PreferencesPersister {
public:
    std::map<std::string, PreferenceValue> load() override { return {}; }
    void write(const std::string&, const PreferenceValue&) override {}
};

db::DocumentPath docPath(const std::string& path)
{
    return *db::DocumentPath::parse(path);
}

}  // namespace

QCoro::Task<void> ObservedDatabase::gate()
{
    while (holdReads) {
        QTimer t;
        t.setSingleShot(true);
        t.start(1);
        co_await t;
    }
    if (failReads)
        throw db::DatabaseError(db::ErrorCode::Unavailable, "offline");
}

QCoro::Task<std::optional<db::Json>> ObservedDatabase::get(const db::DocumentPath& path)
{
    ++operations;
    auto p = path;
    co_await gate();
    co_return co_await inner_->get(p);
}

bool ObservedDatabase::denied(const db::DocumentPath& path) const
{
    return !denyWritesUnder.empty() && path.str().starts_with(denyWritesUnder);
}

QCoro::Task<void> ObservedDatabase::set(const db::DocumentPath& path, db::Json content)
{
    if (denied(path))
        return refused();
    return heldWrite([this, path, content = std::move(content)]() mutable { return inner_->set(path, std::move(content)); });
}

QCoro::Task<void> ObservedDatabase::commit(std::vector<db::DocumentWrite> writes)
{
    std::vector<std::string> paths;
    bool refuse = false;
    for (const auto& write : writes) {
        paths.push_back(write.path.str());
        refuse = refuse || denied(write.path);
    }
    commits.push_back(std::move(paths));
    // As security rules do: one refused write refuses the whole commit.
    if (refuse)
        return refused();
    return heldWrite([this, writes = std::move(writes)]() mutable { return inner_->commit(std::move(writes)); });
}

QCoro::Task<void> ObservedDatabase::refused()
{
    ++operations;
    // Answered from the event loop, as a database would.
    QTimer t;
    t.setSingleShot(true);
    t.start(0);
    co_await t;
    throw db::DatabaseError(db::ErrorCode::PermissionDenied, "refused by the test's rules");
}

QCoro::Task<void> ObservedDatabase::heldWrite(std::function<QCoro::Task<void>()> write)
{
    ++operations;
    ++writesInFlight;
    while (holdWrites) {
        QTimer t;
        t.setSingleShot(true);
        t.start(1);
        co_await t;
    }
    try {
        co_await write();
    } catch (...) {
        --writesInFlight;
        throw;
    }
    --writesInFlight;
}

QCoro::Task<void> ObservedDatabase::remove(const db::DocumentPath& path)
{
    ++operations;
    return inner_->remove(path);
}

db::ListenRegistration ObservedDatabase::listen(const db::DocumentPath& path,
                                                std::function<void(std::optional<db::Json>)> onEvent,
                                                std::function<void(std::exception_ptr)> onError,
                                                db::ListenStateCallback onState)
{
    ++operations;
    ++activeListens;
    auto heard = [this, onEvent = std::move(onEvent)](std::optional<db::Json> document) {
        if (!silenceListens)
            onEvent(std::move(document));
    };
    auto announced = std::make_shared<db::ListenRegistration>();
    if (onState)
        *announced = listenStates_.add([onState](const db::ListenState& state) { onState(state); });
    auto inner = std::make_shared<db::ListenRegistration>(
        inner_->listen(path, std::move(heard), std::move(onError), std::move(onState)));
    return db::ListenRegistration([this, inner, announced] {
        --activeListens;
        announced->cancel();
        inner->cancel();
    });
}

QCoro::Task<std::vector<db::Document>> ObservedDatabase::getAll(const db::CollectionPath& path)
{
    ++operations;
    auto p = path;
    co_await gate();
    co_return co_await inner_->getAll(p);
}

db::ListenRegistration ObservedDatabase::listenAll(const db::CollectionPath& path,
                                                   std::function<void(std::vector<db::Document>)> onEvent,
                                                   std::function<void(std::exception_ptr)> onError,
                                                db::ListenStateCallback onState)
{
    ++operations;
    ++activeListens;
    auto inner = std::make_shared<db::ListenRegistration>(inner_->listenAll(path, std::move(onEvent), std::move(onError), std::move(onState)));
    return db::ListenRegistration([this, inner] {
        --activeListens;
        inner->cancel();
    });
}

QCoro::Task<std::int64_t> ObservedDatabase::count(const db::CollectionPath& path)
{
    ++operations;
    if (failCount)
        throw db::DatabaseError(db::ErrorCode::Unavailable, "offline");
    if (denyCount)
        throw db::DatabaseError(db::ErrorCode::PermissionDenied, "Missing or insufficient permissions.");
    return inner_->count(path);
}

std::size_t ObservedDatabase::pendingWrites() const
{
    return pretendedPending_ ? *pretendedPending_ : inner_->pendingWrites();
}

db::ListenRegistration ObservedDatabase::watchPendingWrites(std::function<void(std::size_t)> onChange)
{
    auto pretended = std::make_shared<db::ListenRegistration>(
        pretendedPendingObservers_.add([onChange](const std::size_t& count) { onChange(count); }));
    auto inner = std::make_shared<db::ListenRegistration>(inner_->watchPendingWrites([this, onChange](std::size_t count) {
        if (!pretendedPending_)
            onChange(count);
    }));
    return db::ListenRegistration([pretended, inner] {
        pretended->cancel();
        inner->cancel();
    });
}

void ObservedDatabase::pretendPendingWrites(std::optional<std::size_t> count)
{
    pretendedPending_ = count;
    pretendedPendingObservers_.notify(pendingWrites());
}

std::string backendName(Backend backend)
{
    return backend == Backend::Embedded ? "Embedded" : "Emulator";
}

namespace {

std::unique_ptr<db::DocumentDatabase> openBackend(Backend backend)
{
    if (backend == Backend::Emulator) {
        static EmulatorProcess emulator;
        emulator.restart();
        return db::openDatabase(db::CloudOptions{}, emulator.hostPort());
    }
    return db::openDatabase(db::CloudOptions{}, std::nullopt, freshTempDir() + "/documents.sqlite");
}

}  // namespace

CloudFixture::CloudFixture(Backend backend) : CloudFixture(openBackend(backend))
{
}

CloudFixture::CloudFixture(std::unique_ptr<db::DocumentDatabase> inner)
{
    // Observed, the database no longer shows what it is: tell the app whether it is embedded.
    if (!dynamic_cast<db::SqliteDatabase*>(inner.get()))
        inUse.kind = db::DatabaseInUse::Kind::emulator;
    database = std::make_shared<ObservedDatabase>(std::move(inner));
    preferences = runTask(PreferencesStore::open(std::make_unique<MemoryPreferences>()));
    container = std::make_unique<state::Container>(overrides());
}

std::vector<state::Override> CloudFixture::overrides() const
{
    return {state::overrideWithValue(sharedPrefsProvider, preferences),
            state::overrideWithValue(defaultDatabaseProvider, RunDatabase{database, inUse}),
            state::overrideWithValue(shareDiscoveryProvider, std::static_pointer_cast<ShareDiscovery>(discovery))};
}

namespace {

class FakeAdvertisement final : public Advertisement {
public:
    FakeAdvertisement(std::map<std::string, int>& advertised, std::string id) : advertised_(advertised), id_(std::move(id)) {}
    ~FakeAdvertisement() override { advertised_.erase(id_); }

private:
    std::map<std::string, int>& advertised_;
    std::string id_;
};

}  // namespace

std::unique_ptr<Advertisement> FakeDiscovery::advertise(const std::string& controllerId, int port)
{
    advertised[controllerId] = port;
    return std::make_unique<FakeAdvertisement>(advertised, controllerId);
}

QCoro::Task<std::vector<std::string>> FakeDiscovery::find(std::string controllerId, std::chrono::milliseconds)
{
    ++searches;
    const auto it = shared.find(controllerId);
    co_return it == shared.end() ? std::vector<std::string>{} : it->second;
}

CloudFixture::~CloudFixture()
{
    container.reset();
    drainEvents();
}

void CloudFixture::put(const std::string& path, db::Json content)
{
    runTask(database->inner().set(docPath(path), std::move(content)));
}

std::optional<db::Json> CloudFixture::fetch(const std::string& path)
{
    return runTask(database->inner().get(docPath(path)));
}

}  // namespace pacelark::testing
