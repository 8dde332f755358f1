// A share on a hostile network: what peers can make it hold, as one peer and all together; that
// nothing they do stops it for good; that it starts wherever it can listen; and that a display
// hears when the shared documents cannot be read.
#include "database_test_support.h"
#include "services/share/client/share_client_database.h"
#include "services/share/client/share_probe.h"
#include "services/share/server/shared_scope.h"
#include "services/database/sqlite/sqlite_database.h"
#include "share_fixture.h"
#include "share_raw_client.h"
#include "support/temp_dirs.h"

#include <gmock/gmock.h>

#include <QTcpServer>
#include <netinet/in.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <filesystem>
#include <map>

namespace pacelark::testing {
namespace {

using db::Json;
using ::testing::ElementsAre;

const std::string kRoot = std::string("projects/") + db::share::kSharedProjectId + "/databases/(default)";

// The controller's database as its share sees it: every call passed to the embedded database,
// its listens counted, and told by the test that they have lost the database.
class RelayDatabase final : public db::DocumentDatabase {
public:
    explicit RelayDatabase(db::DocumentDatabase& inner) : inner_(inner) {}

    std::size_t active = 0;
    std::size_t most = 0;

    // Every listen hears `state`, as when the database behind them loses its connection.
    void announce(db::ListenState state)
    {
        std::vector<int> ids;
        for (const auto& [id, onState] : onStates_)
            ids.push_back(id);
        for (const int id : ids) {
            if (const auto it = onStates_.find(id); it != onStates_.end() && it->second)
                it->second(state);
        }
    }

    QCoro::Task<std::optional<Json>> get(const db::DocumentPath& path) override { return inner_.get(path); }
    QCoro::Task<void> set(const db::DocumentPath& path, Json content) override { return inner_.set(path, std::move(content)); }
    QCoro::Task<void> remove(const db::DocumentPath& path) override { return inner_.remove(path); }
    QCoro::Task<void> commit(std::vector<db::DocumentWrite> writes) override { return inner_.commit(std::move(writes)); }
    QCoro::Task<std::vector<db::Document>> getAll(const db::CollectionPath& path) override { return inner_.getAll(path); }
    QCoro::Task<std::int64_t> count(const db::CollectionPath& path) override { return inner_.count(path); }
    db::ListenRegistration listen(const db::DocumentPath& path, std::function<void(std::optional<Json>)> onEvent,
                                  std::function<void(std::exception_ptr)> onError, db::ListenStateCallback onState) override
    {
        return counted(inner_.listen(path, std::move(onEvent), std::move(onError), onState), onState);
    }
    db::ListenRegistration listenAll(const db::CollectionPath& path, std::function<void(std::vector<db::Document>)> onEvent,
                                     std::function<void(std::exception_ptr)> onError, db::ListenStateCallback onState) override
    {
        return counted(inner_.listenAll(path, std::move(onEvent), std::move(onError), onState), onState);
    }

private:
    db::ListenRegistration counted(db::ListenRegistration inner, db::ListenStateCallback onState)
    {
        const int id = next_++;
        onStates_[id] = std::move(onState);
        most = std::max(most, ++active);
        auto shared = std::make_shared<db::ListenRegistration>(std::move(inner));
        return db::ListenRegistration([this, id, shared] {
            shared->cancel();
            onStates_.erase(id);
            --active;
        });
    }

    db::DocumentDatabase& inner_;
    std::map<int, db::ListenStateCallback> onStates_;
    int next_ = 0;
};

// A controller's embedded database shared on loopback (IPv4 and, where there is one, IPv6)
// through a RelayDatabase.
struct RelayedShare {
    explicit RelayedShare(db::share::ShareLimits limits = {})
        : owner(freshTempDir() + "/documents.sqlite3"), relay(owner),
          server(relay, kSharedId, {QHostAddress(QHostAddress::LocalHost), QHostAddress(QHostAddress::LocalHostIPv6)}, 0,
                 limits)
    {
    }
    std::string hostPort() const { return "127.0.0.1:" + std::to_string(server.port()); }

