// Sharing this device's controller on the local network, and following a controller found there.
#include "cloud_fixture.h"
#include "services/share/client/controller_locations.h"
#include "services/providers/controller_service.h"
#include "services/providers/cues_service.h"
#include "engine/share/controller_share.h"
#include "engine/share/share_check.h"
#include "services/share/client/share_client_database.h"
#include "services/preferences/preference_keys.h"
#include "share_fixture.h"
#include "support/fake_clock.h"

#include <gmock/gmock.h>

#include <QTcpServer>
#include <QTcpSocket>

using namespace pacelark;
using pacelark::testing::CloudFixture;
using pacelark::testing::runTask;
using pacelark::testing::waitUntil;
using namespace std::chrono_literals;

namespace {

// Drives the share and the followed controller through the providers of a CloudFixture container,
// then checks the outcome from outside: in the stored preferences, in what discovery was told, and
// over loopback connections. Preferences and locations are written before a provider is first
// listened to, so that it starts from them. Changes take effect as events run, so a test waits for
// an expected state with waitUntil, and drains the events before it checks that something did not
// happen.
const db::Json kTimer = {{"duration", 600000}, {"remaining_duration", nullptr}, {"started", nullptr}, {"stopped", nullptr}};
// Differs from kTimer in its duration alone, so the duration tells which of the two was read.
// Durations are in milliseconds: 5000 is read back as 5 s, 600000 as 10 min.
const db::Json kOtherTimer = {{"duration", 5000}, {"remaining_duration", nullptr}, {"started", nullptr}, {"stopped", nullptr}};

db::DocumentPath doc(const std::string& path)
{
    // The parse result is dereferenced unchecked, so path must be a valid document path.
    return *db::DocumentPath::parse(path);
}

ShareState shareOf(CloudFixture& f)
{
    return state::read(*f.container, controllerShareProvider);
}

// A port nothing listens on now.
int freePort()
{
    // Port 0 lets the system choose. The probe closes as it goes out of scope, after its port was
    // read, so the caller can listen on that port itself.
    QTcpServer probe;
    probe.listen(QHostAddress(QHostAddress::LocalHost), 0);
    return probe.serverPort();
}

bool somethingListensAt(int port)
{
    QTcpSocket socket;
    socket.connectToHost(QHostAddress(QHostAddress::LocalHost), static_cast<quint16>(port));
    // Blocks for up to 2 s; a refused connection ends the wait sooner. The system completes the
    // connection for a listening socket before the server accepts it, so this also sees a server
    // that runs on the calling thread.
    return socket.waitForConnected(2000);
}

// The check of the share as the test wants it to come out.
class ScriptedCheck final : public ShareCheck {
public:
    explicit ScriptedCheck(std::shared_ptr<bool> answers) : answers_(std::move(answers)) {}
    // Answers before it returns, with the value the flag has at that moment.
    void check(std::function<void(bool)> done) override { done(*answers_); }

private:
    // Shared with the test, which can thus change the answer of a check that was already handed
    // over.
    std::shared_ptr<bool> answers_;
};

}  // namespace

TEST(ControllerLocations, StoredFormRoundTripsAndOnlyStrictAddressesAreRead)
{
    const ControllerLocationMap locations = {{"abc123", {"192.168.1.20:47474", true}}, {"zzz999", {"[fd00::2]:5000", false}}};
    // The flag beside each address is stored as a word: true as "network", false as "typed".
    const std::string stored = encodeSetting<ControllerLocationsCodec>(locations);
    EXPECT_EQ(stored, R"({"abc123":{"address":"192.168.1.20:47474","found":"network"},)"
                      R"("zzz999":{"address":"[fd00::2]:5000","found":"typed"}})");
    EXPECT_EQ(decodeSetting<ControllerLocationsCodec>(stored), locations);

    for (const std::string unreadable : {"", "not json", "[1,2]", R"("text")"})
        EXPECT_TRUE(decodeSetting<ControllerLocationsCodec>(unreadable).empty()) << unreadable;
    // Entries are judged one by one, and a bad one is dropped without losing the rest: a2 has no
    // port, a3 has one above 65535, a4 has a space in its host, a5 is no object and a6 has a
    // number for its address. a1 does not say how it was found and reads as typed.
    const auto kept = decodeSetting<ControllerLocationsCodec>(
        R"({"a1":{"address":"10.0.0.5:1234"},"a2":{"address":"10.0.0.5"},"a3":{"address":"10.0.0.5:99999"},)"
        R"("a4":{"address":"evil host:1"},"a5":"10.0.0.5:1234","a6":{"address":7},"a7":{"address":"h:1","found":"network"}})");
    EXPECT_EQ(kept, (ControllerLocationMap{{"a1", {"10.0.0.5:1234", false}}, {"a7", {"h:1", true}}}));
}

