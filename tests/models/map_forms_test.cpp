// Map forms of the cloud records: what we write, and documents as other devices write them.
#include "decode_errors.h"
#include "models/controller_model.h"
#include "models/schedule_model.h"
#include "test_time.h"

#include "support/fake_clock.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

using namespace std::chrono_literals;
using nlohmann::ordered_json;
using pacelark::MSchedule;
using pacelark::MTimerController;
using pacelark::MTimerProfile;
using pacelark::testing::expectDecodeError;
using pacelark::testing::Expect;
using pacelark::testing::ScopedTimeZone;
using pacelark::testing::utc;

namespace {

TEST(ControllerMapFormTest, WritesAllFourKeysInOrderWithExplicitNulls)
{
    ScopedTimeZone zone(pacelark::testing::kUtc);
    EXPECT_EQ(MTimerController(90s).toMap().dump(),
              R"({"duration":90000,"remaining_duration":null,"started":null,"stopped":null})");
    const MTimerController paused(300000999us, -4500900us, utc(2024, 3, 1, 10, 15, 30, 123456),
                                  utc(2024, 3, 1, 10, 20, 0, 7000));
    EXPECT_EQ(paused.toMap().dump(),
              R"({"duration":300000,"remaining_duration":-4500,"started":"2024-03-01T10:15:30.123456",)"
              R"("stopped":"2024-03-01T10:20:00.007"})");
}

TEST(ControllerMapFormTest, ReadsDocumentsOfOtherDevices)
{
    ScopedTimeZone zone(pacelark::testing::kCentralEurope);
    pacelark::testing::FakeClock clock(utc(2024, 3, 1, 12, 0, 0));

    const auto idle = MTimerController::fromMap(ordered_json::parse(R"({"duration": 90000})"));
    EXPECT_EQ(idle->duration(), 90s);
    EXPECT_FALSE(idle->remainingDuration() || idle->started() || idle->stopped());
    EXPECT_EQ(idle->remaining(), 90s);

    const auto overtime = MTimerController::fromMap(ordered_json::parse(
        R"({"duration":60000,"remaining_duration":-4500,"started":"2024-03-01T12:59:00.000250","stopped":null})"));
    EXPECT_EQ(overtime->remainingDuration(), -4500ms);
    EXPECT_EQ(overtime->started(), utc(2024, 3, 1, 11, 59, 0, 250));
    EXPECT_FALSE(overtime->stopped());
    EXPECT_EQ(overtime->remaining(), -4500ms - 60s + 250us);

    const auto zoned = MTimerController::fromMap(ordered_json::parse(
        R"({"stopped":"2024-03-01T11:00:00+05:30","started":"2024-03-01T05:00:00Z","duration":1,"extra":true})"));
    EXPECT_EQ(zoned->started(), utc(2024, 3, 1, 5, 0, 0));
    EXPECT_EQ(zoned->stopped(), utc(2024, 3, 1, 5, 30, 0));
    EXPECT_EQ(zoned->duration(), 1ms);
}

TEST(ControllerMapFormTest, RejectsMembersOfTheWrongTypeOrRange)
{
    const std::pair<const char*, Expect> cases[] = {
        {R"({})", Expect::type},
        {R"({"duration":null})", Expect::type},
        {R"({"duration":"90000"})", Expect::type},
        {R"({"duration":90000.0})", Expect::type},
        {R"({"duration":true})", Expect::type},
        {R"({"duration":1000,"remaining_duration":"x"})", Expect::type},
        {R"({"duration":1000,"remaining_duration":1.5})", Expect::type},
        {R"({"duration":1000,"started":5})", Expect::type},
        {R"({"duration":1000,"stopped":{}})", Expect::type},
        {R"({"duration":1000,"started":"yesterday"})", Expect::format},
        {R"({"duration":1000,"stopped":"2024-13-01T00:00:00"})", Expect::format},
        {R"({"duration":18446744073709551615})", Expect::range},
        {R"({"duration":9223372036854776})", Expect::range},
        {R"({"duration":1000,"remaining_duration":-9223372036854776})", Expect::range},
        {R"([1000])", Expect::type},
        {R"("duration")", Expect::type},
    };
    for (const auto& [text, expected] : cases)
        expectDecodeError([&] { MTimerController::fromMap(ordered_json::parse(text)); }, expected, text);
}

TEST(ScheduleMapFormTest, WritesNameThenTimersWithNullNames)
{
    const MSchedule schedule("Talk", {std::make_shared<const MTimerProfile>(60s, "Intro"),
                                      std::make_shared<const MTimerProfile>(1500999us)});
    EXPECT_EQ(schedule.toMap().dump(),
              R"({"name":"Talk","timers":[{"name":"Intro","duration":60000},{"name":null,"duration":1500}]})");
    EXPECT_EQ(MSchedule("", {}).toMap().dump(), R"({"name":"","timers":[]})");
}

TEST(ScheduleMapFormTest, ReadsSchedulesWithMissingOrNullNames)
{
    const auto unnamed = MSchedule::fromMap(
        ordered_json::parse(R"({"timers":[{"duration":60000},{"name":null,"duration":0},{"name":"Q&A","duration":5}]})"));
    EXPECT_EQ(unnamed->name(), "");
    ASSERT_EQ(unnamed->timers().size(), 3u);
    EXPECT_EQ(unnamed->timers()[0]->duration(), 60s);
    EXPECT_FALSE(unnamed->timers()[0]->name());
    EXPECT_FALSE(unnamed->timers()[1]->name());
    EXPECT_EQ(unnamed->timers()[2]->name(), "Q&A");
    EXPECT_EQ(unnamed->timers()[2]->duration(), 5ms);
    EXPECT_EQ(MSchedule::fromMap(ordered_json::parse(R"({"name":null,"timers":[]})"))->name(), "");
}

TEST(ScheduleMapFormTest, RejectsMalformedSchedules)
{
    const char* cases[] = {
        R"({"name":"x"})",
        R"({"name":"x","timers":null})",
        R"({"name":"x","timers":{}})",
        R"({"name":"x","timers":[5]})",
        R"({"name":"x","timers":[[]]})",
        R"({"name":"x","timers":[{"name":"a"}]})",
        R"({"name":"x","timers":[{"name":7,"duration":1000}]})",
        R"({"name":"x","timers":[{"duration":"1000"}]})",
        R"({"name":5,"timers":[]})",
        R"({"name":["x"],"timers":[]})",
        R"(null)",
    };
    for (const char* text : cases)
        expectDecodeError([&] { MSchedule::fromMap(ordered_json::parse(text)); }, Expect::type, text);
}

TEST(TimerProfileTest, EveryReadGetsAFreshUrlSafeEntryIdThatCopiesKeep)
{
    const auto map = ordered_json::parse(R"({"name":"Intro","duration":60000})");
    std::set<std::string> ids;
    for (int i = 0; i < 50; ++i) {
        const auto profile = MTimerProfile::fromMap(map);
        ASSERT_TRUE(profile->entryId());
        EXPECT_EQ(profile->entryId()->size(), 21u);
        EXPECT_EQ(profile->entryId()->find_first_not_of(
                      "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_"),
                  std::string::npos);
        ids.insert(*profile->entryId());
    }
    EXPECT_EQ(ids.size(), 50u);

    const auto profile = MTimerProfile::fromMap(map);
    const auto renamed = profile->copyWith(90s, "Opening");
    EXPECT_EQ(renamed->entryId(), profile->entryId());
    EXPECT_EQ(renamed->duration(), 90s);
    EXPECT_EQ(renamed->name(), "Opening");
    EXPECT_EQ(profile->copyWith()->name(), "Intro");
    EXPECT_FALSE(MTimerProfile(1s).entryId());
}

TEST(ScheduleModelTest, CopyWithReplacesOnlyTheGivenFields)
{
    const auto entry = std::make_shared<const MTimerProfile>(60s, "Intro");
    const MSchedule schedule("Talk", {entry});
    const auto renamed = schedule.copyWith("Keynote");
    EXPECT_EQ(renamed->name(), "Keynote");
    ASSERT_EQ(renamed->timers().size(), 1u);
    EXPECT_EQ(renamed->timers()[0], entry);
    const auto emptied = schedule.copyWith(std::nullopt, std::vector<pacelark::MTimerProfilePtr>{});
    EXPECT_EQ(emptied->name(), "Talk");
    EXPECT_TRUE(emptied->timers().empty());
}

TEST(ScheduleMapFormTest, KeepsMembersItDoesNotKnowInTheScheduleAndItsEntries)
{
    const auto read = MSchedule::fromMap(ordered_json::parse(
        R"({"color":"teal","name":"Talk","timers":[{"note":{"a":[1,2]},"duration":60000,"name":"Intro","zeta":null},)"
        R"({"duration":5}],"archived":false})"));
    const char* written = R"({"name":"Talk","timers":[{"name":"Intro","duration":60000,"note":{"a":[1,2]},"zeta":null},)"
                          R"({"name":null,"duration":5}],"color":"teal","archived":false})";
    EXPECT_EQ(read->toMap().dump(), written);
    EXPECT_EQ(MSchedule::fromMap(read->toMap())->toMap().dump(), written);

    // Edits made through copies keep them, in the schedule and in the edited entry.
    const auto entry = read->timers()[0]->copyWith(90s, "Opening");
    const auto edited = read->copyWith("Keynote", std::vector<pacelark::MTimerProfilePtr>{entry});
    EXPECT_EQ(edited->toMap().dump(),
              R"({"name":"Keynote","timers":[{"name":"Opening","duration":90000,"note":{"a":[1,2]},"zeta":null}],)"
              R"("color":"teal","archived":false})");
}

TEST(ScheduleMapFormTest, UnknownMembersGivenInCodeNeverShadowTheKnownOnes)
{
    const MTimerProfile entry(1s, "Intro", std::nullopt, ordered_json{{"duration", 5}, {"name", "x"}, {"cue", 1}});
    EXPECT_EQ(entry.toMap().dump(), R"({"name":"Intro","duration":1000,"cue":1})");
    const MSchedule schedule("Talk", {}, ordered_json{{"timers", 5}, {"name", 7}, {"color", "red"}});
    EXPECT_EQ(schedule.toMap().dump(), R"({"name":"Talk","timers":[],"color":"red"})");
    EXPECT_EQ(MSchedule("Talk", {}, ordered_json(3)).toMap().dump(), R"({"name":"Talk","timers":[]})");
}

}  // namespace

