// Two devices on the Firestore emulator: the official Node client plays the controller and
// writes its timer; this process shows it on the display page and follows a pause.
#include "display_fixture.h"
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

}  // namespace

TEST(DisplayPageOnTheEmulator, ShowsTheTimerAnotherClientRunsAndFollowsItsPause)
{
    std::unique_ptr<EmulatorProcess> emulator;
    try {
        emulator = std::make_unique<EmulatorProcess>();
    } catch (const std::exception& error) {
        GTEST_FAIL() << error.what();
    }
    DisplayFixture display;
    display.cloud.database = std::make_shared<pacelark::testing::ObservedDatabase>(
        db::openDatabase(db::CloudOptions{}, emulator->hostPort()));
    display.cloud.inUse.kind = db::DatabaseInUse::Kind::emulator;
    display.startOver();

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