    db::SqliteDatabase owner;
    RelayDatabase relay;
    db::share::ShareServer server;
};

// Whether a peer at 127.0.0.1 reads the controller document through the share.
bool readsTheController(const std::string& hostPort)
{
    return offThread([&] {
        auto stub = v1::Firestore::NewStub(rawChannel(hostPort));
        grpc::ClientContext context;
        context.set_deadline(std::chrono::system_clock::now() + std::chrono::seconds(10));
        v1::BatchGetDocumentsRequest request;
        request.set_database(kRoot);
        request.add_documents(kRoot + "/documents/controllers/" + kSharedId);
        auto reader = stub->BatchGetDocuments(&context, request);
        v1::BatchGetDocumentsResponse response;
        bool found = false;
        while (reader->Read(&response))
            found = found || response.has_found();
        return reader->Finish().ok() && found;
    });
}

std::size_t openDescriptors()
{
    return static_cast<std::size_t>(std::distance(std::filesystem::directory_iterator("/proc/self/fd"),
                                                  std::filesystem::directory_iterator()));
}

// Lowers this process's limit of open files to what is open now and `spare` more, for as long
// as it lasts.
class DescriptorBudget {
public:
    explicit DescriptorBudget(std::size_t spare)
    {
        ::getrlimit(RLIMIT_NOFILE, &saved_);
        rlimit lowered = saved_;
        lowered.rlim_cur = openDescriptors() + spare;
        ::setrlimit(RLIMIT_NOFILE, &lowered);
    }
    ~DescriptorBudget() { ::setrlimit(RLIMIT_NOFILE, &saved_); }

private:
    rlimit saved_{};
};

// Venue Wi-Fi: someone opens many connections that never say a word, from one address or from
// many. A display still reads through the share meanwhile, the share holds no more of them than
// its bound, and it goes on accepting once they are gone.
TEST(ShareRobustness, SilentConnectionsNeitherCrowdOutAReadNorStopTheShare)
{
    constexpr int kSilent = 400;
    const struct {
        const char* from;
        int addresses;
    } floods[] = {{"one address", 1}, {"many addresses", 200}};
    for (const auto& flood : floods) {
        SCOPED_TRACE(flood.from);
        SharedController share;
        runTask(share.owner->set(doc("controllers/abc123"), {{"duration", 1}}));
        std::vector<int> silent;
        {
            // Room for the silent connections' own ends and a few dozen more: not for the share
            // to take them all.
            DescriptorBudget budget(kSilent + 150);
            for (int i = 0; i < kSilent; ++i) {
                const std::string source = flood.addresses == 1 ? "127.0.0.2" : "127.0.1." + std::to_string(1 + i % flood.addresses);
                silent.push_back(silentConnection(source, share.server->port()));
            }
            EXPECT_TRUE(readsTheController(share.hostPort()));
            EXPECT_LE(share.server->connections(), db::share::ShareLimits().peers.connections.total);
        }
        for (const int fd : silent) {
            if (fd >= 0)
                ::close(fd);
        }
        EXPECT_TRUE(readsTheController(share.hostPort())) << "still accepting once they are gone";
    }
}

// One peer opens every stream it may, each with every target it may, over all the schedules,
// and removes and adds them again and again. It holds no more than its share of listens, and a
// second peer's reads are served all the while.
TEST(ShareRobustness, AChurningPeerHoldsOnlyItsShareAndAnotherIsServedMeanwhile)
{
    constexpr int kStreams = 32;
    constexpr int kTargets = 8;
    constexpr int kSchedules = 32;
    constexpr int kRounds = 20;
    const db::share::ShareLimits limits;
    RelayedShare share(limits);
    if (share.server.addresses().size() < 2)
        GTEST_SKIP() << "no IPv6 loopback here, to tell the two peers apart";
    runTask(share.owner.set(doc("controllers/abc123"), {{"duration", 1}}));
    for (int i = 0; i < kSchedules; ++i)
        runTask(share.owner.set(doc("controllers/abc123/schedules/s" + std::to_string(i)), {{"name", "S"}}));

    // Each of the peer's streams on a thread of its own: its writes wait when the share holds it
    // back, and so must not hold up this thread's event loop, which the share answers from.
    // The churning peer at ::1, the reading one at 127.0.0.1.
    const auto channel = rawChannel("[::1]:" + std::to_string(share.server.port()));
    std::atomic<int> finished{0};
    std::vector<std::thread> streams;
    for (int s = 0; s < kStreams; ++s) {
        streams.emplace_back([&] {
            auto stub = v1::Firestore::NewStub(channel);
            grpc::ClientContext context;
            auto stream = stub->Listen(&context);
            std::thread reader([&] {
                v1::ListenResponse response;
                while (stream->Read(&response)) {
                }
            });
            bool open = true;
            for (int round = 0; round < kRounds && open; ++round) {
                for (int t = 1; t <= kTargets && open; ++t) {
                    v1::ListenRequest add;
                    add.set_database(kRoot);
                    add.mutable_add_target()->set_target_id(t);
                    for (int d = 0; d < kSchedules; ++d)
                        add.mutable_add_target()->mutable_documents()->add_documents(
                            kRoot + "/documents/controllers/abc123/schedules/s" + std::to_string(d));
                    open = stream->Write(add);
                }
                for (int t = 1; t <= kTargets && open; ++t) {
                    v1::ListenRequest remove;
                    remove.set_database(kRoot);
                    remove.set_remove_target(t);
                    open = stream->Write(remove);
                }
            }
            // The share ends the stream once it has handled every request before the close.
            stream->WritesDone();
            reader.join();
            stream->Finish();
            ++finished;
        });
    }
    int reads = 0;
    bool allServed = true;
    while (finished < kStreams) {
        allServed = readsTheController(share.hostPort()) && allServed;
        ++reads;
    }
    for (auto& stream : streams)
        stream.join();
    EXPECT_TRUE(allServed);
    EXPECT_GT(reads, 0);
    EXPECT_LE(share.relay.most, limits.listens.perPeer) << "one peer, one share of the listens";
    EXPECT_TRUE(waitUntil([&] { return share.relay.active == 0; })) << "nothing kept once the peer is gone";
}

// The controller's database loses its connection behind a relayed listen: the display that
// follows it through the share hears that it is reconnecting, instead of marks that say what it
// has is current; and it follows again once the database is back.
TEST(ShareRobustness, ADisplayHearsWhenTheSharedDocumentsCannotBeReadNow)
{
    FakeClock clock;
    RelayedShare share;
    runTask(share.owner.set(doc("controllers/abc123"), {{"duration", 1}}));
    db::share::ShareClientDatabase display(share.hostPort());
    DocumentRecorder recorder;
    std::vector<db::ListenState> states;
    auto registration = display.listen(doc("controllers/abc123"), recorder.onEvent(), recorder.onError(),
                                       [&](db::ListenState state) { states.push_back(state); });
    ASSERT_TRUE(waitAdvancing(clock, [&] { return !states.empty() && states.back() == db::ListenState::Live; }));

    const std::size_t live = states.size();
    share.relay.announce(db::ListenState::Reconnecting);
    ASSERT_TRUE(waitAdvancing(clock, [&] { return states.back() == db::ListenState::Reconnecting; },
                              std::chrono::milliseconds(10)));
    runTask(share.owner.set(doc("controllers/abc123"), {{"duration", 2}}));
    ASSERT_TRUE(waitAdvancing(clock, [&] { return recorder.events.back() == Json({{"duration", 2}}); }));
    EXPECT_THAT(recorder.events, ElementsAre(Json({{"duration", 1}}), Json({{"duration", 2}})));
    EXPECT_THAT(std::vector(states.begin() + static_cast<std::ptrdiff_t>(live) - 1, states.end()),
                ElementsAre(db::ListenState::Live, db::ListenState::Reconnecting, db::ListenState::Live));
    EXPECT_TRUE(recorder.errors.empty());
}

// Each address is bound by itself: one that cannot be bound at all (not on this computer, or
// IPv6 turned off) is left out and the share runs on the others; a port taken on one of them is
// not used.
TEST(ShareRobustness, TheShareRunsOnTheAddressesThatCanBeBound)
{
    const QHostAddress loopback(QHostAddress::LocalHost);
    const QHostAddress nowhere("192.0.2.1");  // documentation range: on no computer
    const QHostAddress nowhereV6("fd00::dead:beef");
    const struct {
        std::vector<QHostAddress> asked;
        std::vector<QHostAddress> bound;
    } cases[] = {
        {{loopback, nowhere}, {loopback}},
        {{nowhere, loopback}, {loopback}},
        {{nowhereV6, loopback, nowhere}, {loopback}},
        {{nowhere, nowhereV6}, {}},
    };
    db::SqliteDatabase owner(freshTempDir() + "/documents.sqlite3");
    runTask(owner.set(doc("controllers/abc123"), {{"duration", 1}}));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.asked.front().toString().toStdString() + " first, " + std::to_string(c.asked.size()) + " asked");
        if (c.bound.empty()) {
            EXPECT_THROW(db::share::ShareServer(owner, kSharedId, c.asked, 0), db::DatabaseError);
            continue;
        }
        db::share::ShareServer server(owner, kSharedId, c.asked, 0);
        EXPECT_EQ(server.addresses(), c.bound);
        EXPECT_TRUE(readsTheController("127.0.0.1:" + std::to_string(server.port())));
    }