TEST(ControllerShare, SharesTheOwnControllerWhileOnAndComesBackOnItsPort)
{
    CloudFixture f;
    runTask(f.preferences->setString(preference_keys::controllerId, "abc123"));
    f.put("controllers/abc123", kTimer);
    auto sub = state::listen(*f.container, controllerShareProvider, [](auto*, auto&) {});
    EXPECT_FALSE(shareOf(f).enabled);
    EXPECT_TRUE(f.discovery->advertised.empty());

    auto share = state::readNotifier(*f.container, controllerShareProvider);
    share->setEnabled(true);
    ASSERT_TRUE(waitUntil([&] { return shareOf(f).running(); }));
    // No port was stored before, so the share picked one and saved it with the choice. The
    // address, the advertisement and the stored settings must all name that port.
    const auto settings = decodeSetting<ShareSettingsCodec>(f.preferences->getString(preference_keys::localShare).value_or(""));
    EXPECT_TRUE(settings.enabled);
    ASSERT_TRUE(settings.port);
    const std::string port = std::to_string(*settings.port);
    EXPECT_THAT(shareOf(f).address, ::testing::EndsWith(":" + port));
    EXPECT_EQ(shareOf(f).controllerId, "abc123");
    EXPECT_EQ(f.discovery->advertised, (std::map<std::string, int>{{"abc123", *settings.port}}));
    {
        // The block closes this client before the share is turned off, and the later read uses a
        // new one, so neither leans on an old connection.
        db::share::ShareClientDatabase display("127.0.0.1:" + port);
        EXPECT_EQ(runTask(display.get(doc("controllers/abc123"))), kTimer);
    }

    share->setEnabled(false);
    ASSERT_TRUE(waitUntil([&] { return !shareOf(f).enabled; }));
    EXPECT_TRUE(f.discovery->advertised.empty());
    {
        db::share::ShareClientDatabase display("127.0.0.1:" + port);
        EXPECT_THROW(runTask(display.get(doc("controllers/abc123"))), db::DatabaseError) << "nothing listens there now";
    }

    share->setEnabled(true);
    ASSERT_TRUE(waitUntil([&] { return shareOf(f).running(); }));
    // The port comes from the stored settings, so displays that were given the address by hand
    // find the share there again.
    EXPECT_THAT(shareOf(f).address, ::testing::EndsWith(":" + port));
}

TEST(ControllerProvider, FollowsAControllerOnTheLocalNetworkWithoutWritingToIt)
{
    CloudFixture f;  // this display's own database has no such controller
    pacelark::testing::SharedController controller;
    runTask(controller.owner->set(doc("controllers/abc123"), kTimer));
    // Set before the provider is first read, so that it looks for the controller at the share's
    // address from the start.
    state::readNotifier(*f.container, controllerLocationsProvider)
        ->use("abc123", ControllerLocation{controller.hostPort(), false});

    auto p = defaultTimerControllerProvider(std::string("abc123"));
    auto sub = state::listen(*f.container, p, [](auto*, auto&) {});
    ASSERT_TRUE(waitUntil([&] { return state::read(*f.container, p).isData(); }));
    EXPECT_EQ(state::read(*f.container, p).requireValue()->duration(), std::chrono::minutes(10));

    runTask(controller.owner->set(doc("controllers/abc123"), kOtherTimer));
    ASSERT_TRUE(waitUntil([&] { return state::read(*f.container, p).requireValue()->duration() == std::chrono::seconds(5); }));

    // Its cues come the same way.
    auto cues = followedCuesProvider("abc123");
    auto cuesSub = state::listen(*f.container, cues, [](auto*, auto&) {});
    runTask(controller.owner->set(doc("controllers/abc123/cues/live"), {{"title", "Keynote"}}));
    ASSERT_TRUE(waitUntil([&] {
        // Null until the cues have arrived, hence the test before content() is used.
        const MCuesPtr heard = state::read(*f.container, cues);
        return heard && heard->content().title == "Keynote";
    }));

    // A display never writes to a controller it follows, here or there.
    state::readNotifier(*f.container, p)->set(state::read(*f.container, p).requireValue());
    // A write that should not happen cannot be waited for; this gives one the chance to get
    // through before the checks.
    pacelark::testing::drainEvents();
    EXPECT_EQ(runTask(controller.owner->get(doc("controllers/abc123"))), kOtherTimer);
    // Covers the whole test, not just the set above: following the controller led to no counted
    // operation on the display's own database.
    EXPECT_EQ(f.database->operations, 0);
}

