// Value records of the record preferences: imported schedules, mappers and the stored JSON text.
#include "models/errors.h"
#include "models/imported_schedule.h"
#include "models/json_text.h"
#include "models/pref_mapper.h"
#include "utils/json_depth.h"

#include <gtest/gtest.h>

#include <unordered_map>
#include <unordered_set>

using nlohmann::ordered_json;
using pacelark::ImportedSchedule;
using pacelark::PrefMapper;

namespace {

TEST(ImportedScheduleTest, WritesAllThreeMembersInOrderWithNullForNoName)
{
    EXPECT_EQ(pacelark::toJsonText(ImportedSchedule::toMap(ImportedSchedule("abc123", "sched1"))),
              R"({"sourceId":"abc123","scheduleId":"sched1","name":null})");
    EXPECT_EQ(ImportedSchedule("abc123", "sched1", "").asMap().dump(),
              R"({"sourceId":"abc123","scheduleId":"sched1","name":""})");
}

TEST(ImportedScheduleTest, ReadsStoredTextsWithMissingNullOrEmptyNames)
{
    const std::pair<const char*, std::optional<std::string>> cases[] = {
        {R"({"sourceId":"a1","scheduleId":"s1"})", std::nullopt},
        {R"({"scheduleId":"s1","name":null,"sourceId":"a1"})", std::nullopt},
        {R"({"sourceId":"a1","scheduleId":"s1","name":""})", ""},
        {R"({"sourceId":"a1","scheduleId":"s1","name":"Friday","extra":[1,2]})", "Friday"},
    };
    for (const auto& [text, name] : cases) {
        const ImportedSchedule schedule = ImportedSchedule::fromMap(pacelark::parseMapText(text));
        EXPECT_EQ(schedule.sourceId(), "a1") << text;
        EXPECT_EQ(schedule.scheduleId(), "s1") << text;
        EXPECT_EQ(schedule.name(), name) << text;
    }
}

TEST(ImportedScheduleTest, RejectsMissingOrMistypedMembers)
{
    const char* cases[] = {
        R"({"scheduleId":"s1"})",
        R"({"sourceId":"a1"})",
        R"({"sourceId":null,"scheduleId":"s1"})",
        R"({"sourceId":"a1","scheduleId":5})",
        R"({"sourceId":"a1","scheduleId":"s1","name":false})",
    };
    for (const char* text : cases)
        EXPECT_THROW(ImportedSchedule::fromMap(ordered_json::parse(text)), pacelark::TypeError) << text;
}

TEST(ImportedScheduleTest, EqualityAndHashIgnoreTheName)
{
    const ImportedSchedule a("a1", "s1", "One");
    EXPECT_EQ(a, ImportedSchedule("a1", "s1"));
    EXPECT_EQ(a.hash(), ImportedSchedule("a1", "s1", "Two").hash());
    EXPECT_EQ(a.hash(), std::hash<std::string>{}("a1") ^ std::hash<std::string>{}("s1"));
    EXPECT_NE(a, ImportedSchedule("a1", "s2", "One"));
    EXPECT_NE(a, ImportedSchedule("s1", "a1", "One"));
    const std::unordered_set<ImportedSchedule> set{a, ImportedSchedule("a1", "s1"), ImportedSchedule("b", "s1")};
    EXPECT_EQ(set.size(), 2u);
}

TEST(PrefMapperTest, MappersWithTheSameKeyAreOneWhateverTheirFunctions)
{
    const PrefMapper<ImportedSchedule> first{"importedSchedules", ImportedSchedule::toMap, ImportedSchedule::fromMap};
    const PrefMapper<ImportedSchedule> second{"importedSchedules", nullptr, nullptr};
    const PrefMapper<ImportedSchedule> other{"schedule/a/b", ImportedSchedule::toMap, ImportedSchedule::fromMap};
    EXPECT_EQ(first, second);
    EXPECT_NE(first, other);
    std::unordered_map<PrefMapper<ImportedSchedule>, int> providers;
    providers[first] = 1;
    providers[second] = 2;
    providers[other] = 3;
    EXPECT_EQ(providers.size(), 2u);
    EXPECT_EQ(providers.at(first), 2);
    EXPECT_EQ(first.fromMap(first.toMap(ImportedSchedule("a", "b", "n"))).name(), "n");
}

TEST(JsonTextTest, StoredTextMustBeJsonHoldingAMap)
{
    EXPECT_EQ(pacelark::parseMapText(R"( {"b":1,"a":2} )").dump(), R"({"b":1,"a":2})");
    for (const char* text : {"", "not json", "{", R"({"a":1e400})", "{\"a\":\"\xff\"}"})
        EXPECT_THROW(pacelark::parseMapText(text), pacelark::FormatError) << text;
    // Nesting: as deep as the limit reads; deeper is refused before anything walks it.
    const auto nested = [](int levels) {
        return "{\"a\":" + std::string(levels - 1, '[') + std::string(levels - 1, ']') + "}";
    };
    EXPECT_NO_THROW(pacelark::parseMapText(nested(pacelark::kMaxJsonDepth)));
    EXPECT_THROW(pacelark::parseMapText(nested(pacelark::kMaxJsonDepth + 1)), pacelark::FormatError);
    EXPECT_THROW(pacelark::parseMapText(nested(500000)), pacelark::FormatError);
    EXPECT_NO_THROW(pacelark::parseMapText(R"({"a":"[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[["})"))
        << "brackets inside text do not nest";
    for (const char* text : {"[]", "null", "5", R"("text")"})
        EXPECT_THROW(pacelark::parseMapText(text), pacelark::TypeError) << text;
}

}  // namespace