namespace {

// The plan rides on the schedule as optional members: left out while unset, so a schedule
// without one reads and writes as before, and kept through edits made by copies.
TEST(ScheduleMapFormTest, ThePlanIsLeftOutUntilSetAndKeptThroughCopies)
{
    const ScopedTimeZone zone("Europe/Berlin");
    const auto read = MSchedule::fromMap(ordered_json::parse(
        R"({"offset_mode":"relative","name":"Day","timers":[],"planned_start":"2027-01-05T09:00","later":1})"));
    EXPECT_EQ(read->plannedStart(), utc(2027, 1, 5, 8, 0, 0));
    EXPECT_EQ(read->offsetMode(), pacelark::OffsetMode::relative);
    const char* written
        = R"({"name":"Day","timers":[],"planned_start":"2027-01-05T09:00:00.000","offset_mode":"relative","later":1})";
    EXPECT_EQ(read->toMap().dump(), written);
    EXPECT_EQ(read->copyWith("Day")->toMap().dump(), written);
    EXPECT_EQ(read->withPlan(std::nullopt, pacelark::OffsetMode::clock)->toMap().dump(),
              R"({"name":"Day","timers":[],"later":1})");
    const auto plain = MSchedule::fromMap(ordered_json::parse(R"({"name":"Day","timers":[],"offset_mode":"clock"})"));
    EXPECT_FALSE(plain->plannedStart());
    EXPECT_EQ(plain->toMap().dump(), R"({"name":"Day","timers":[]})");

    expectDecodeError([] { MSchedule::fromMap(ordered_json::parse(R"({"timers":[],"offset_mode":"late"})")); },
                      Expect::range, "offset_mode");
    expectDecodeError([] { MSchedule::fromMap(ordered_json::parse(R"({"timers":[],"planned_start":"9:00"})")); },
                      Expect::format, "planned_start");
    expectDecodeError([] { MSchedule::fromMap(ordered_json::parse(R"({"timers":[],"planned_start":900})")); },
                      Expect::type, "planned_start number");
}

}  // namespace