// A cloud database is never shared: its controller id is the key to its documents, and the
// share would publish it to everyone on the network. Not even a choice stored before starts it.
TEST(ControllerShare, NeverRunsWithACloudDatabase)
{
    CloudFixture f(pacelark::testing::Backend::Emulator);
    // Chosen in advance, so that the test knows which port a share started from the stored
    // settings would open.
    const int port = freePort();
    runTask(f.preferences->setString(preference_keys::controllerId, "abc123"));
    runTask(f.preferences->setString(preference_keys::localShare,
                                     encodeSetting<ShareSettingsCodec>(ShareSettings{true, port})));
    auto sub = state::listen(*f.container, controllerShareProvider, [](auto*, auto&) {});
    pacelark::testing::drainEvents();
    const ShareState share = shareOf(f);
    EXPECT_FALSE(share.available);
    EXPECT_FALSE(share.running());
    EXPECT_TRUE(f.discovery->advertised.empty());
    EXPECT_FALSE(somethingListensAt(port));
    // The second way in: turning the share on by hand must open nothing either.
    state::readNotifier(*f.container, controllerShareProvider)->setEnabled(true);
    pacelark::testing::drainEvents();
    EXPECT_FALSE(shareOf(f).running());
    EXPECT_FALSE(somethingListensAt(port));
}

// A share that stops answering on its own address is shown as not shared, started again on its
// port, and shown as shared once it answers again.
TEST(ControllerShare, StartsAgainWhenItStopsAnswering)
{
    // Declared before the fixture, and so destroyed after it: the clock is there for as long as
    // the share is.
    pacelark::testing::FakeClock fakeClock;
    CloudFixture f;
    auto answers = std::make_shared<bool>(true);
    // Counts the checks created, not the answers they give. Each start of the share creates one,
    // so the count also tells how often it was started.
    int checksMade = 0;
    auto overrides = f.overrides();
    overrides.push_back(state::overrideWithValue(
        shareCheckProvider, ShareCheckFactory([&, answers](const std::string&, const std::string&) {
            ++checksMade;
            return std::make_unique<ScriptedCheck>(answers);
        })));
    // Replaces the fixture's container, because the override has to be in place before the share
    // provider is first used.
    f.container = std::make_unique<state::Container>(overrides);
    runTask(f.preferences->setString(preference_keys::controllerId, "abc123"));
    f.put("controllers/abc123", kTimer);
    runTask(f.preferences->setString(preference_keys::localShare,
                                     encodeSetting<ShareSettingsCodec>(ShareSettings{true, freePort()})));
    auto sub = state::listen(*f.container, controllerShareProvider, [](auto*, auto&) {});
    ASSERT_TRUE(waitUntil([&] { return shareOf(f).running(); }));
    const std::string address = shareOf(f).address;
    EXPECT_EQ(checksMade, 1);

    *answers = false;
    // First miss, at 5 s: the share no longer counts as running, but the user's choice stays on.
    // The second miss at 10 s changes nothing more, and the third at 15 s starts it again with a
    // second check.
    fakeClock.advance(5s);
    ASSERT_TRUE(waitUntil([&] { return !shareOf(f).running(); }));
    EXPECT_EQ(shareOf(f).problem, ShareState::Problem::restarting);
    EXPECT_TRUE(shareOf(f).enabled);
    fakeClock.advance(5s);
    pacelark::testing::drainEvents();
    EXPECT_EQ(checksMade, 1) << "missed twice: not started again yet";
    fakeClock.advance(5s);
    ASSERT_TRUE(waitUntil([&] { return checksMade == 2; })) << "started again, with a check of its own";
    *answers = true;
    ASSERT_TRUE(waitUntil([&] { return shareOf(f).running(); }));
    EXPECT_EQ(shareOf(f).address, address) << "on the same port";
    {
        // The port follows the last colon, which also holds for an IPv6 address: "[fd00::2]:5000"
        // gives 5000.
        db::share::ShareClientDatabase display("127.0.0.1:" + address.substr(address.rfind(':') + 1));
        EXPECT_EQ(runTask(display.get(doc("controllers/abc123"))), kTimer);
    }
}
