// Two devices on the Firestore emulator: the official Node client plays the controller and
// writes its timer; this process shows it on the display page and follows a pause.
#include "display_fixture.h"
#include "engine/live_cues.h"
#include "emulator_process.h"
#include "models/controller_model.h"
#include "services/database/open_database.h"
#include "support/event_loop.h"

#include <gtest/gtest.h>

using namespace pacelark;
using namespace std::chrono_literals;
using pacelark::testing::DisplayFixture;
using pacelark::testing::EmulatorProcess;
using pacelark::testing::waitUntil;

namespace {

// The record's map form as the Node client's typed JSON (see tools/emulator/peer-client.js).
db::Json typedRecord(const MTimerController& record)
{
    const db::Json map = record.toMap();
    const auto nullable = [](const db::Json& value, const char* kind) -> db::Json {
        if (value.is_null())
            return {{"null", true}};
        if (std::string(kind) == "integer")
            return {{"integer", std::to_string(value.get<std::int64_t>())}};
        return {{kind, value}};
    };
    db::Json fields = db::Json::object();
    fields["duration"] = nullable(map.at("duration"), "integer");
    fields["remaining_duration"] = nullable(map.at("remaining_duration"), "integer");
    fields["started"] = nullable(map.at("started"), "string");
    fields["stopped"] = nullable(map.at("stopped"), "string");
    return {{"map", fields}};
}

void writeAsController(const EmulatorProcess& emulator, const std::string& path, const MTimerController& record)
{
    const auto answer = pacelark::testing::runPeerClient(
        emulator, {"set", db::kEmulatorProjectId, QString::fromStdString(path),
                   QString::fromStdString(typedRecord(record).dump())});
    ASSERT_EQ(answer, "done");
}

// A display page of this process over its own emulator.
class DisplayPageOnTheEmulator : public ::testing::Test {
protected:
    void SetUp() override
    {
        try {
            emulator = std::make_unique<EmulatorProcess>();
        } catch (const std::exception& error) {
            GTEST_FAIL() << error.what();
        }
        display.cloud.database = std::make_shared<pacelark::testing::ObservedDatabase>(
            db::openDatabase(db::CloudOptions{}, emulator->hostPort()));
        display.cloud.inUse.kind = db::DatabaseInUse::Kind::emulator;
        display.startOver();
    }

    std::unique_ptr<EmulatorProcess> emulator;
    DisplayFixture display;
};

}  // namespace

TEST_F(DisplayPageOnTheEmulator, ShowsTheTimerAnotherClientRunsAndFollowsItsPause)
{

    const Instant started = clock::now();
    writeAsController(*emulator, "controllers/stage42", MTimerController(10min, std::nullopt, started));
    display.open("stage42");
    ASSERT_TRUE(waitUntil([&] { return display.timerText().startsWith("09:"); }, 30s)) << display.timerText().toStdString();
    QQuickItem* shown = display.find("displayTimer");
    EXPECT_TRUE(shown->property("refreshing").toBool()) << "running";

    writeAsController(*emulator, "controllers/stage42",
                      MTimerController(10min, std::nullopt, started - 3min, started));
    ASSERT_TRUE(waitUntil([&] { return display.timerText() == "07:00"; }, 30s)) << display.timerText().toStdString();
    EXPECT_FALSE(display.find("displayTimer")->property("refreshing").toBool()) << "paused";
}

// The cue document between two clients of the database: the official client reads the one our
// controller writes (types intact: booleans, integers, texts), and our display follows the one the
// official client writes. A document of the old form (no cue document) leaves the display as it
// was.
TEST_F(DisplayPageOnTheEmulator, TheCueDocumentTravelsBothWaysWithTheOfficialClient)
{

    // Ours, as a controller: what the official client reads.
    pacelark::testing::runTask(display.cloud.preferences->setString("controller_id", "ours42"));
    auto cues = state::listen(*display.cloud.container, liveCuesProvider, [](auto*, auto&) {});
    auto live = state::readNotifier(*display.cloud.container, liveCuesProvider);
    live->showMessage("Wrap up ✓", true);
    live->flash();
    live->setBlackout(true);
    const db::Json expected = {{"map",
                                {{"message", {{"string", "Wrap up ✓"}}},
                                 {"message_shown", {{"boolean", true}}},
                                 {"message_flash", {{"boolean", true}}},
                                 {"flash_count", {{"integer", "1"}}},
                                 {"blackout", {{"boolean", true}}}}}};
    ASSERT_TRUE(waitUntil(
        [&] {
            const auto theirs = pacelark::testing::runPeerClient(
                *emulator, {"get", db::kEmulatorProjectId, "controllers/ours42/cues/live"});
            return nlohmann::json::parse(theirs) == nlohmann::json::parse(expected.dump());
        },
        30s));

    // Theirs, as a controller: what our display shows.
    writeAsController(*emulator, "controllers/stage42", MTimerController(10min));
    display.open("stage42");
    ASSERT_TRUE(waitUntil([&] { return display.timerText() == "10:00"; }, 30s));
    EXPECT_FALSE(display.find("displayTitle")->isVisible()) << "no cue document: the display as before";
    const db::Json theirCues = {{"map",
                                 {{"title", {{"string", "Keynote"}}},
                                  {"message", {{"string", "Mic off"}}},
                                  {"message_shown", {{"boolean", true}}},
                                  {"flash_count", {{"integer", "3"}}}}}};
    ASSERT_EQ(pacelark::testing::runPeerClient(*emulator, {"set", db::kEmulatorProjectId, "controllers/stage42/cues/live",
                                                           QString::fromStdString(theirCues.dump())}),
              "done");
    ASSERT_TRUE(waitUntil([&] { return display.find("displayMessage")->isVisible(); }, 30s));
    EXPECT_EQ(display.find("displayMessageText")->property("text").toString(), "Mic off");
    EXPECT_EQ(display.find("displayTitle")->property("text").toString(), "Keynote");
}
