// Sharing this device's controller on the local network, and following a controller found there.
#include "cloud_fixture.h"
#include "services/cloud/controller_locations.h"
#include "services/cloud/controller_service.h"
#include "services/cloud/local_share.h"
#include "services/database/share/lan_peer_database.h"
#include "services/preferences/preference_keys.h"
#include "share_fixture.h"

#include <gmock/gmock.h>

using namespace pacelark;
using pacelark::testing::CloudFixture;
using pacelark::testing::runTask;
using pacelark::testing::waitUntil;

namespace {

// Lengths are in milliseconds, so this is ten minutes and the next one five seconds. They differ
// in duration alone, which is what the tests watch to see a change arrive.
const db::Json kTimer = {{"duration", 600000}, {"remaining_duration", nullptr}, {"started", nullptr}, {"stopped", nullptr}};
const db::Json kOtherTimer = {{"duration", 5000}, {"remaining_duration", nullptr}, {"started", nullptr}, {"stopped", nullptr}};

// Dereferences the parse result unchecked, so pass only well-formed document paths.
db::DocumentPath doc(const std::string& path)
{
    return *db::DocumentPath::parse(path);
}

// Reads the state afresh on each call, which the waiting conditions below rely on.
LocalShareState shareOf(CloudFixture& f)
{
    return state::read(*f.container, localShareProvider);
}

}  // namespace

TEST(ControllerLocations, StoredFormRoundTripsAndOnlyStrictAddressesAreRead)
{
    const ControllerLocationMap locations = {{"abc123", {"192.168.1.20:47474", true}}, {"zzz999", {"[fd00::2]:5000", false}}};
    const std::string stored = encodeControllerLocations(locations);
    EXPECT_EQ(stored, R"({"abc123":{"address":"192.168.1.20:47474","found":"network"},)"
                      R"("zzz999":{"address":"[fd00::2]:5000","found":"typed"}})");
    EXPECT_EQ(decodeControllerLocations(stored), locations);

    // Text that is not a JSON object gives an empty map, not an exception.
    for (const std::string unreadable : {"", "not json", "[1,2]", R"("text")"})
        EXPECT_TRUE(decodeControllerLocations(unreadable).empty()) << unreadable;
    // Entries are judged one by one, so a bad one does not cost the others. a2 has no port, a3's
    // port is above 65535, a4's host holds a space, a5 is not an object and a6's address is a
    // number. a1 stays, with a missing "found" read as typed, and a7 shows that a host name is
    // accepted.
    const auto kept = decodeControllerLocations(
        R"({"a1":{"address":"10.0.0.5:1234"},"a2":{"address":"10.0.0.5"},"a3":{"address":"10.0.0.5:99999"},)"
        R"("a4":{"address":"evil host:1"},"a5":"10.0.0.5:1234","a6":{"address":7},"a7":{"address":"h:1","found":"network"}})");
    EXPECT_EQ(kept, (ControllerLocationMap{{"a1", {"10.0.0.5:1234", false}}, {"a7", {"h:1", true}}}));
}

TEST(LocalShare, SharesTheOwnControllerWhileOnAndComesBackOnItsPort)
{
    CloudFixture f;
    // The id and its document are in place before sharing is switched on, since the share
    // publishes the controller under this stored id.
    runTask(f.preferences->setString(preference_keys::controllerId, "abc123"));
    f.put("controllers/abc123", kTimer);
    auto sub = state::listen(*f.container, localShareProvider, [](auto*, auto&) {});
    EXPECT_FALSE(shareOf(f).enabled);
    EXPECT_TRUE(f.discovery->advertised.empty());

    auto share = state::readNotifier(*f.container, localShareProvider);
    share->setEnabled(true);
    // Sharing starts asynchronously, and the port is known only once it runs.
    ASSERT_TRUE(waitUntil([&] { return shareOf(f).running(); }));
    // The port is taken from the stored settings, which outlive a switch-off; the address and the
    // advertisement must both agree with it.
    const auto settings = decodeLocalShareSettings(f.preferences->getString(preference_keys::localShare).value_or(""));
    EXPECT_TRUE(settings.enabled);
    ASSERT_TRUE(settings.port);
    const std::string port = std::to_string(*settings.port);
    EXPECT_THAT(shareOf(f).address, ::testing::EndsWith(":" + port));
    EXPECT_EQ(shareOf(f).controllerId, "abc123");
    EXPECT_EQ(f.discovery->advertised, (std::map<std::string, int>{{"abc123", *settings.port}}));
    {
        // Connects over loopback as another device would, and the block ends this client before
        // sharing is switched off.
        db::share::LanPeerDatabase display("127.0.0.1:" + port);
        EXPECT_EQ(runTask(display.get(doc("controllers/abc123"))), kTimer);
    }

    share->setEnabled(false);
    ASSERT_TRUE(waitUntil([&] { return !shareOf(f).enabled; }));
    EXPECT_TRUE(f.discovery->advertised.empty());
    {
        db::share::LanPeerDatabase display("127.0.0.1:" + port);
        EXPECT_THROW(runTask(display.get(doc("controllers/abc123"))), db::DatabaseError) << "nothing listens there now";
    }

    share->setEnabled(true);
    ASSERT_TRUE(waitUntil([&] { return shareOf(f).running(); }));
    // The same port must come back, because displays store a controller's address with its port
    // and would otherwise lose it.
    EXPECT_THAT(shareOf(f).address, ::testing::EndsWith(":" + port));
}

TEST(ControllerProvider, FollowsAControllerOnTheLocalNetworkWithoutWritingToIt)
{
    CloudFixture f;  // this display's own database has no such controller
    pacelark::testing::SharedController controller;
    runTask(controller.owner->set(doc("controllers/abc123"), kTimer));
    // Set before the provider is first listened to, so that it looks at this address from the
    // start.
    state::readNotifier(*f.container, controllerLocationsProvider)
        ->use("abc123", ControllerLocation{controller.hostPort(), false});

    auto p = defaultTimerControllerProvider(std::string("abc123"));
    auto sub = state::listen(*f.container, p, [](auto*, auto&) {});
    // The value comes over the network, and requireValue needs data to be there.
    ASSERT_TRUE(waitUntil([&] { return state::read(*f.container, p).isData(); }));
    EXPECT_EQ(state::read(*f.container, p).requireValue()->duration(), std::chrono::minutes(10));

    runTask(controller.owner->set(doc("controllers/abc123"), kOtherTimer));
    // The provider is already listening, so the owner's change must reach it without being asked
    // for again.
    ASSERT_TRUE(waitUntil([&] { return state::read(*f.container, p).requireValue()->duration() == std::chrono::seconds(5); }));

    // A display never writes to a controller it follows, here or there.
    state::readNotifier(*f.container, p)->set(state::read(*f.container, p).requireValue());
    // Lets work queued by set run first; otherwise the checks below could pass merely because a
    // write had not happened yet.
    pacelark::testing::drainEvents();
    EXPECT_EQ(runTask(controller.owner->get(doc("controllers/abc123"))), kOtherTimer);
    EXPECT_EQ(f.database->operations, 0);
}
