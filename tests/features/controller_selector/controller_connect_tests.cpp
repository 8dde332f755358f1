// Finding a typed controller: in the default database, on the local network through discovery,
// or directly at a typed address; and remembering where it was found.
#include "cloud_fixture.h"
#include "features/controller_selector/controller_connect.h"
#include "services/share/client/controller_locations.h"
#include "services/preferences/preference_keys.h"
#include "share_fixture.h"

#include <gtest/gtest.h>

using namespace pacelark;
using pacelark::testing::CloudFixture;
using pacelark::testing::runTask;
using pacelark::testing::SharedController;

namespace {

const db::Json kTimer = {{"duration", 300000}, {"remaining_duration", nullptr}, {"started", nullptr}, {"stopped", nullptr}};

struct Network {
    CloudFixture display;  // the display's own, embedded database
    SharedController controller;  // a controller "abc123" sharing on loopback

    Network() { runTask(controller.owner->set(*db::DocumentPath::parse("controllers/abc123"), kTimer)); }

    std::optional<std::string> find(const std::string& typed)
    {
        return runTask(findController(*display.container, typed), std::chrono::seconds(30)).id;
    }
    std::optional<std::string> stored() const
    {
        return display.preferences->getString(preference_keys::controllerLocations);
    }
};

}  // namespace

TEST(ControllerText, SpacesAroundAndCapitalsInTheIdAreUndoneAnAddressKeepsItsForm)
{
    const std::pair<QString, QString> cases[] = {
        {"abc123", "abc123"},
        {"  ABC123\t", "abc123"},
        {"AbC123@Stage-PC.local:47474", "abc123@Stage-PC.local:47474"},
        {" x1Y2z3@[FE80::1%eth0]:5 ", "x1y2z3@[FE80::1%eth0]:5"},
        {"ab c12", "ab c12"},
        {"   ", ""},
    };
    for (const auto& [typed, read] : cases)
        EXPECT_EQ(controllerText(typed), read) << typed.toStdString();
}

TEST(FindController, ATypedAddressIsUsedDirectlyAndRemembered)
{
    Network net;
    const std::string typed = "abc123@" + net.controller.hostPort();
    EXPECT_EQ(net.find(typed), "abc123");
    EXPECT_EQ(net.display.discovery->searches, 0);
    EXPECT_TRUE(pacelark::testing::waitUntil([&] {
        return net.stored() == R"({"abc123":{"address":")" + net.controller.hostPort() + R"(","found":"typed"}})";
    }));
}

TEST(FindController, APlainIdIsLookedUpOnTheLocalNetworkFirstWithoutACloud)
{
    Network net;
    // The same id in the display's own embedded database too: the network's controller wins.
    net.display.put("controllers/abc123", kTimer);
    net.display.discovery->shared["abc123"] = {net.controller.hostPort()};
    EXPECT_EQ(net.find("abc123"), "abc123");
    EXPECT_EQ(net.display.database->operations, 0);
    EXPECT_TRUE(pacelark::testing::waitUntil([&] {
        return net.stored() == R"({"abc123":{"address":")" + net.controller.hostPort() + R"(","found":"network"}})";
    }));

    // Not on the network: the embedded database still has it, and it is followed from there.
    net.display.discovery->shared.clear();
    EXPECT_EQ(net.find("abc123"), "abc123");
    EXPECT_TRUE(pacelark::testing::waitUntil([&] { return net.stored() == "{}"; }));
}

TEST(FindController, NothingFoundLeavesWhatWasRememberedAndAsksNoMore)
{
    Network net;
    runTask(net.display.preferences->setString(preference_keys::controllerLocations,
                                               R"({"abc123":{"address":"10.0.0.9:5000","found":"typed"}})"));
    const struct {
        std::string typed;
        int searches;
    } cases[] = {
        {"zzz999", 1},                          // nowhere
        {"abc123@127.0.0.1:1", 0},              // nothing listens at the typed address
        {"abc123@bad host:5000", 0},            // no usable address: nothing asked at all
        {"abc12@" + net.controller.hostPort(), 0},  // too short to be an id
        {"abc12", 0},
        {"../abcdef", 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        const int before = net.display.discovery->searches;
        EXPECT_EQ(net.find(c.typed), std::nullopt);
        EXPECT_EQ(net.display.discovery->searches - before, c.searches);
    }
    EXPECT_EQ(net.stored(), R"({"abc123":{"address":"10.0.0.9:5000","found":"typed"}})");
    EXPECT_EQ(state::read(*net.display.container, controllerLocationsProvider).at("abc123").address, "10.0.0.9:5000");
}

// Two services on the local network claim the typed id: one of them is not the controller, and
// nothing tells which. Neither is followed, and the user is told, unless one of them is where the
// controller was found before.
TEST(FindController, AnIdClaimedTwiceIsFollowedOnlyWhereItWasFoundBefore)
{
    Network net;
    net.display.discovery->shared["abc123"] = {"127.0.0.1:9", net.controller.hostPort()};
    const FoundController contested = runTask(findController(*net.display.container, "abc123"), std::chrono::seconds(30));
    EXPECT_EQ(contested.id, std::nullopt);
    EXPECT_TRUE(contested.contested);
    EXPECT_EQ(state::read(*net.display.container, controllerLocationsProvider).count("abc123"), 0u);

    state::readNotifier(*net.display.container, controllerLocationsProvider)
        ->use("abc123", ControllerLocation{net.controller.hostPort(), true});
    const FoundController kept = runTask(findController(*net.display.container, "abc123"), std::chrono::seconds(30));
    EXPECT_EQ(kept.id, "abc123");
    EXPECT_FALSE(kept.contested);
    EXPECT_EQ(state::read(*net.display.container, controllerLocationsProvider).at("abc123").address,
              net.controller.hostPort());
}
