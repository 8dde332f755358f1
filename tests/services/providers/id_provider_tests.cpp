/*
 * Checks where this device's controller id comes from: the stored preference if there is one,
 * otherwise a new id whose length depends on a count of the existing controllers. The observed
 * database can make that count fail or be denied, and its operation counter shows when it was not
 * consulted.
 */
#include "cloud_fixture.h"
#include "services/providers/id_service.h"
#include "services/preferences/preferences_provider.h"

#include <gtest/gtest.h>

using namespace pacelark;
using pacelark::testing::CloudFixture;
using pacelark::testing::runTask;
using pacelark::testing::waitUntil;

TEST(ControllerId, GeneratedOnceFromTheCountThenReadWithoutTheDatabase)
{
    CloudFixture f;
    const std::string id = runTask(state::future(*f.container, controllerIdProvider));
    EXPECT_EQ(id.size(), 6u);
    EXPECT_EQ(id.find_first_not_of("abcdefghijklmnopqrstuvwxyz0123456789"), std::string::npos);
    // The stored id reaches the preference's state once its write completes.
    ASSERT_TRUE(waitUntil([&] { return state::read(*f.container, preferencesProvider("controller_id")) == id; }));

    const int before = f.database->operations;
    // Discards the computed id, so the refresh has to find it again. The same id with an unchanged
    // operation count means it came from the preferences.
    f.container->invalidate(*controllerIdProvider);
    EXPECT_EQ(runTask(state::refresh(*f.container, controllerIdProvider)), id);
    EXPECT_EQ(f.database->operations, before);
}

TEST(ControllerId, AStoredIdIsUsedAsItIs)
{
    CloudFixture f;
    // Three characters are fewer than the six of a generated id, so this also shows that a stored
    // id is not replaced for its length.
    runTask(f.preferences->setString("controller_id", "abc"));
    EXPECT_EQ(runTask(state::future(*f.container, controllerIdProvider)), "abc");
    EXPECT_EQ(f.database->operations, 0);
}

TEST(ControllerId, AFailedCountStoresNothingAndALaterComputationTriesAgain)
{
    CloudFixture f;
    f.database->failCount = true;
    auto sub = state::listen(*f.container, controllerIdProvider, [](auto*, auto&) {});
    EXPECT_THROW(runTask(state::future(*f.container, controllerIdProvider)), db::DatabaseError);
    EXPECT_FALSE(f.preferences->getString("controller_id").has_value());
    f.database->failCount = false;
    EXPECT_EQ(runTask(state::refresh(*f.container, controllerIdProvider)).size(), 6u);
}

TEST(ControllerId, WhenTheProjectKeepsItsControllersUnlistedTheIdIsOfTheLongestLength)
{
    CloudFixture f;
    // A denied count, unlike a failed one, still yields an id: twelve characters instead of six.
    f.database->denyCount = true;
    const std::string id = runTask(state::future(*f.container, controllerIdProvider));
    EXPECT_EQ(id.size(), 12u);
    ASSERT_TRUE(waitUntil([&] { return f.preferences->getString("controller_id") == id; }));
}
