// The cue record and its map form: what the controller tells displays besides the timer.
#include "decode_errors.h"
#include "models/cues_model.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

using nlohmann::ordered_json;
using pacelark::MCues;
using pacelark::testing::expectDecodeError;
using pacelark::testing::Expect;

namespace {

using Content = MCues::Content;

// Counts pieces, not bytes: 200 times a two-byte character gives 400 bytes, which lets the limit
// tests tell the two measures apart.
std::string repeated(const std::string& piece, int times)
{
    std::string text;
    for (int i = 0; i < times; ++i)
        text += piece;
    return text;
}

// Sets the fields to values other than their defaults, so one lost on the way shows up. The values
// are positional and depend on the order in which Content declares its members.
Content full()
{
    return Content{"Wrap up", true, true, 3, true, "Intro", "Q&A"};
}

TEST(CuesMapFormTest, LeavesDefaultsOutAndWritesTheRestInOrder)
{
    struct Case {
        const char* what;
        Content content;
        const char* map;
    };
    Content titled;
    titled.title = "";
    Content next;
    next.nextTitle = "Q&A";
    Content counted;
    counted.flashCount = 1;
    Content hidden;
    hidden.message = "Slow down";
    Content deleted;
    deleted.scheduleDeleted = true;
    const Case cases[] = {
        {"defaults", Content{}, "{}"},
        {"everything", full(),
         R"({"message":"Wrap up","message_shown":true,"message_flash":true,"flash_count":3,"blackout":true,)"
         R"("title":"Intro","next_title":"Q&A"})"},
        {"an empty title is a title", titled, R"({"title":""})"},
        {"next title only", next, R"({"next_title":"Q&A"})"},
        {"a flash", counted, R"({"flash_count":1})"},
        {"a message not shown", hidden, R"({"message":"Slow down"})"},
        {"a deleted schedule", deleted, R"({"schedule_deleted":true})"},
    };
    for (const auto& c : cases) {
        const MCues cues(c.content);
        EXPECT_EQ(cues.toMap().dump(), c.map) << c.what;
        EXPECT_EQ(MCues::fromMap(cues.toMap())->content(), c.content) << c.what;
    }
}

TEST(CuesMapFormTest, ReadsAbsentAndNullMembersAsDefaults)
{
    // The last text spells the defaults out. It has no titles, since an empty title would not read
    // as the default.
    const char* cases[] = {
        "{}",
        R"({"message":null,"message_shown":null,"message_flash":null,"flash_count":null,"blackout":null,)"
        R"("title":null,"next_title":null})",
        R"({"message":"","message_shown":false,"message_flash":false,"flash_count":0,"blackout":false})",
    };
    for (const char* text : cases) {
        const auto cues = MCues::fromMap(ordered_json::parse(text));
        EXPECT_EQ(cues->content(), Content{}) << text;
        EXPECT_EQ(cues->toMap().dump(), "{}") << text;
    }
    // The members come in reverse order here: reading goes by name, and only writing has a fixed
    // order.
    const auto read = MCues::fromMap(ordered_json::parse(
        R"({"next_title":"Q&A","blackout":true,"flash_count":3,"title":"Intro","message_flash":true,)"
        R"("message_shown":true,"message":"Wrap up"})"));
    EXPECT_EQ(read->content(), full());
}

TEST(CuesMapFormTest, KeepsMembersItDoesNotKnowAfterTheKnownOnes)
{
    // An unknown member keeps its value even when that is null, as with "later", whereas null in a
    // known member means the default. The false message_shown is read and then left out as a
    // default.
    const auto read = MCues::fromMap(ordered_json::parse(
        R"({"theme":{"accent":[1,2]},"message":"Hi","message_shown":false,"later":null,"blackout":true,"zone":"b"})"));
    EXPECT_EQ(read->toMap().dump(), R"({"message":"Hi","blackout":true,"theme":{"accent":[1,2]},"later":null,"zone":"b"})");
    // New content replaces the known fields only; the unknown members travel with the record and
    // stay behind the known ones.
    EXPECT_EQ(read->withContent(full())->toMap().dump(),
              R"({"message":"Wrap up","message_shown":true,"message_flash":true,"flash_count":3,"blackout":true,)"
              R"("title":"Intro","next_title":"Q&A","theme":{"accent":[1,2]},"later":null,"zone":"b"})");
    // Empty content resets the known fields and still keeps the unknown members.
    EXPECT_EQ(read->withContent({})->toMap().dump(), R"({"theme":{"accent":[1,2]},"later":null,"zone":"b"})");

    // Given in code, a member named like a known one is dropped: it would be read back as that
    // field, not as itself.
    const MCues cues(Content{}, ordered_json{{"message", "x"}, {"flash_count", -4}, {"extra", 1}});
    // The -4 causes no error, because the member is dropped by its name and not read as a count.
    EXPECT_EQ(cues.toMap().dump(), R"({"extra":1})");
    EXPECT_EQ(MCues().toMap().dump(), "{}");
}

TEST(CuesMapFormTest, RejectsWrongTypesNegativeCountsAndOverLongTexts)
{
    // A value of the wrong JSON kind is a type error, with no conversion: "true" is not a boolean,
    // and 1 or 0 is not one either. A value of the right kind outside its limits is a range error.
    // 18446744073709551615 is an integer but exceeds the signed 64-bit maximum, so it must be
    // refused and not wrap to -1.
    const std::pair<std::string, Expect> cases[] = {
        {"[]", Expect::type},
        {"null", Expect::type},
        {R"("message")", Expect::type},
        {R"({"message":5})", Expect::type},
        {R"({"message":["Hi"]})", Expect::type},
        {R"({"message_shown":"true"})", Expect::type},
        {R"({"message_flash":1})", Expect::type},
        {R"({"blackout":0})", Expect::type},
        {R"({"flash_count":1.5})", Expect::type},
        {R"({"flash_count":"3"})", Expect::type},
        {R"({"flash_count":true})", Expect::type},
        {R"({"title":7})", Expect::type},
        {R"({"next_title":{}})", Expect::type},
        {R"({"flash_count":-1})", Expect::range},
        {R"({"flash_count":18446744073709551615})", Expect::range},
        {R"({"message":")" + repeated("a", 201) + R"("})", Expect::range},
        {R"({"message":")" + repeated("é", 201) + R"("})", Expect::range},
        {R"({"title":")" + repeated("a", 501) + R"("})", Expect::range},
        {R"({"next_title":")" + repeated("😀", 501) + R"("})", Expect::range},
        {R"({"warning_threshold":"60000"})", Expect::type},
        {R"({"final_threshold":-1})", Expect::range},
    };
    // The text is shortened for the failure message, as some rows hold hundreds of characters.
    for (const auto& [text, expected] : cases)
        expectDecodeError([&] { MCues::fromMap(ordered_json::parse(text)); }, expected, text.substr(0, 60));
}

// Limits count characters, not bytes: a text at the limit in many-byte characters is read and
// written back whole.
TEST(CuesMapFormTest, TextsAtTheirLimitInManyByteCharactersAreKept)
{
    // In bytes these texts are 400, 2000 and 1500 long, far above the limits of 200 and 500, so a
    // check on size() would refuse them.
    Content content;
    content.message = repeated("é", 200);
    content.title = repeated("😀", 500);
    content.nextTitle = repeated("€", 500);
    // A count has no upper limit short of the largest signed 64-bit value.
    content.flashCount = INT64_MAX;
    const auto read = MCues::fromMap(MCues(content).toMap());
    EXPECT_EQ(read->content(), content);
}

// Content built in code meets the same limits as a map, but fails with std::invalid_argument and
// not with a decode error.
TEST(CuesModelTest, ContentTheMapFormCannotCarryIsRefused)
{
    Content longMessage;
    longMessage.message = repeated("a", 201);
    Content negative;
    negative.flashCount = -1;
    Content longTitle;
    longTitle.title = repeated("a", 501);
    Content longNext;
    longNext.nextTitle = repeated("€", 501);
    for (const Content& content : {longMessage, negative, longTitle, longNext})
        EXPECT_THROW(MCues{content}, std::invalid_argument);
    const auto cues = std::make_shared<const MCues>();
    // withContent has to check as the constructor does, or a valid record could lead to one whose
    // map cannot be read back.
    EXPECT_THROW(cues->withContent(longMessage), std::invalid_argument);
}

TEST(CuesModelTest, ATypedMessageIsCutToTheLimitBetweenCharacters)
{
    // The last row has 199 + 2 = 201 characters, and the cut leaves 200 of them in 203 bytes.
    // Cutting at 200 bytes would keep only the first byte of the emoji and leave invalid UTF-8.
    const struct {
        const char* what;
        std::string typed;
        std::string fitted;
    } cases[] = {
        {"short", "Five minutes", "Five minutes"},
        {"at the limit", repeated("a", 200), repeated("a", 200)},
        {"one over", repeated("a", 201), repeated("a", 200)},
        {"two-byte characters", repeated("é", 250), repeated("é", 200)},
        {"a four-byte character across the limit", repeated("a", 199) + "😀😀", repeated("a", 199) + "😀"},
    };
    for (const auto& c : cases) {
        const std::string fitted = MCues::fittedMessage(c.typed);
        EXPECT_EQ(fitted, c.fitted) << c.what;
        Content content;
        content.message = fitted;
        // Ties the two rules together: what fittedMessage returns must pass the constructor's
        // limit.
        EXPECT_NO_THROW(MCues{content}) << c.what;
    }
}

}  // namespace
