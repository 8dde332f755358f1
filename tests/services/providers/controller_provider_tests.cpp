/*
 * Checks how the timer controller provider loads, follows and publishes a controller's record, and
 * how it fails. Documents are changed through the fixture, as another device would, and the
 * provider is then watched through the container until its state settles. Tests hold their
 * subscription in a local, because a provider nobody listens to is disposed of and its state goes
 * with it. The counters of the observed database show what must not happen, such as a read for an
 * unusable id or a listen left behind. The parameterised cases run on both the embedded database
 * and the emulator.
 */
#include "cloud_fixture.h"
#include "services/providers/controller_service.h"
#include "services/providers/id_service.h"

#include <gtest/gtest.h>

using namespace pacelark;
using pacelark::testing::CloudFixture;
using pacelark::testing::drainEvents;
using pacelark::testing::runTask;
using pacelark::testing::waitUntil;

namespace {

// The duration is in milliseconds: 600000 is the ten minutes that the first read is checked
// against.
const db::Json kRunning = {{"duration", 600000}, {"remaining_duration", 600000},
                           {"started", "2026-12-15T10:00:00.000"}, {"stopped", nullptr}};

// The result of the wait is ignored: if time runs out the value returned is still loading, and the
// caller's check on data or error fails.
state::AsyncValue<MTimerControllerPtr> settle(CloudFixture& f, const std::shared_ptr<const TimerControllerProvider>& p)
{
    waitUntil([&] { return !state::read(*f.container, p).isLoading(); });
    return state::read(*f.container, p);
}

// The error is held as an exception pointer, so its type can only be learned by throwing it again.
// Types derived from E match too; a value without an error gives false.
template <typename E>
bool failsWith(const state::AsyncValue<MTimerControllerPtr>& v)
{
    if (!v.isError())
        return false;
    try {
        std::rethrow_exception(v.error());
    } catch (const E&) {
        return true;
    } catch (...) {
        return false;
    }
}

}  // namespace

class ControllerProviderListens : public ::testing::TestWithParam<pacelark::testing::Backend> {};

TEST(ControllerProvider, UnusableIdsFailWithoutTouchingTheDatabase)
{
    const struct {
        std::string id;
        // Selects the error expected: too short is an invalid id, while an id that is long enough
        // but cannot name a document counts as not found. For example, "abc12" has five
        // characters, and the slashes in "abc123/schedules/x" would lead to another document.
        bool tooShort;
    } cases[] = {{"", true}, {"abc12", true}, {"abc123/schedules/x", false}, {"../abcdef", false}, {"__abc__", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.id);
        // A new fixture for each id starts the operation count at zero, so a single database call
        // by the provider is caught.
        CloudFixture f;
        auto p = defaultTimerControllerProvider(c.id);
        auto sub = state::listen(*f.container, p, [](auto*, auto&) {});
        const auto v = settle(f, p);
        EXPECT_TRUE(c.tooShort ? failsWith<InvalidControllerIdError>(v) : failsWith<DocumentNotFoundError>(v));
        EXPECT_EQ(f.database->operations, 0);
    }
}

TEST_P(ControllerProviderListens, ReadsFollowsAndFallsBackToTheDefault)
{
    CloudFixture f(GetParam());
    f.put("controllers/abc123", kRunning);
    auto p = defaultTimerControllerProvider(std::string("abc123"));
    auto sub = state::listen(*f.container, p, [](auto*, auto&) {});
    auto v = settle(f, p);
    ASSERT_TRUE(v.isData());
    EXPECT_EQ(v.requireValue()->duration(), std::chrono::minutes(10));

    f.put("controllers/abc123", {{"duration", 5000}, {"remaining_duration", nullptr}, {"started", nullptr}, {"stopped", nullptr}});
    ASSERT_TRUE(waitUntil([&] { return state::read(*f.container, p).requireValue()->duration() == std::chrono::seconds(5); }));

    // A version other devices cannot read leaves the last good record.
    f.put("controllers/abc123", {{"duration", "soon"}});
    drainEvents();
    EXPECT_EQ(state::read(*f.container, p).requireValue()->duration(), std::chrono::seconds(5));

    auto missing = defaultTimerControllerProvider(std::string("zzz999"));
    auto s2 = state::listen(*f.container, missing, [](auto*, auto&) {});
    EXPECT_TRUE(failsWith<DocumentNotFoundError>(settle(f, missing)));

    auto fallback = std::make_shared<const MTimerController>(std::chrono::seconds(30), std::nullopt, std::nullopt, std::nullopt);
    auto withDefault = defaultTimerControllerProvider(std::string("zzz999"), fallback);
    auto s3 = state::listen(*f.container, withDefault, [](auto*, auto&) {});
    // Both sides are shared pointers, so this asks for the very object passed in, not an equal
    // record.
    EXPECT_EQ(settle(f, withDefault).requireValue(), fallback);
    EXPECT_FALSE(f.fetch("controllers/zzz999").has_value()) << "a default is never written";
}

TEST_P(ControllerProviderListens, DisposalDuringTheFirstReadLeavesNoListen)
{
    CloudFixture f(GetParam());
    f.put("controllers/abc123", kRunning);
    // Holds the first read open, so that the only subscription can end while the provider is still
    // waiting for it.
    f.database->holdReads = true;
    auto p = defaultTimerControllerProvider(std::string("abc123"));
    {
        auto sub = state::listen(*f.container, p, [](auto*, auto&) {});
        drainEvents();
    }
    drainEvents();
    EXPECT_EQ(f.container->existingNode(*p), nullptr);
    f.database->holdReads = false;
    // The held read has to finish before listens are counted. Checked earlier, the count would be
    // zero merely because the provider had not yet reached the point of listening.
    ASSERT_TRUE(waitUntil([&] { return f.database->operations >= 2; })) << "the read finishes";
    drainEvents();
    EXPECT_EQ(f.database->activeListens, 0);
}

TEST(ControllerProvider, OwnControllerPublishesEvenBeforeItsDocumentExists)
{
    CloudFixture f;
    auto own = defaultTimerControllerProvider();
    auto sub = state::listen(*f.container, own, [](auto*, auto&) {});
    // Published while the own id is still being made: held and written once it is known.
    auto record = std::make_shared<const MTimerController>(std::chrono::seconds(90), std::nullopt, std::nullopt, std::nullopt);
    state::readNotifier(*f.container, own)->set(record);
    ASSERT_TRUE(waitUntil([&] { return !state::read(*f.container, own).isLoading(); }));

    const auto id = f.preferences->getString("controller_id");
    ASSERT_TRUE(id.has_value());
    EXPECT_EQ(id->size(), 6u);
    // The id is known before the held record is written, so the document is waited for separately;
    // 90 seconds are then stored as 90000.
    ASSERT_TRUE(waitUntil([&] { return f.fetch("controllers/" + *id).has_value(); }));
    EXPECT_EQ((*f.fetch("controllers/" + *id))["duration"], 90000);
}

INSTANTIATE_TEST_SUITE_P(Backends, ControllerProviderListens,
                         ::testing::Values(pacelark::testing::Backend::Embedded, pacelark::testing::Backend::Emulator),
                         [](const auto& info) { return pacelark::testing::backendName(info.param); });
