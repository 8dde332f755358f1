// The process counts on its database's clock: what the database's answers tell about the
// server's clock corrects "now", the newest installed correction is the one in use, and the
// server is asked again at start, every few minutes, and at once when the local clock jumps.
#include "database_test_support.h"
#include "support/clock_only_database.h"
#include "services/database/clock_sync.h"
#include "services/database/firestore/firestore_database.h"

#include <gmock/gmock.h>

namespace pacelark::testing {
namespace {

using namespace std::chrono_literals;

Duration correctionNow()
{
    return clock::localNow() - clock::now();
}

TEST(ClockSync, TheNewestInstalledCorrectionIsInUseUntilItGoes)
{
    FakeClock fake;
    ClockOnlyDatabase cloud, controller;
    int changes = 0;
    const auto watch = db::ClockSync::watchInstalled([&] { ++changes; });

    auto first = std::make_unique<db::ClockSync>(cloud, db::ClockSync::Other::cloudDatabase);
    cloud.answer(5s);
    EXPECT_EQ(correctionNow(), 0s) << "not in use before it is installed";
    first->install();
    EXPECT_EQ(correctionNow(), 5s);
    EXPECT_EQ(db::ClockSync::installedOffset(), (db::ClockSync::Offset{5s, db::ClockSync::Other::cloudDatabase}));

    {
        db::ClockSync second(controller, db::ClockSync::Other::controller);
        second.install();
        EXPECT_EQ(correctionNow(), 0s) << "nothing heard from the controller yet: no correction";
        EXPECT_EQ(db::ClockSync::installedOffset(), std::nullopt);
        controller.answer(-3min);
        EXPECT_EQ(correctionNow(), -3min);
        EXPECT_EQ(db::ClockSync::installedOffset(), (db::ClockSync::Offset{-3min, db::ClockSync::Other::controller}));
        cloud.answer(5s + 300ms, 1ms);  // the one not in use keeps learning meanwhile
    }
    EXPECT_EQ(correctionNow(), 5s) << "a small change slews from where the correction stood";
    fake.advance(3s);
    EXPECT_EQ(correctionNow(), 5s + 300ms);

    first.reset();
    EXPECT_EQ(correctionNow(), 0s);
    EXPECT_EQ(db::ClockSync::installedOffset(), std::nullopt);
    EXPECT_GE(changes, 5);
}

TEST(ClockSync, AsksAtStartEveryFewMinutesAndAtOnceWhenTheLocalClockJumps)
{
    FakeClock fake;
    ClockOnlyDatabase database;
    // Refreshes far apart, so that the clock set below leaves none of them overdue (the fake's
    // timers run on the local clock, unlike the event loop's).
    db::ClockSync::Timing timing;
    timing.refreshEvery = 2h;
    timing.startReads = 2;
    db::ClockSync sync(database, db::ClockSync::Other::cloudDatabase, timing);
    sync.install();
    EXPECT_EQ(database.asked, 1) << "asks as soon as it starts";

    // The first answer is followed by two more a second apart, then one every refresh period.
    database.answer(2s, 80ms);
    fake.advance(1s);
    EXPECT_EQ(database.asked, 2);
    database.answer(2s, 4ms);
    fake.advance(1s);
    EXPECT_EQ(database.asked, 3);
    database.answer(2s, 6ms);
    EXPECT_EQ(sync.estimate()->errorBound, 2ms) << "the shortest round trip wins";
    fake.advance(1h + 59min + 59s);
    EXPECT_EQ(database.asked, 3);
    fake.advance(1s);
    EXPECT_EQ(database.asked, 4);
    // A read that finds no server does not end the refreshes.
    fake.advance(2h);
    EXPECT_EQ(database.asked, 5);
    database.answer(2s, 4ms);

    // The user sets the clock an hour ahead: asked within seconds, and a second answer that
    // agrees with the first far one moves the correction at once.
    int before = database.asked;
    fake.set(fake.now() + 1h);
    fake.advance(5s);
    EXPECT_EQ(database.asked, before + 1);
    database.answer(1h + 2s, 4ms);
    EXPECT_EQ(correctionNow(), 2s) << "one far answer alone moves nothing";
    before = database.asked;
    fake.advance(0s);
    EXPECT_EQ(database.asked, before + 1) << "a far answer is checked at once";
    database.answer(1h + 2s, 4ms);
    EXPECT_EQ(correctionNow(), 1h + 2s);

    // A computer that slept: its local clock ran on while the monotonic one stood still.
    fake.advance(4min);
    before = database.asked;
    fake.set(fake.now() + 20min);
    fake.advance(5s);
    EXPECT_EQ(database.asked, before + 1);
}

// The cloud client hears the server's clock in the answers to reads and commits, and in a read
// of its own when a listen goes live or when asked. The emulator runs on this computer's clock,
// so each server time lies between the instants the call left and its answer came (the
// emulator's clock counts whole milliseconds: a little slack).
TEST(FirestoreClock, ReadsCommitsAndListensTellTheServersClock)
{
    db::firestore::FirestoreDatabase database(emulatorEndpoint(sharedEmulator(), uniqueProjectId()));
    std::vector<ClockSample> samples;
    const auto watch = database.watchClockSamples([&](const ClockSample& sample) { samples.push_back(sample); });
    const auto consistent = [&](std::size_t from) {
        for (std::size_t i = from; i < samples.size(); ++i) {
            const auto& s = samples[i];
            if (s.server < s.sent - 2ms || s.server > s.received + 2ms || s.received < s.sent)
                return false;
        }
        return samples.size() > from;
    };

    database.sampleClock();
    drainEvents();
    EXPECT_TRUE(samples.empty()) << "nothing read yet, so nothing to read";

    runTask(database.set(doc("controllers/c1"), {{"v", 1}}));
    EXPECT_TRUE(consistent(0)) << "commit time";
    std::size_t seen = samples.size();
    runTask(database.get(doc("controllers/c1")));
    EXPECT_TRUE(consistent(seen)) << "read time of a read";
    seen = samples.size();
    runTask(database.getAll(collection("controllers")));
    EXPECT_TRUE(consistent(seen)) << "read time of a query";
    seen = samples.size();
    runTask(database.count(collection("controllers")));
    EXPECT_TRUE(consistent(seen)) << "read time of a count";

    seen = samples.size();
    DocumentRecorder recorder;
    const auto listen = database.listen(doc("controllers/c2"), recorder.onEvent(), recorder.onError());
    ASSERT_TRUE(recorder.waitFor(1));
    EXPECT_TRUE(waitUntil([&] { return samples.size() > seen; })) << "a listen that goes live asks";
    EXPECT_TRUE(consistent(seen));

    seen = samples.size();
    database.sampleClock();
    EXPECT_TRUE(waitUntil([&] { return samples.size() > seen; }));
    EXPECT_TRUE(consistent(seen));
}

}  // namespace
}  // namespace pacelark::testing