    // A port that another program listens on at one of the addresses.
    QTcpServer other;
    ASSERT_TRUE(other.listen(QHostAddress("127.0.0.2"), 0));
    const std::vector<QHostAddress> both{loopback, QHostAddress("127.0.0.2")};
    EXPECT_THROW(db::share::ShareServer(owner, kSharedId, both, other.serverPort()), db::DatabaseError);
    db::share::ShareServer anyPort(owner, kSharedId, both, 0);
    EXPECT_EQ(anyPort.addresses(), both);
    EXPECT_NE(anyPort.port(), other.serverPort());
}

// The check the app makes of its own share: an answering share answers; a socket that listens
// but never accepts (a share stuck) and a port nobody listens on do not.
TEST(ShareProbe, TellsAnAnsweringShareFromAStuckOne)
{
    SharedController share;
    const int stuck = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ASSERT_EQ(::bind(stuck, reinterpret_cast<const sockaddr*>(&address), sizeof(address)), 0);
    ASSERT_EQ(::listen(stuck, 8), 0);
    socklen_t length = sizeof(address);
    ::getsockname(stuck, reinterpret_cast<sockaddr*>(&address), &length);
    const std::string stuckAt = "127.0.0.1:" + std::to_string(ntohs(address.sin_port));
    QTcpServer closed;
    ASSERT_TRUE(closed.listen(QHostAddress(QHostAddress::LocalHost), 0));
    const std::string nobody = "127.0.0.1:" + std::to_string(closed.serverPort());
    closed.close();

    for (const auto& [where, answers] : {std::pair{share.hostPort(), true}, std::pair{stuckAt, false}, std::pair{nobody, false}}) {
        SCOPED_TRACE(where);
        db::share::ShareProbe probe(where, kSharedId, std::chrono::seconds(1));
        std::optional<bool> answered;
        probe.check([&](bool a) { answered = a; });
        ASSERT_TRUE(waitUntil([&] { return answered.has_value(); }));
        EXPECT_EQ(*answered, answers);
    }
    ::close(stuck);
}

}  // namespace
}  // namespace pacelark::testing
